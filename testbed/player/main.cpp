// winamp_standin: a stand-in for the host player. It loads the general-purpose plug-ins of
// its plug-ins folder, lends them its main window, answers their queries from a playlist
// file, runs a command script and logs every event for the tests (README.md).
#include <windows.h>

#include <cstdio>
#include <string>

#include "command_source.h"
#include "event_log.h"
#include "log_text.h"
#include "main_window.h"
#include "options.h"
#include "player_context.h"
#include "plugin_host.h"
#include "program_main.h"
#include "script_runner.h"

namespace standin {
namespace {

const char* const kProgram = "winamp_standin";

// Falls back to the path as given when the call fails or the buffer is too small. GetFullPathNameA
// reports the second case as a length of at least the buffer size.
std::string FullPath(const std::string& path) {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof buffer, buffer, nullptr);
  return length > 0 && length < sizeof buffer ? std::string(buffer, length) : path;
}

std::string ProgramFolder() {
  char buffer[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
  std::string path(buffer, length);
  // A module path without any separator yields ".", the current folder.
  const std::string::size_type slash = path.find_last_of("\\/");
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsOpen()) return false;
  char buffer[4096];
  DWORD count = 0;
  content.clear();
  // Reads in 4 KB chunks until ReadFile fails or reports zero bytes at the end; the answer is true
  // once the file could be opened.
  while (ReadFile(file.Get(), buffer, sizeof buffer, &count, nullptr) && count > 0)
    content.append(buffer, count);
  return true;
}

// Reports on standard error and in the log. The log may not be open yet, and then only its echo
// carries the line.
int Fail(EventLog& log, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
  log.Write(LogLine("player error").Text("text", message));
  return kExitStartFailed;
}

bool LoadPlaylist(const std::string& path, Playlist& playlist, std::string& error) {
  // No playlist option means an empty playlist, not an error.
  if (path.empty()) return true;
  std::string content;
  if (!ReadWholeFile(path, content)) {
    error = "cannot read the playlist " + path;
    return false;
  }
  if (ParsePlaylist(content, playlist, error)) return true;
  // Parse errors get the path in front, so the message names the file.
  error = path + ": " + error;
  return false;
}

bool PrepareSettings(const Options& options, PlayerContext& player, std::string& error) {
  player.iniDirectory = FullPath(options.settings.empty() ? ProgramFolder() : options.settings);
  // The result is not checked, so a folder that already exists is accepted.
  CreateDirectoryA(player.iniDirectory.c_str(), nullptr);
  player.iniFile = player.iniDirectory + "\\winamp.ini";
  if (options.sticon.empty()) return true;
  long sticon = 0;
  // The text is checked as one whole integer before it is written to the [Winamp] section, so this
  // option never puts a non-number there.
  if (!ParseNumber(options.sticon, sticon)) {
    error = "--sticon needs an integer";
    return false;
  }
  if (WritePrivateProfileStringA("Winamp", "sticon", options.sticon.c_str(),
                                 player.iniFile.c_str()))
    return true;
  error = "cannot write " + player.iniFile;
  return false;
}

void LogStart(PlayerContext& player, const Options& options, const std::string& pluginFolder) {
  // Read back from the ini, so the logged sticon is what the file holds, 0 when absent, whether or
  // not --sticon was given.
  const UINT sticon = GetPrivateProfileIntA("Winamp", "sticon", 0, player.iniFile.c_str());
  player.log.Write(LogLine("player start")
                       .Text("playlist", options.playlist)
                       .Number("entries", static_cast<std::int64_t>(player.playlist.entries.size()))
                       .Text("plugins", pluginFolder)
                       .Text("ini", player.iniFile)
                       .Number("sticon", static_cast<int>(sticon)));
}

int Run(int argc, char** argv) {
  Options options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) return UsageError(kProgram, error, kUsage);
  EventLog log;
  log.SetEcho(options.echo);
  // The log opens before the other steps, so every later failure reaches it through Fail.
  if (!options.log.empty() && !log.Open(options.log))
    return Fail(log, "cannot write the log " + options.log);
  // Made absolute here, before LogStart logs it.
  if (!options.playlist.empty()) options.playlist = FullPath(options.playlist);
  PlayerContext player(log);
  player.oldCloseOrder = options.oldClose;
  player.ansiOnly = options.ansiOnly;
  player.ownTimers = true;
  if (!LoadPlaylist(options.playlist, player.playlist, error)) return Fail(log, error);
  // The transport keeps its own entry count, set here from the playlist just loaded.
  player.transport.count = static_cast<std::int32_t>(player.playlist.entries.size());
  if (!PrepareSettings(options, player, error)) return Fail(log, error);
  CommandSource commands;
  if (!commands.Start(options.commands))
    return Fail(log, "cannot read the commands " + options.commands);
  if (!CreateMainWindow(GetModuleHandleA(nullptr), player))
    return Fail(log, "cannot create the main window");
  const std::string pluginFolder =
      FullPath(options.plugins.empty() ? ProgramFolder() + "\\Plugins" : options.plugins);
  LogStart(player, options, pluginFolder);
  // plugins lives in this frame, so player.plugins points to it only until Run returns.
  // ClosePlayer runs before that.
  PluginHost plugins(log);
  if (options.logTrayTips) plugins.LogTrayTips();
  player.plugins = &plugins;
  plugins.LoadAll(pluginFolder, player.window);
  const int code = RunScript(player, plugins, commands);
  ClosePlayer(player, plugins);
  // The exit line follows ClosePlayer, so it is the last line of the log.
  log.Write(LogLine("player exit").Number("code", code));
  return code;
}

}  // namespace
}  // namespace standin

int main(int argc, char** argv) {
  // GuardedMain turns an exception that escapes Run into kExitStartFailed with a message.
  return standin::GuardedMain(standin::kProgram, standin::Run, argc, argv);
}
