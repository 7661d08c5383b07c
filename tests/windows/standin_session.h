// One run of the stand-in player in a folder of its own: plug-ins copied into its Plugins
// folder, a playlist, commands on its standard input, and its log read back afterwards.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "program_start.h"

using Lines = std::vector<std::string>;

void WriteBytes(const std::string& path, const std::string& bytes);
// Also while another program still writes the file (a running player's log).
std::string ReadBytes(const std::string& path);
std::string ReadBytes(const std::wstring& path);
Lines ReadLines(const std::string& path);
bool StartsWith(const std::string& text, const std::string& prefix);
// Index of the first line at or after from that starts with prefix; lines.size() if none.
size_t FindFrom(const Lines& lines, size_t from, const std::string& prefix);
// How many lines start with prefix: all of them, or those at or after from.
size_t CountLines(const Lines& lines, const std::string& prefix);
size_t CountFrom(const Lines& lines, size_t from, const std::string& prefix);
// Checks that lines starting with these prefixes appear in this order.
void ExpectInOrder(const Lines& lines, const Lines& prefixes);

class StandinSession {
 public:
  // The folder is named after the running test, and emptied of an earlier run's files.
  StandinSession();
  // A second player of the same test: its folder's name ends in the suffix.
  explicit StandinSession(const std::string& suffix);
  ~StandinSession() {
    if (running_.hProcess) Finish();
  }
  StandinSession(const StandinSession&) = delete;
  StandinSession& operator=(const StandinSession&) = delete;

  // Options for a second player that loads this one's plug-ins and shares its settings
  // folder.
  std::string SharedFolderOptions() const {
    return "--plugins \"" + plugins_ + "\" --settings \"" + settings_ + "\"";
  }
  void AddPlugin(const std::string& unixPath, const std::string& name);
  // Runs the player to its end; commands go through standard input. The exit code, or
  // 997 and up when the player could not be run.
  unsigned long Run(const std::string& playlist, const std::string& commands,
                    const std::string& extraOptions = "");
  Lines Log() const { return ReadLines(LogPath()); }

  // The player started and left running: commands go to it one batch at a time while the
  // test works the clients, and Finish ends its input and waits for it.
  bool Start(const std::string& playlist, const std::string& extraOptions = "");
  void Send(const std::string& commands);
  // Waits for the index'th (from 0) log line starting with prefix.
  bool WaitForLine(const std::string& prefix, DWORD milliseconds, size_t index = 0) const;
  unsigned long Finish(unsigned long limitMs = 30000);

  std::string LogPath() const { return folder_ + "\\player.log"; }
  const std::string& folder() const { return folder_; }
  const std::string& plugins() const { return plugins_; }
  const std::string& settings() const { return settings_; }

 private:
  std::string CommandLine(const std::string& playlist, const std::string& extraOptions);

  std::string folder_, plugins_, settings_;
  PROCESS_INFORMATION running_{};
  HANDLE input_ = nullptr;
};
