// Running the command script on the user-interface thread: messages are pumped between
// commands and during "wait", so timers and posted messages reach the main window.
#pragma once

#include "command_source.h"
#include "player_context.h"
#include "plugin_host.h"

namespace standin {

// Runs until the script ends, a "close" or WM_CLOSE the window carried out, or a script
// error; returns the exit code the player ends with (0, or 1 after a script error).
int RunScript(PlayerContext& player, PluginHost& plugins, CommandSource& commands);

// The closing sequence. As the player: WM_CLOSE (asked again while a plug-in refuses, at
// most a bounded number of times) until the window has destroyed itself, the message loop's
// end, quit of every plug-in, the modules kept. The old order: WM_CLOSE unless the window
// already had one, quit of every plug-in, the window destroyed, the plug-ins unloaded.
void ClosePlayer(PlayerContext& player, PluginHost& plugins);

}  // namespace standin
