// Loading and driving the general-purpose plug-ins of the plug-ins folder the way the player
// does: every gen_*.dll, its record fetched, the two handles filled in, then init; config on
// request; quit when the player closes, the modules then kept loaded until the process ends
// (or unloaded, for the old closing order and the cycle benchmark's host).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "event_log.h"
#include "plugin_record.h"

namespace standin {

// Owns a loaded module.
class LibraryHandle {
 public:
  explicit LibraryHandle(HMODULE module = nullptr) : module_(module) {}
  LibraryHandle(LibraryHandle&& other) noexcept : module_(other.module_) {
    other.module_ = nullptr;
  }
  LibraryHandle& operator=(LibraryHandle&& other) noexcept;
  LibraryHandle(const LibraryHandle&) = delete;
  LibraryHandle& operator=(const LibraryHandle&) = delete;
  ~LibraryHandle() { Free(); }
  HMODULE Get() const { return module_; }
  void Free();
  // Lets go of the module without unloading it.
  void Release() { module_ = nullptr; }

 private:
  HMODULE module_;
};

struct LoadedPlugin {
  std::string path;
  LibraryHandle library;
  GeneralPurposePlugin* record = nullptr;
};

class PluginHost {
 public:
  explicit PluginHost(EventLog& log) : log_(log) {}
  void LoadAll(const std::string& folder, HWND mainWindow);
  void ConfigAll();
  void QuitAll();
  void UnloadAll();
  // As the player: no module is ever freed, the process's end takes them.
  void KeepAll();
  // From now on every module loaded has its calls to the shell that set its tray icon's tip
  // logged ("tray tip id=... text=..."), so that a test reads what the user would see over
  // the icon. The real player does not; the calls still reach the shell.
  void LogTrayTips();

 private:
  void LoadOne(const std::string& path, HWND mainWindow);
  EventLog& log_;
  std::vector<LoadedPlugin> plugins_;
  bool logTrayTips_ = false;
};

}  // namespace standin
