// The scenes the module's end-to-end tests share.
#include "module_fixture.h"

#ifndef MODULE_OBSERVED_DLL
#error "MODULE_OBSERVED_DLL must name the module's test copy"
#endif
#ifndef QIP_EXE
#error "QIP_EXE must name the stand-in QIP"
#endif

// Polls done every pauseMs until it returns true or the time is up. The unsigned tick difference
// still measures correctly when GetTickCount wraps around.
bool WaitUntil(const std::function<bool()>& done, DWORD milliseconds, DWORD pauseMs) {
  for (DWORD start = GetTickCount(); !done(); Sleep(pauseMs)) {
    if (GetTickCount() - start >= milliseconds) return false;
  }
  return true;
}

// Installs the test copy and writes both of its files under the names derived from the plug-in's
// file name.
void InstallObservedModule(StandinSession& session, const std::string& settings,
                           const std::string& script) {
  session.AddPlugin(MODULE_OBSERVED_DLL, "gen_tunepost.dll");
  WriteBytes(session.plugins() + "\\gen_tunepost.dll.ini", settings);
  WriteBytes(session.plugins() + "\\gen_tunepost.dll.script", script);
}

// One "report " line is logged per update cycle.
size_t Cycles(const StandinSession& player) {
  return CountLines(player.Log(), "report ");
}

// The target counts from the cycles logged now, so only new cycles count toward it.
void AwaitCycles(const StandinSession& player, size_t more) {
  const size_t target = Cycles(player) + more;
  ASSERT_TRUE(WaitUntil([&] { return Cycles(player) >= target; })) << "no cycle came";
}

std::string JournalPath(const StandinSession& player) {
  return player.plugins() + "\\gen_tunepost.dll.journal";
}

// After a clean close the player must exit with code 0, and the plug-in's journal file must be
// gone.
void CloseInOrder(StandinSession& player) {
  player.Send("close\n");
  EXPECT_EQ(player.Finish(), 0u);
  EXPECT_EQ(GetFileAttributesA(JournalPath(player).c_str()), INVALID_FILE_ATTRIBUTES)
      << "journal left";
}

Lines TrayTips(const StandinSession& player) {
  Lines tips;
  for (const std::string& line : player.Log()) {
    // Keeps what follows " text=", skipping its six characters.
    if (StartsWith(line, "tray tip ")) tips.push_back(line.substr(line.find(" text=") + 6));
  }
  return tips;
}

std::unique_ptr<ClientProcess> StartQip(const std::string& account, const std::string& options) {
  // Each account gets its own test folder, so two clients do not share a profile.
  return std::unique_ptr<ClientProcess>(
      new ClientProcess(QIP_EXE, TestFolder("qip" + account), "qip.exe",
                        "--account " + account + " " + kUsersOptions + " " + options));
}

std::string LastConfirm(const ClientProcess& client) {
  std::string last;
  for (const std::string& line : client.Log()) {
    if (StartsWith(line, "confirm ")) last = line;
  }
  return last;
}

std::string QipProfilePath(const ClientProcess& qip, const std::string& account) {
  const std::string& exe = qip.exePath();
  // The status file sits under Users beside the client's executable.
  return exe.substr(0, exe.rfind('\\') + 1) + "Users\\" + account + "\\_st_cust.txt";
}

std::string QipFile(const std::string& status, const std::string& status2) {
  const std::string separator = "#custom_status_descr#";
  std::string bytes;
  for (int line = 0; line < 30; ++line) {
    bytes += line == 11 ? status + separator + status2 : separator;
    bytes += "\r\n";
  }
  return bytes;
}

std::string UsersQipFile() {
  return QipFile("Дома", "Вернусь к вечеру");
}

FormView ReadForm(const ClientProcess& client, const char* formClass) {
  FormView view;
  for (HWND child : Descendants(client.Window(formClass, 2000))) {
    const std::string name = ClassOf(child);
    // The combo box's selected index is taken as the picture; edits and memos are collected in the
    // order Descendants returns them.
    if (name == "TComboBox")
      view.picture = static_cast<int>(SendMessageA(child, CB_GETCURSEL, 0, 0));
    if (name == "TEdit" || name == "TMemo") view.texts.push_back(TextOf(child));
  }
  return view;
}
