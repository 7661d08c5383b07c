// The stand-in R&Q of today (builds 1124-1129): its main window, the extended status of
// the signed-in account with its profile (db5), the plug-ins it loads at each session, the
// callback they call it through, and the status form that lives only while the user has it
// open.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client_window.h"
#include "plugin_host.h"
#include "xstatus_profile.h"

namespace rnq {

struct TodaySetup {
  std::string account = "777777";
  XStatus status;        // the start status, unless the account's profile says otherwise
  std::string password;  // the account's: its profile's entries are scrambled
  bool offline = false;
  bool wim = false;  // a 2019+ build: no extended status at all
  DWORD saveDelayMs = 5000;
  std::vector<std::string> disabled;
};

class RnqToday : public standin::WindowedClient {
 public:
  bool Start(HINSTANCE instance, const TodaySetup& setup);
  // R&Q's closing: PE_QUIT, disconnect, save, PE_FINALIZE, the DLLs freed.
  void Stop();
  standin::Outcome Execute(const std::string& word, const std::string& argument) override;

  // What a plug-in's call through the callback answers; filled into R&Q's one reply buffer.
  std::vector<std::uint8_t> Answer(const std::vector<std::uint8_t>& body);
  LRESULT MainMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT FormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Sessions of an account
  void StartSession();
  void EndSession(bool quitting);
  std::vector<std::uint8_t> InitializeMessage() const;
  void Connect();
  void Disconnect();
  void SendXStatus();
  // What the user's SET and PC_SET_XSTATUS both do.
  void SetXStatus(int picture, const std::wstring& shortText, const std::wstring& longText);
  void ScheduleSave();
  void ReadAccountProfile();
  void SaveProfile(const char* reason);
  std::wstring AccountFolder() const;
  std::wstring ProfilePath() const;
  // The current picture's texts as R&Q holds them in this session: the saved ones, or while
  // away the copy auto-away made.
  const std::wstring& LiveShort() const;
  const std::wstring& LiveLong() const;

  // Answers to the plug-ins
  std::vector<std::uint8_t> AnswerStatus();
  std::vector<std::uint8_t> AnswerXStatus(const std::vector<std::uint8_t>& body);
  std::vector<std::uint8_t> CommandSetXStatus(const std::vector<std::uint8_t>& body);

  // The status form (status_form.cpp)
  standin::Outcome OpenForm();
  void ApplyForm();
  void CloseForm(const char* reason);

  // Commands
  standin::Outcome UserSetText(const std::string& word, const std::string& argument);
  standin::Outcome SwitchAccount(const std::string& argument);
  standin::Outcome FailFor(const std::string& argument);
  standin::Outcome AutoAway(bool start);
  void EndAway();
  bool Failing();
  void LogState();

  TodaySetup setup_;
  HINSTANCE instance_ = nullptr;
  HWND main_ = nullptr;
  HWND form_ = nullptr, edit_ = nullptr, memo_ = nullptr;
  bool formApplied_ = false;
  bool online_ = false;
  // Auto-away: picture 0 current with a copy of the earlier picture's texts, saving none.
  bool away_ = false;
  int awayFrom_ = 0;
  std::wstring awayShort_, awayLong_;
  bool savePending_ = false;
  bool failing_ = false;
  DWORD failUntil_ = 0;
  PluginHost plugins_;
};

// R&Q's folder: where the program runs from, with a trailing backslash.
std::wstring RnqFolderWide();
// The status form's window class (status_form.cpp).
extern const char* const kFormClass;
// The class of the status form's SET button, "TButton".
bool RegisterButtonClass(HINSTANCE instance);

}  // namespace rnq
