// The plug-ins R&Q loads from its "plugins" folder at each account's session start: found,
// loaded, asked through their one entry point, and freed again at the session's end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rnq {

struct Plugin {
  std::string file;  // the DLL's file name, as the log calls it
  HMODULE module = nullptr;
  void* entry = nullptr;
  bool cdeclEntry = false;  // pluginFunC: the caller clears the argument
};

class PluginHost {
 public:
  PluginHost() = default;
  PluginHost(const PluginHost&) = delete;
  PluginHost& operator=(const PluginHost&) = delete;
  ~PluginHost() { FreeAll(); }

  // Every *.dll of the folder (with a trailing backslash) by name, but the disabled ones;
  // each one is asked PE_INITIALIZE (initialize, a whole message) as soon as it is loaded.
  void LoadAll(const std::wstring& folder, const std::vector<std::string>& disabled,
               const std::vector<std::uint8_t>& initialize);
  std::size_t Count() const { return plugins_.size(); }
  const std::string& File(std::size_t index) const { return plugins_[index].file; }

  // Calls one plug-in with a fresh copy of message and answers the body of its reply
  // (empty when it answered nothing). eventName goes to the log with the answer's kind.
  std::vector<std::uint8_t> Call(std::size_t index, const char* eventName,
                                 const std::vector<std::uint8_t>& message);
  // The same event to each plug-in in turn.
  void Broadcast(const char* eventName, const std::vector<std::uint8_t>& message);
  // Calls visit(index) for each plug-in in turn, with the one position every walk shares,
  // as R&Q's enumerator: a walk started inside visit (a command that broadcasts) moves it,
  // and the outer walk goes on from where the inner one ended.
  template <typename Visit>
  void Walk(Visit visit) {
    for (position_ = 0; position_ < plugins_.size(); ++position_) visit(position_);
  }
  void FreeAll();

 private:
  // path: the DLL's whole path; file: its name for the log.
  void LoadOne(const std::wstring& path, const std::string& file,
               const std::vector<std::uint8_t>& initialize);

  std::vector<Plugin> plugins_;
  std::size_t position_ = 0;
};

}  // namespace rnq
