// Loading R&Q plug-ins and calling them the way R&Q does: the entry point looked up under
// its four names, a buffer valid for the call only, the answer copied at once.
#include "plugin_host.h"

#include <algorithm>
#include <cstring>

#include "client_core.h"
#include "rnq_frames.h"
#include "rnq_text.h"

namespace rnq {
namespace {

using StdcallEntry = void*(__stdcall*)(void*);
using CdeclEntry = void*(__cdecl*)(void*);

// A plug-in that keeps the pointer past the call reads this instead of its message.
constexpr std::uint8_t kSpentByte = 0xEE;

struct EntryName {
  const char* name;
  bool cdeclEntry;
};
// In R&Q's order: the stdcall forms first.
constexpr EntryName kEntryNames[] = {
    {"pluginFun", false}, {"_pluginFun", false}, {"pluginFunC", true}, {"_pluginFunC", true}};

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

// Wide, as R&Q (a Unicode program) finds them: its folder may hold letters the ANSI code
// page lacks.
std::vector<std::wstring> DllsIn(const std::wstring& folder) {
  std::vector<std::wstring> files;
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*.dll").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) files.push_back(found.cFileName);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(files.begin(), files.end(),
            [](const std::wstring& a, const std::wstring& b) { return Lower(a) < Lower(b); });
  return files;
}

bool IsDisabled(const std::vector<std::string>& disabled, const std::string& file) {
  for (const std::string& name : disabled) {
    if (Lower(name) == Lower(file)) return true;
  }
  return false;
}

template <typename Function>
Function AsFunction(FARPROC proc) {
  Function function;
  static_assert(sizeof function == sizeof proc, "entry points are plain code pointers");
  std::memcpy(&function, &proc, sizeof function);
  return function;
}

void* Invoke(const Plugin& plugin, void* message) {
  FARPROC proc;
  std::memcpy(&proc, &plugin.entry, sizeof proc);
  if (plugin.cdeclEntry) return AsFunction<CdeclEntry>(proc)(message);
  return AsFunction<StdcallEntry>(proc)(message);
}

std::string AnswerWord(const std::vector<std::uint8_t>& answer) {
  return answer.empty() ? std::string("none") : Hex(answer[0]);
}

}  // namespace

void PluginHost::LoadAll(const std::wstring& folder, const std::vector<std::string>& disabled,
                         const std::vector<std::uint8_t>& initialize) {
  for (const std::wstring& wideFile : DllsIn(folder)) {
    // The log and the command line name it in the ANSI code page.
    const std::string file = ToAnsi(wideFile);
    if (IsDisabled(disabled, file)) {
      standin::WriteLog(
          standin::LogLine("plugin skip").Word("dll", file.c_str()).Word("reason", "disabled"));
      continue;
    }
    LoadOne(folder + wideFile, file, initialize);
  }
}

void PluginHost::LoadOne(const std::wstring& path, const std::string& file,
                         const std::vector<std::uint8_t>& initialize) {
  HMODULE module = LoadLibraryW(path.c_str());
  if (!module) {
    standin::WriteLog(standin::LogLine("plugin skip")
                          .Word("dll", file.c_str())
                          .Word("reason", "load-failed")
                          .Number("error", GetLastError()));
    return;
  }
  Plugin plugin;
  plugin.file = file;
  plugin.module = module;
  const char* exportName = nullptr;
  for (const EntryName& entry : kEntryNames) {
    const FARPROC proc = GetProcAddress(module, entry.name);
    if (!proc) continue;
    std::memcpy(&plugin.entry, &proc, sizeof plugin.entry);
    plugin.cdeclEntry = entry.cdeclEntry;
    exportName = entry.name;
    break;
  }
  if (!exportName) {
    FreeLibrary(module);
    standin::WriteLog(
        standin::LogLine("plugin skip").Word("dll", file.c_str()).Word("reason", "no-export"));
    return;
  }
  standin::WriteLog(
      standin::LogLine("plugin load").Word("dll", file.c_str()).Word("export", exportName));
  // In the list before it is asked, so that a status it sets from PE_INITIALIZE reaches it.
  plugins_.push_back(plugin);
  const std::size_t index = plugins_.size() - 1;
  const std::vector<std::uint8_t> answer = Call(index, "PE_INITIALIZE", initialize);
  FrameReader reader(answer.data(), answer.size());
  std::uint8_t kind = 0;
  std::string name;
  if (reader.Byte(kind) && kind == kAbort) {
    FreeLibrary(plugins_[index].module);
    plugins_.erase(plugins_.begin() + static_cast<std::ptrdiff_t>(index));
    standin::WriteLog(
        standin::LogLine("plugin unload").Word("dll", file.c_str()).Word("reason", "abort"));
  } else if (kind == kData && reader.String(name)) {
    standin::WriteLog(standin::LogLine("plugin name").Word("dll", file.c_str()).Text("name", name));
  }
}

std::vector<std::uint8_t> PluginHost::Call(std::size_t index, const char* eventName,
                                           const std::vector<std::uint8_t>& message) {
  const Plugin plugin = plugins_[index];  // a nested call may load or drop others meanwhile
  std::vector<std::uint8_t> buffer = message;
  const std::vector<std::uint8_t> answer = BodyOf(Invoke(plugin, buffer.data()));
  std::fill(buffer.begin(), buffer.end(), kSpentByte);
  standin::WriteLog(standin::LogLine("plugin event")
                        .Word("name", eventName)
                        .Word("dll", plugin.file.c_str())
                        .Word("answer", AnswerWord(answer).c_str()));
  return answer;
}

void PluginHost::Broadcast(const char* eventName, const std::vector<std::uint8_t>& message) {
  Walk([&](std::size_t index) { Call(index, eventName, message); });
}

void PluginHost::FreeAll() {
  for (const Plugin& plugin : plugins_) {
    FreeLibrary(plugin.module);
    standin::WriteLog(standin::LogLine("plugin free").Word("dll", plugin.file.c_str()));
  }
  plugins_.clear();
}

}  // namespace rnq
