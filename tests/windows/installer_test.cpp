// The installer and its uninstaller under Wine: a silent install into a folder that holds the
// stand-in player as winamp.exe, the player loading the module from there and running a
// cycle, the user's files left alone, the player's folder found from the registry, a running
// player closed first, the English dialog texts made the language in use, and the uninstall
// with and without the user's settings, and a Plugins folder it made taken back. The R&Q
// plug-in: the build of R&Q's own bitness into its plugins folder, nothing into a folder
// without R&Q (the player's plug-in installed all the same), and the uninstall taking that
// one file back. The wizard in both its languages: what each component is for, the English
// texts ticked in English, and the finish page's text shown whole.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it builds on.
#include <tlhelp32.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "standin_session.h"
#include "wizard_driver.h"

#ifndef INSTALLER_EXE
#error "INSTALLER_EXE must name the installer"
#endif
#ifndef MODULE_DLL
#error "MODULE_DLL must name gen_tunepost.dll"
#endif

namespace {

const char kPlayerUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Winamp";
const char kPlayerKey[] = "Software\\Winamp";
const char kOwnUninstallKey[] =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tunepost Open";
const char kPlayerClass[] = "Winamp v1.x";
constexpr DWORD kProgramLimitMs = 60000;

const char kPlaylist[] =
    "[entry]\r\npath=C:\\Музыка\\Кино\\01 Группа крови.mp3\r\nartist=Кино\r\n"
    "title=Группа крови\r\nlength=285\r\nbitrate=320\r\nsamplerate=44100\r\nchannels=2\r\n";
// A delay of one second: a cycle that soon shows that the module read this file.
const char kUserIni[] =
    "[ICQ client status]\r\nLang=Russian\r\n[ICQ client status_Russian]\r\nDelayV.Value=1\r\n";
const char kUserScript[] = "// my own\r\nStatus=TAGArtist\r\nStatus2=TAGTitle\r\nTray=TAGTitle\r\n";

bool Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + "\\" + name);
      } else {
        DeleteFileA((folder + "\\" + name).c_str());
      }
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string MakePlayerFolder(const std::string& folder) {
  RemoveTree(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  EXPECT_TRUE(
      CopyFileA(WindowsPath(STANDIN_EXE).c_str(), (folder + "\\winamp.exe").c_str(), FALSE));
  return folder;
}

void SetRegistryText(HKEY root, const char* key, const char* name, const std::string& value) {
  HKEY opened = nullptr;
  ASSERT_EQ(RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened, nullptr),
            ERROR_SUCCESS)
      << key;
  RegSetValueExA(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>(value.size() + 1));
  RegCloseKey(opened);
}

std::string RegistryText(HKEY root, const char* key, const char* name) {
  char value[1024] = {};
  DWORD size = sizeof value - 1;
  HKEY opened = nullptr;
  if (RegOpenKeyExA(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS) return "(no key)";
  LONG result =
      RegQueryValueExA(opened, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(opened);
  return result == ERROR_SUCCESS ? std::string(value) : "(no value)";
}

// The program the shell opens one kind of file with, for as long as the object lives: a
// command line, or none at all (a kind no program takes, as web pages on a Windows without a
// browser). What the system had registered comes back afterwards.
class ShellProgram {
 public:
  ShellProgram(const char* extension, const char* command)
      : extension_(extension), kind_(std::string("TunepostTest") + (extension + 1)) {
    before_ = RegistryText(HKEY_CLASSES_ROOT, extension, nullptr);
    SetRegistryText(HKEY_CLASSES_ROOT, extension, nullptr, command ? kind_ : kind_ + "None");
    if (command) SetRegistryText(HKEY_CLASSES_ROOT, (kind_ + kCommand).c_str(), nullptr, command);
  }
  ~ShellProgram() {
    if (before_ == "(no key)") {
      RegDeleteKeyA(HKEY_CLASSES_ROOT, extension_);
    } else if (before_ != "(no value)") {
      SetRegistryText(HKEY_CLASSES_ROOT, extension_, nullptr, before_);
    }
    // The kind's keys, the innermost first.
    for (std::string key = kind_ + kCommand; key.size() > kind_.size(); key.erase(key.rfind('\\')))
      RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, kind_.c_str());
  }
  ShellProgram(const ShellProgram&) = delete;
  ShellProgram& operator=(const ShellProgram&) = delete;

 private:
  static constexpr const char* kCommand = "\\shell\\open\\command";
  const char* extension_;
  std::string kind_, before_;
};

struct TitleSearch {
  const std::string* part;
  HWND found;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM param) {
  TitleSearch& search = *reinterpret_cast<TitleSearch*>(param);
  char title[512] = {};
  GetWindowTextA(window, title, sizeof title);
  if (!IsWindowVisible(window) || std::string(title).find(*search.part) == std::string::npos)
    return TRUE;
  search.found = window;
  return FALSE;
}

// A top-level window of any process whose title holds part (a program that opened a file
// shows the file's name there); 0 when none shows up within the wait.
HWND WaitForWindowTitled(const std::string& part, DWORD waitMs) {
  for (DWORD waited = 0; waited <= waitMs; waited += 100) {
    TitleSearch search{&part, nullptr};
    EnumWindows(MatchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    Sleep(100);
  }
  return nullptr;
}

void CloseAndWait(HWND window) {
  PostMessageA(window, WM_CLOSE, 0, 0);
  for (int round = 0; round < 100 && IsWindow(window); ++round) Sleep(100);
}

// The script tester as the installer took it, stripped.
std::string StagedTester() {
  const std::string installer = WindowsPath(INSTALLER_EXE);
  return installer.substr(0, installer.rfind('\\')) + "\\tunepost-script.exe";
}

// The R&Q plug-in's builds as the installer took them: staged beside it by its build, one
// missing where the build has none.
std::string StagedRnqPlugin(const char* subfolder) {
  const std::string installer = WindowsPath(INSTALLER_EXE);
  return installer.substr(0, installer.rfind('\\')) + "\\" + subfolder + "\\tunepost_rnq.dll";
}

// The machine a PE file is built for (0x014C x86, 0x8664 x64), 0 for no PE file.
unsigned PeMachine(const std::string& bytes) {
  auto at = [&bytes](size_t offset, size_t size) {
    unsigned value = 0;
    for (size_t i = size; i-- > 0;)
      value = value << 8 | static_cast<unsigned char>(bytes[offset + i]);
    return value;
  };
  if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0) return 0;
  const size_t header = at(0x3C, 4);
  if (bytes.size() < header + 6 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0)
    return 0;
  return at(header + 4, 2);
}

// Only the headers that tell a program's kind: all the installer may read of R&Q's program.
std::string PeHeaders(unsigned machine) {
  std::string bytes(0x80, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  bytes[0x3C] = 0x40;
  bytes.replace(0x40, 4, std::string("PE\0\0", 4));
  bytes[0x44] = static_cast<char>(machine & 0xFF);
  bytes[0x45] = static_cast<char>(machine >> 8);
  return bytes;
}

// The processes now running from an executable file of this name.
std::set<DWORD> ProcessesNamed(const std::string& name) {
  std::set<DWORD> found;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
    if (lstrcmpiA(entry.szExeFile, name.c_str()) == 0) found.insert(entry.th32ProcessID);
  CloseHandle(snapshot);
  return found;
}

// Under Wine a program takes its language from the Unix locale it was started in, whatever
// the Windows environment it inherits says; so a program that should speak another language
// than the tests' Russian is started from the Unix side, through Wine's own way of starting a
// Unix program, and found afterwards among the processes by its file's name.
bool StartInLocale(const std::string& unixProgram, const std::vector<std::string>& arguments,
                   const char* locale, PROCESS_INFORMATION& process) {
  using SpawnUnix = LONG(__cdecl*)(char* const argv[], int wait);
  const auto spawn = reinterpret_cast<SpawnUnix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "__wine_unix_spawnvp")));
  if (!spawn) return false;
  const std::string name = unixProgram.substr(unixProgram.rfind('/') + 1);
  const std::set<DWORD> before = ProcessesNamed(name);
  std::vector<std::string> words = {"/usr/bin/env", std::string("LC_ALL=") + locale, "wine",
                                    unixProgram};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  if (spawn(argv.data(), 0) != 0) return false;
  for (int round = 0; round < 300; ++round, Sleep(100)) {
    for (DWORD id : ProcessesNamed(name)) {
      if (before.count(id)) continue;
      process.hProcess =
          OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id);
      process.dwProcessId = id;
      return process.hProcess != nullptr;
    }
  }
  return false;
}

// A started program: its exit code once it ends, or 997 when it had to be ended.
class Program {
 public:
  explicit Program(const std::string& commandLine, const std::string& input = "") {
    HANDLE pipe = nullptr;
    started_ = StartWithInput(commandLine, nullptr, process_, pipe);
    // The whole input at once: its end is the end of the program's script.
    SendInput(pipe, input);
    if (pipe) CloseHandle(pipe);
    EXPECT_TRUE(started_) << commandLine;
  }
  // Started in another locale (see StartInLocale).
  Program(const std::string& unixProgram, const std::vector<std::string>& arguments,
          const char* locale) {
    started_ = StartInLocale(unixProgram, arguments, locale, process_);
    EXPECT_TRUE(started_) << unixProgram << " in " << locale;
  }
  ~Program() { Wait(); }
  DWORD pid() const { return process_.dwProcessId; }
  // Ends a program left waiting for a user.
  void End() {
    if (started_ && code_ == STILL_ACTIVE) TerminateProcess(process_.hProcess, 996);
    Wait();
  }
  bool Ended(DWORD waitMs) const {
    return started_ && WaitForSingleObject(process_.hProcess, waitMs) == WAIT_OBJECT_0;
  }
  DWORD Wait() {
    if (!started_) return 998;
    if (code_ == STILL_ACTIVE) code_ = AwaitExit(process_, kProgramLimitMs);
    return code_;
  }

 private:
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
  DWORD code_ = STILL_ACTIVE;
};

// Compared as a whole, and not shown: a module's bytes tell a reader nothing.
void ExpectTheBuiltModule(const std::string& path) {
  const std::string installed = ReadBytes(path);
  EXPECT_FALSE(installed.empty()) << path;
  EXPECT_TRUE(installed == ReadBytes(WindowsPath(MODULE_DLL)))
      << path << " is not the module built";
}

bool WaitFor(bool (*done)(const std::string&), const std::string& argument, DWORD limitMs) {
  for (DWORD waited = 0; waited < limitMs; waited += 100) {
    if (done(argument)) return true;
    Sleep(100);
  }
  return done(argument);
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(sizeof temp, temp);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = std::string(temp) + "installer-" + test->name();
    RemoveTree(scratch_);
    CreateDirectoryA(scratch_.c_str(), nullptr);
    player_ = MakePlayerFolder(scratch_ + "\\Winamp");
    ForgetPlayer();
  }
  void TearDown() override {
    ForgetPlayer();
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kOwnUninstallKey);
  }
  static void ForgetPlayer() {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kPlayerUninstallKey);
    HKEY player = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kPlayerKey, 0, KEY_SET_VALUE, &player) == ERROR_SUCCESS) {
      RegDeleteValueA(player, nullptr);
      RegCloseKey(player);
    }
  }

  static DWORD Install(const std::string& options) {
    return Program("\"" + WindowsPath(INSTALLER_EXE) + "\" /S" + options).Wait();
  }
  // The uninstaller runs from a copy of itself, which removes the original last: its
  // disappearance means the uninstall has finished.
  void Uninstall(const std::string& options) {
    const std::string uninstaller = player_ + "\\Plugins\\uninstall_tunepost.exe";
    ASSERT_TRUE(Exists(uninstaller));
    EXPECT_EQ(Program("\"" + uninstaller + "\" /S" + options).Wait(), 0u);
    EXPECT_TRUE(WaitFor([](const std::string& path) { return !Exists(path); }, uninstaller, 30000))
        << "the uninstaller is still there";
  }
  void PutUserFiles() {
    CreateDirectoryA((player_ + "\\Plugins").c_str(), nullptr);
    WriteBytes(player_ + "\\Plugins\\gen_tunepost.dll.ini", kUserIni);
    WriteBytes(player_ + "\\Plugins\\gen_tunepost.dll.script", kUserScript);
  }
  // The copy the plug-in keeps in the player's settings folder when the module's folder
  // cannot be written: by default the user's application data folder's Winamp.
  static std::string PlayersSettingsFolder() {
    char appData[MAX_PATH] = {};
    EXPECT_GT(ExpandEnvironmentStringsA("%APPDATA%", appData, sizeof appData), 0u);
    return std::string(appData) + "\\Winamp";
  }
  static void PutPlayersCopy(const std::string& settingsFolder) {
    CreateDirectoryA(settingsFolder.c_str(), nullptr);
    CreateDirectoryA((settingsFolder + "\\Plugins").c_str(), nullptr);
    WriteBytes(settingsFolder + "\\Plugins\\gen_tunepost.dll.ini", kUserIni);
    WriteBytes(settingsFolder + "\\Plugins\\gen_tunepost.dll.script", kUserScript);
  }
  void ExpectUserFilesKept() {
    EXPECT_EQ(ReadBytes(player_ + "\\Plugins\\gen_tunepost.dll.ini"), kUserIni);
    EXPECT_EQ(ReadBytes(player_ + "\\Plugins\\gen_tunepost.dll.script"), kUserScript);
  }
  std::string PlayerCommand() const {
    WriteBytes(player_ + "\\test.playlist", kPlaylist);
    return "\"" + player_ + "\\winamp.exe\" --playlist \"" + player_ +
           "\\test.playlist\" --log \"" + player_ + "\\player.log\"";
  }

  // An R&Q folder holding R&Q's program under that name: a copy of a 32-bit program, or
  // the headers of a 64-bit one. R&Q's folders often have "&" in their names.
  std::string MakeRnqFolder(const std::string& name, const std::string& program, bool bits64) {
    const std::string folder = scratch_ + "\\" + name;
    CreateDirectoryA(folder.c_str(), nullptr);
    if (bits64) {
      WriteBytes(folder + "\\" + program, PeHeaders(0x8664));
    } else {
      EXPECT_TRUE(
          CopyFileA(WindowsPath(STANDIN_EXE).c_str(), (folder + "\\" + program).c_str(), FALSE));
    }
    return folder;
  }
  DWORD InstallForRnq(const std::string& rnqFolder) {
    return Install(" /RNQ=\"" + rnqFolder + "\" /D=" + player_);
  }

  std::string scratch_, player_;
};

// Waits until the texts of the window's current page hold part.
bool ShowsText(HWND window, const std::string& part, DWORD waitMs = 30000) {
  for (DWORD waited = 0; waited < waitMs; waited += 100) {
    if (AllTexts(window).find(part) != std::string::npos) return true;
    Sleep(100);
  }
  return false;
}

// The wizard as the user meets it: past the components page to the folder page, whose
// folder field shows the folder given.
HWND OpenFolderPage(const Program& wizard, const std::string& folder) {
  HWND frame = WaitForProcessDialog(wizard.pid(), "Tunepost Open", 30000);
  if (!frame) return nullptr;
  PressButton(frame, IDOK);
  return ShowsText(frame, folder) ? frame : nullptr;
}

// The installer's two languages as a user meets them: Russian where Windows speaks Russian
// (the tests' own locale), English elsewhere.
struct WizardLanguage {
  const char* name;
  const char* locale;  // null: the tests' own
  const char* guideBox;
  const char* rnqNote;  // as the window holds it, with the "&" doubled
  // A word the description of each component holds, in the components page's order.
  std::vector<const char*> describes;
};
const WizardLanguage kWizardLanguages[] = {
    {"Russian",
     nullptr,
     "Открыть руководство пользователя",
     "Перезапустите R&&Q",
     {"Winamp", "английск", "tunepost-script", "R&"}},
    {"English",
     "C",
     "Open the user's guide",
     "Restart R&&Q",
     {"Winamp", "English", "tunepost-script", "R&"}},
};

// The wizard in that language, with these options (none with a space in it).
Program StartWizard(const WizardLanguage& language, const std::vector<std::string>& options) {
  if (language.locale) return Program(INSTALLER_EXE, options, language.locale);
  std::string commandLine = "\"" + WindowsPath(INSTALLER_EXE) + "\"";
  for (const std::string& option : options) commandLine += " " + option;
  return Program(commandLine);
}

TEST_F(Installer, SilentInstallPutsTheModuleWhereThePlayerRunsIt) {
  PutUserFiles();
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
  EXPECT_TRUE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-ru.txt"));
  EXPECT_TRUE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-en.txt"));
  // The guide as a page rendered from the Markdown, not the Markdown itself.
  for (const char* language : {"ru", "en"}) {
    const std::string page =
        ReadBytes(player_ + "\\Plugins\\gen_tunepost-guide-" + language + ".html");
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos) << language;
    EXPECT_NE(page.find("<table>"), std::string::npos) << language;
    EXPECT_NE(page.find("<pre><code class=\"language-tunepost\">"), std::string::npos) << language;
    EXPECT_EQ(page.find("```"), std::string::npos) << language;
  }
  ExpectUserFilesKept();
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "UninstallString"),
            "\"" + player_ + "\\Plugins\\uninstall_tunepost.exe\"");

  // The player started from that folder finds the module in its own Plugins folder, and the
  // module, reading the user's delay of one second, asks a cycle's queries a second after play.
  ASSERT_EQ(Program(PlayerCommand(), "play\nwait 1800\nclose\n").Wait(), 0u);
  Lines log = ReadLines(player_ + "\\player.log");
  ExpectInOrder(log, {"plugin load path=\"" + player_ + "\\Plugins\\gen_tunepost.dll\" version=16",
                      "plugin init path=\"" + player_ + "\\Plugins\\gen_tunepost.dll\" result=0",
                      "command id=40045", "query code=125", "query code=3031", "query code=1291",
                      "query code=3026", "query code=3034", "query code=104", "query code=126",
                      "message name=WM_DESTROY", "plugin quit", "player exit code=0"});
  ExpectUserFilesKept();
}

TEST_F(Installer, RefusesAFolderWithoutThePlayer) {
  DeleteFileA((player_ + "\\winamp.exe").c_str());
  EXPECT_EQ(Install(" /D=" + player_), 2u);
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll"));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "UninstallString"), "(no key)");
}

TEST_F(Installer, FindsThePlayerFromItsUninstallEntryThenItsOwnKey) {
  const std::string other = MakePlayerFolder(scratch_ + "\\Other Winamp");
  SetRegistryText(HKEY_LOCAL_MACHINE, kPlayerUninstallKey, "UninstallString",
                  "\"" + player_ + "\\UninstWA.exe\"");
  SetRegistryText(HKEY_CURRENT_USER, kPlayerKey, nullptr, other);
  ASSERT_EQ(Install(""), 0u);
  EXPECT_TRUE(Exists(player_ + "\\Plugins\\gen_tunepost.dll"));
  EXPECT_FALSE(Exists(other + "\\Plugins\\gen_tunepost.dll"));

  // An uninstall entry whose folder has no player is passed over for the player's own key.
  SetRegistryText(HKEY_LOCAL_MACHINE, kPlayerUninstallKey, "UninstallString",
                  "\"" + scratch_ + "\\Gone\\UninstWA.exe\"");
  ASSERT_EQ(Install(""), 0u);
  EXPECT_TRUE(Exists(other + "\\Plugins\\gen_tunepost.dll"));
}

TEST_F(Installer, FallsBackToProgramFiles) {
  char programFiles[MAX_PATH] = {};
  ASSERT_GT(ExpandEnvironmentStringsA("%ProgramFiles%", programFiles, sizeof programFiles), 0u);
  const std::string folder = MakePlayerFolder(std::string(programFiles) + "\\Winamp");
  EXPECT_EQ(Install(""), 0u);
  EXPECT_TRUE(Exists(folder + "\\Plugins\\gen_tunepost.dll"));
  RemoveTree(folder);
  // No player anywhere: nothing to install into.
  EXPECT_EQ(Install(""), 2u);
}

TEST_F(Installer, ClosesTheRunningPlayerFirst) {
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  Program player(PlayerCommand(), "play\nwait 40000\n");
  ASSERT_TRUE(
      WaitFor([](const std::string& name) { return FindWindowA(name.c_str(), nullptr) != nullptr; },
              kPlayerClass, 20000));
  // The player holds the module now; the installer has to close it to replace the module.
  EXPECT_EQ(Install(" /D=" + player_), 0u);
  EXPECT_TRUE(player.Ended(10000)) << "the player still runs";
  EXPECT_EQ(player.Wait(), 0u);
  ExpectInOrder(
      ReadLines(player_ + "\\player.log"),
      {"plugin init", "message name=WM_CLOSE", "plugin quit", "plugin kept", "player exit code=0"});
  ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
}

TEST_F(Installer, SilentUninstallRemovesWhatItInstalledAndKeepsTheSettings) {
  PutUserFiles();
  PutPlayersCopy(PlayersSettingsFolder());
  WriteBytes(player_ + "\\Plugins\\gen_other.dll", "another plug-in");
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  Uninstall("");
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll"));
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-ru.txt"));
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-en.txt"));
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-ru.html"));
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-en.html"));
  EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "UninstallString"), "(no key)");
  ExpectUserFilesKept();
  EXPECT_EQ(ReadBytes(player_ + "\\Plugins\\gen_other.dll"), "another plug-in");
  EXPECT_EQ(ReadBytes(PlayersSettingsFolder() + "\\Plugins\\gen_tunepost.dll.script"), kUserScript)
      << "the copy in the player's settings folder is kept too";
  RemoveTree(PlayersSettingsFolder());
  EXPECT_TRUE(Exists(player_ + "\\winamp.exe"));
}

TEST_F(Installer, SilentUninstallRemovesTheSettingsWhenTold) {
  // The player's settings folder: the default one, then one that paths.ini in the player's
  // folder names (through the application data folder's stand-in, {26}).
  const struct {
    std::string pathsIni;
    std::string settingsFolder;
  } players[] = {
      {"", PlayersSettingsFolder()},
      {"[Winamp]\r\ninidir={26}\\Tunepost Test Player\r\n",
       PlayersSettingsFolder().substr(0, PlayersSettingsFolder().size() - 7) +
           "\\Tunepost Test Player"},
  };
  for (const auto& player : players) {
    DeleteFileA((player_ + "\\paths.ini").c_str());
    if (!player.pathsIni.empty()) WriteBytes(player_ + "\\paths.ini", player.pathsIni);
    PutUserFiles();
    PutPlayersCopy(player.settingsFolder);
    WriteBytes(player.settingsFolder + "\\Plugins\\gen_other.dll.ini", "another plug-in's");
    ASSERT_EQ(Install(" /D=" + player_), 0u);
    Uninstall(" /REMOVESETTINGS");
    EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll"));
    EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll.ini"));
    EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll.script"));
    EXPECT_FALSE(Exists(player.settingsFolder + "\\Plugins\\gen_tunepost.dll.ini"))
        << player.settingsFolder;
    EXPECT_FALSE(Exists(player.settingsFolder + "\\Plugins\\gen_tunepost.dll.script"))
        << player.settingsFolder;
    EXPECT_EQ(ReadBytes(player.settingsFolder + "\\Plugins\\gen_other.dll.ini"),
              "another plug-in's");
    RemoveTree(player.settingsFolder);
  }
}

// The folder page says why a folder without the player is refused, and stays open.
TEST_F(Installer, TheFolderPageSaysWhyAFolderWithoutThePlayerIsRefused) {
  DeleteFileA((player_ + "\\winamp.exe").c_str());
  Program wizard("\"" + WindowsPath(INSTALLER_EXE) + "\" /D=" + player_);
  HWND frame = OpenFolderPage(wizard, player_);
  ASSERT_NE(frame, nullptr) << "no folder page";
  PressButton(frame, IDOK);
  HWND box = WaitForProcessDialog(wizard.pid(), "winamp.exe", 10000, frame);
  ASSERT_NE(box, nullptr) << "the refusal says nothing";
  const std::string text = AllTexts(box);
  EXPECT_NE(text.find(player_), std::string::npos) << text;
  EXPECT_NE(text.find("нет winamp.exe"), std::string::npos) << text;
  EXPECT_NE(text.find("только из папки Plugins"), std::string::npos) << "and why: " << text;
  PressButton(box, IDOK);
  EXPECT_TRUE(ShowsText(frame, player_, 2000)) << "the folder page stays";
  wizard.End();
  EXPECT_FALSE(Exists(player_ + "\\Plugins\\gen_tunepost.dll"));
}

// The finish page says where the plug-in is found in the player and offers the guide.
TEST_F(Installer, TheFinishPageSaysWhereThePluginIsAndOffersTheGuide) {
  Program wizard("\"" + WindowsPath(INSTALLER_EXE) + "\" /D=" + player_);
  HWND frame = OpenFolderPage(wizard, player_);
  ASSERT_NE(frame, nullptr) << "no folder page";
  PressButton(frame, IDOK);
  ASSERT_TRUE(ShowsText(frame, "General Purpose")) << AllTexts(frame);
  const std::string text = AllTexts(frame);
  EXPECT_NE(text.find("Preferences"), std::string::npos) << text;
  EXPECT_NE(text.find("Plug-ins"), std::string::npos) << text;
  EXPECT_NE(text.find("\"ICQ client status\""), std::string::npos) << text;
  EXPECT_NE(text.find("Открыть руководство пользователя"), std::string::npos) << text;
  // Not opened here: the next test opens it.
  Untick(frame, "Открыть руководство пользователя");
  PressButton(frame, IDOK);
  EXPECT_EQ(wizard.Wait(), 0u);
  ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
  EXPECT_TRUE(Exists(player_ + "\\Plugins\\gen_tunepost-guide-ru.html"));
}

// The components' names in the installer's other language, English, as its script gives them:
// the wizard speaks the user's language, Russian in these tests.
std::vector<std::string> EnglishComponentNames() {
  std::string script = __FILE__;
  script = WindowsPath(script.substr(0, script.rfind("tests")) + "installer/tunepost.nsi");
  std::vector<std::string> names;
  const std::string marker = "Section ${LANG_ENGLISH} \"";
  for (const std::string& line : ReadLines(script)) {
    const size_t name = line.find(marker);
    if (line.rfind("LangString ", 0) != 0 || name == std::string::npos) continue;
    const size_t start = name + marker.size();
    names.push_back(line.substr(start, line.rfind('"') - start));
  }
  return names;
}

// The components page shows each component's whole name in either of the installer's
// languages: a name cut at the list's edge hides what it offers.
TEST_F(Installer, TheComponentsPageShowsEachNameWhole) {
  Program wizard("\"" + WindowsPath(INSTALLER_EXE) + "\" /D=" + player_);
  HWND frame = WaitForProcessDialog(wizard.pid(), "Tunepost Open", 30000);
  ASSERT_NE(frame, nullptr) << "no wizard";
  std::vector<TreeItemView> items;
  for (int round = 0; round < 100 && items.size() < 3; ++round, Sleep(100))
    items = TreeItems(frame);
  ASSERT_GE(items.size(), 3u) << "the module, the English texts and the tester at least";
  EXPECT_NE(items[1].text.find("Английские надписи"), std::string::npos) << items[1].text;
  for (const TreeItemView& item : items) EXPECT_TRUE(item.whole) << item.text << " is cut";
  const std::vector<std::string> english = EnglishComponentNames();
  EXPECT_GE(english.size(), 4u) << "the module, English texts, the tester, R&Q";
  for (const std::string& name : english) EXPECT_TRUE(TreeShowsWhole(frame, name)) << name;
  wizard.End();
}

// The guide's files beside the module, in the Russian installer's and dialog's language.
std::string GuidePath(const std::string& player, const char* extension) {
  return player + "\\Plugins\\gen_tunepost-guide-ru" + extension;
}

// The finish page's offer to open the guide never does nothing: without a program for web
// pages or for text the text guide opens in Notepad, and without the guide the user is told
// where it belongs.
TEST_F(Installer, TheFinishPageOpensTheGuideWithoutABrowser) {
  ShellProgram page(".html", nullptr), text(".txt", nullptr);
  for (const bool guideThere : {true, false}) {
    SCOPED_TRACE(guideThere ? "the guide installed" : "the guide gone");
    Program wizard("\"" + WindowsPath(INSTALLER_EXE) + "\" /D=" + player_);
    HWND frame = OpenFolderPage(wizard, player_);
    ASSERT_NE(frame, nullptr) << "no folder page";
    PressButton(frame, IDOK);
    ASSERT_TRUE(ShowsText(frame, "Открыть руководство пользователя")) << AllTexts(frame);
    if (!guideThere) {
      DeleteFileA(GuidePath(player_, ".html").c_str());
      DeleteFileA(GuidePath(player_, ".txt").c_str());
    }
    PressButton(frame, IDOK);
    if (guideThere) {
      HWND notepad = WaitForWindowTitled("gen_tunepost-guide-ru.txt", 20000);
      EXPECT_NE(notepad, nullptr) << "the text guide did not open";
      if (notepad) CloseAndWait(notepad);
    } else {
      HWND box = WaitForProcessDialog(wizard.pid(), "gen_tunepost-guide-ru", 20000, frame);
      ASSERT_NE(box, nullptr) << "nothing opened and nothing said";
      const std::string said = AllTexts(box);
      EXPECT_NE(said.find("Не удалось открыть руководство пользователя"), std::string::npos)
          << said;
      EXPECT_NE(said.find(GuidePath(player_, ".txt")), std::string::npos) << said;
      PressButton(box, IDOK);
    }
    EXPECT_EQ(wizard.Wait(), 0u);
  }
}

// "?" in the settings dialog never does nothing either: the web page where a program opens
// pages, else the text guide in Notepad, else a message that says where the guide belongs.
TEST_F(Installer, TheDialogsHelpButtonOpensTheGuideWithoutABrowser) {
  constexpr int kHelpButton = 4;
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  ShellProgram text(".txt", nullptr);
  Program player(PlayerCommand(), "config\nclose\n");
  HWND dialog = WaitForProcessDialog(player.pid(), "ICQ client status (Tunepost open)", 20000);
  ASSERT_NE(dialog, nullptr) << "no settings dialog";
  const struct {
    const char* pageProgram;
    const char* opened;
  } cases[] = {
      {"notepad.exe \"%1\"", "gen_tunepost-guide-ru.html"},
      {nullptr, "gen_tunepost-guide-ru.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opened);
    ShellProgram page(".html", c.pageProgram);
    PressButton(dialog, kHelpButton);
    HWND opened = WaitForWindowTitled(c.opened, 20000);
    EXPECT_NE(opened, nullptr) << "the guide did not open";
    if (opened) CloseAndWait(opened);
  }
  DeleteFileA(GuidePath(player_, ".html").c_str());
  DeleteFileA(GuidePath(player_, ".txt").c_str());
  PressButton(dialog, kHelpButton);
  HWND box = WaitForProcessDialog(player.pid(), "gen_tunepost-guide-ru", 20000, dialog);
  if (box) {
    const std::string said = AllTexts(box);
    EXPECT_NE(said.find("Руководство пользователя не найдено"), std::string::npos) << said;
    EXPECT_NE(said.find(GuidePath(player_, ".html")), std::string::npos) << said;
    PressButton(box, IDOK);
  }
  EXPECT_NE(box, nullptr) << "nothing opened and nothing said";
  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(player.Wait(), 0u);
}

// A section of an INI file as the system reads it, one key=value a line.
std::string SectionText(const std::string& ini, const char* section) {
  char keys[8192] = {};
  const DWORD size = GetPrivateProfileSectionA(section, keys, sizeof keys, ini.c_str());
  std::string text;
  for (DWORD at = 0; at < size; at += static_cast<DWORD>(std::strlen(keys + at)) + 1)
    text += std::string(keys + at) + "\n";
  return text;
}

// The English dialog texts, asked for over a user's settings: the section is added, English
// joins the language list of the language in use and becomes the language in use, and every
// other key the user had stays as it was. Not asked for, nothing changes.
TEST_F(Installer, EnglishTextsBecomeTheLanguageInUseAndChangeNoOtherKeyOfTheUser) {
  const std::string ini = player_ + "\\Plugins\\gen_tunepost.dll.ini";
  const char kUsers[] =
      "[ICQ client status]\r\nLang=Russian\r\nPaused=1\r\n[ICQ client status_Russian]\r\n"
      "DelayV.Value=1\r\nSetStatus.Value=1\r\nLang.Caption=||Russian||Українська||\r\n"
      "[ICQ client status_English]\r\nEnable.Caption=My own\r\nAllQIP.Value=0\r\n";
  CreateDirectoryA((player_ + "\\Plugins").c_str(), nullptr);
  WriteBytes(ini, kUsers);
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  EXPECT_EQ(ReadBytes(ini), kUsers) << "not asked for";
  ASSERT_EQ(Install(" /ENGLISH /D=" + player_), 0u);
  auto key = [&ini](const char* section, const char* name) {
    char value[1024] = {};
    GetPrivateProfileStringA(section, name, "(none)", value, sizeof value, ini.c_str());
    return std::string(value);
  };
  EXPECT_EQ(SectionText(ini, "ICQ client status"), "Lang=English\nPaused=1\n");
  EXPECT_EQ(SectionText(ini, "ICQ client status_Russian"),
            "DelayV.Value=1\nSetStatus.Value=1\nLang.Caption=||Russian||Українська||English||\n");
  // Each language keeps values of its own: English in use keeps the user's settings.
  EXPECT_EQ(key("ICQ client status_English", "DelayV.Value"), "1");
  EXPECT_EQ(key("ICQ client status_English", "SetStatus.Value"), "1");
  EXPECT_EQ(key("ICQ client status_English", "AllQIP.Value"), "0") << "the user's own value";
  EXPECT_EQ(key("ICQ client status_English", "SetLongStatus.Value"), "1") << "the default";
  EXPECT_EQ(key("ICQ client status_English", "Enable.Caption"), "My own")
      << "the user's own key stays";
  EXPECT_EQ(key("ICQ client status_English", "SetTray.Caption"), "Tray - on the tray icon");
  EXPECT_EQ(key("ICQ client status_English", "Picture.Value"), "Music");
  EXPECT_EQ(key("ICQ client status_English", "Lang.Caption"), "||Russian||Українська||English||");
  EXPECT_EQ(key("ICQ client status_English", "LongStatus.Caption").substr(0, 44),
            "||Music||Winamp||Listening||%Copy||%Artist -");

  // Again: nothing changes, English is not listed twice.
  const std::string once = ReadBytes(ini);
  ASSERT_EQ(Install(" /ENGLISH /D=" + player_), 0u);
  EXPECT_EQ(ReadBytes(ini), once);
  // Without the option the file is not touched.
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  EXPECT_EQ(ReadBytes(ini), once);
}

// A new install with the English texts: a settings file with the English section, both
// languages listed and English in use, so the plug-in's dialog opens in English; the plug-in
// keeps its defaults for everything else.
TEST_F(Installer, EnglishTextsWithoutASettingsFileOpenAnEnglishDialog) {
  const std::string ini = player_ + "\\Plugins\\gen_tunepost.dll.ini";
  ASSERT_EQ(Install(" /ENGLISH /D=" + player_), 0u);
  EXPECT_EQ(ReadBytes(ini).substr(0, 1), "[") << "an 8-bit file, as the plug-in writes it";
  EXPECT_EQ(SectionText(ini, "ICQ client status"), "Lang=English\n");
  EXPECT_EQ(SectionText(ini, "ICQ client status_Russian"), "Lang.Caption=||Russian||English||\n");
  char value[256] = {};
  GetPrivateProfileStringA("ICQ client status_English", "Enable.Caption", "(none)", value,
                           sizeof value, ini.c_str());
  EXPECT_STREQ(value, "Enabled");

  Program player(PlayerCommand(), "config\nclose\n");
  HWND dialog = WaitForProcessDialog(player.pid(), "ICQ client status (Tunepost open)", 20000);
  ASSERT_NE(dialog, nullptr) << "no settings dialog";
  const std::string shown = AllTexts(dialog);
  EXPECT_NE(shown.find("Tray - on the tray icon"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Tray - на значке в трее"), std::string::npos) << shown;
  PressButton(dialog, IDCANCEL);
  EXPECT_EQ(player.Wait(), 0u);
}

// The script tester comes only when asked for, into the Plugins folder beside the module and
// the user's script, runs from there, and goes with the uninstall.
TEST_F(Installer, PutsTheTesterBesideTheModuleWhenAsked) {
  const std::string tester = player_ + "\\Plugins\\tunepost-script.exe";
  ASSERT_EQ(Install(" /D=" + player_), 0u);
  EXPECT_FALSE(Exists(tester)) << "not asked for";
  PutUserFiles();
  ASSERT_EQ(Install(" /TESTER /D=" + player_), 0u);
  const std::string installed = ReadBytes(tester);
  EXPECT_FALSE(installed.empty());
  EXPECT_TRUE(installed == ReadBytes(StagedTester())) << tester << " is not the tester built";
  // The user's own script, run from there: no diagnostic.
  EXPECT_EQ(
      Program("\"" + tester + "\" \"" + player_ + "\\Plugins\\gen_tunepost.dll.script\"").Wait(),
      0u);
  Uninstall("");
  EXPECT_FALSE(Exists(tester));
  ExpectUserFilesKept();
}

// R&Q loads only the plug-in of its own bitness and skips the other, so the installer puts
// the build of R&Q's kind there, read from R&Q's program: under either of its names (R&Q's
// project builds RnQx64.exe for both kinds), or, under a name of the user's own, the one
// program in a folder that has R&Q's plugins folder. A kind the installer carries no build
// of gets nothing, and the player's plug-in is installed all the same.
TEST_F(Installer, PutsTheRnqPluginOfRnqsOwnBitness) {
  const struct {
    const char* program;
    bool bits64;
    bool pluginsFolder;
    const char* staged;
    unsigned machine;
  } kinds[] = {{"R&Q.exe", false, false, "rnq", 0x014C},
               {"RnQx64.exe", true, false, "rnq64", 0x8664},
               {"RnQx64.exe", false, false, "rnq", 0x014C},
               {"My R&Q.exe", true, true, "rnq64", 0x8664}};
  if (!Exists(StagedRnqPlugin("rnq")) && !Exists(StagedRnqPlugin("rnq64")))
    GTEST_SKIP() << "this installer was built without the R&Q plug-in";
  int number = 0;
  for (const auto& kind : kinds) {
    SCOPED_TRACE(std::string(kind.program) + (kind.bits64 ? ", 64-bit" : ", 32-bit"));
    RemoveTree(player_ + "\\Plugins");
    const std::string rnq =
        MakeRnqFolder("R&Q " + std::to_string(++number), kind.program, kind.bits64);
    if (kind.pluginsFolder) CreateDirectoryA((rnq + "\\plugins").c_str(), nullptr);
    const std::string plugin = rnq + "\\plugins\\tunepost_rnq.dll";
    const std::string staged = ReadBytes(StagedRnqPlugin(kind.staged));
    if (staged.empty()) {
      EXPECT_EQ(InstallForRnq(rnq), 3u) << "the player's plug-in only";
      EXPECT_FALSE(Exists(plugin));
      ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
      continue;
    }
    ASSERT_EQ(PeMachine(staged), kind.machine) << "the staged build is of another kind";
    ASSERT_EQ(InstallForRnq(rnq), 0u);
    const std::string installed = ReadBytes(plugin);
    EXPECT_EQ(PeMachine(installed), kind.machine);
    EXPECT_TRUE(installed == staged) << plugin << " is not the build staged";
    ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "RnqPlugin"), plugin);
  }
}

// An R&Q folder the installer cannot use never stops the player's plug-in: the folder gets
// nothing, the player's plug-in is installed and registered, and the exit code 3 says that
// the R&Q plug-in was not. Refused: a folder of R&Q's predecessor (no R&Q program, no plugins
// folder), and a plugins folder beside programs of both kinds, which leave R&Q's kind unknown.
TEST_F(Installer, ARefusedRnqFolderStillGetsThePlayersPlugin) {
  if (!Exists(StagedRnqPlugin("rnq")) && !Exists(StagedRnqPlugin("rnq64")))
    GTEST_SKIP() << "this installer was built without the R&Q plug-in";
  const struct {
    const char* name;
    bool pluginsFolder;
  } folders[] = {{"andrq", false}, {"R&Q of both kinds", true}};
  for (const auto& folder : folders) {
    SCOPED_TRACE(folder.name);
    RemoveTree(player_ + "\\Plugins");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kOwnUninstallKey);
    const bool both = folder.pluginsFolder;
    const std::string rnq = MakeRnqFolder(folder.name, both ? "R&Q 1128.exe" : "andrq.exe", false);
    if (both) {
      WriteBytes(rnq + "\\updater.exe", PeHeaders(0x8664));
      CreateDirectoryA((rnq + "\\plugins").c_str(), nullptr);
    }
    EXPECT_EQ(InstallForRnq(rnq), 3u);
    EXPECT_FALSE(Exists(rnq + "\\plugins\\tunepost_rnq.dll"));
    EXPECT_EQ(Exists(rnq + "\\plugins"), both) << "no folder made in another program's folder";
    ExpectTheBuiltModule(player_ + "\\Plugins\\gen_tunepost.dll");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "UninstallString"),
              "\"" + player_ + "\\Plugins\\uninstall_tunepost.exe\"");
    EXPECT_EQ(RegistryText(HKEY_LOCAL_MACHINE, kOwnUninstallKey, "RnqPlugin"), "(no value)");
  }
}

// R&Q's folder page takes a folder only when the installer can serve the R&Q in it: one whose
// bitness cannot be told (a renamed program beside a program of the other kind) is refused
// there with the reason, and the page stays for another folder.
TEST_F(Installer, TheRnqFolderPageSaysWhenRnqsBitnessCannotBeTold) {
  if (!Exists(StagedRnqPlugin("rnq")) && !Exists(StagedRnqPlugin("rnq64")))
    GTEST_SKIP() << "this installer was built without the R&Q plug-in";
  const std::string rnq = MakeRnqFolder("R&Q-both", "R&Q-1128.exe", false);
  WriteBytes(rnq + "\\updater.exe", PeHeaders(0x8664));
  CreateDirectoryA((rnq + "\\plugins").c_str(), nullptr);
  Program wizard("\"" + WindowsPath(INSTALLER_EXE) + "\" /RNQ=" + rnq + " /D=" + player_);
  HWND frame = OpenFolderPage(wizard, player_);
  ASSERT_NE(frame, nullptr) << "no folder page";
  PressButton(frame, IDOK);
  ASSERT_TRUE(ShowsText(frame, rnq)) << "no R&Q folder page: " << AllTexts(frame);
  PressButton(frame, IDOK);
  HWND box = WaitForProcessDialog(wizard.pid(), "R&Q", 10000, frame);
  ASSERT_NE(box, nullptr) << "the refusal says nothing";
  const std::string text = AllTexts(box);
  EXPECT_NE(text.find(rnq), std::string::npos) << text;
  EXPECT_NE(text.find("не удалось определить"), std::string::npos) << text;
  PressButton(box, IDOK);
  EXPECT_TRUE(ShowsText(frame, rnq, 2000)) << "the R&Q folder page stays";
  wizard.End();
  EXPECT_FALSE(Exists(rnq + "\\plugins\\tunepost_rnq.dll"));
}

// The uninstaller takes back the one file it put into R&Q's folder: the user's other
// plug-ins stay, and so does the plugins folder, unless the installer made it and it is empty.
TEST_F(Installer, UninstallRemovesOnlyTheRnqPlugin) {
  const bool bits64 = !Exists(StagedRnqPlugin("rnq"));
  if (bits64 && !Exists(StagedRnqPlugin("rnq64")))
    GTEST_SKIP() << "this installer was built without the R&Q plug-in";
  for (const bool otherPlugin : {true, false}) {
    SCOPED_TRACE(otherPlugin ? "with another plug-in" : "alone");
    const std::string rnq = MakeRnqFolder(otherPlugin ? "R&Q shared" : "R&Q", "R&Q.exe", bits64);
    const std::string other = rnq + "\\plugins\\someone_else.dll";
    if (otherPlugin) {
      CreateDirectoryA((rnq + "\\plugins").c_str(), nullptr);
      WriteBytes(other, "another plug-in");
    }
    ASSERT_EQ(InstallForRnq(rnq), 0u);
    ASSERT_TRUE(Exists(rnq + "\\plugins\\tunepost_rnq.dll"));
    Uninstall("");
    EXPECT_FALSE(Exists(rnq + "\\plugins\\tunepost_rnq.dll"));
    EXPECT_EQ(Exists(rnq + "\\plugins"), otherPlugin);
    if (otherPlugin) {
      EXPECT_EQ(ReadBytes(other), "another plug-in");
    }
    EXPECT_TRUE(Exists(rnq + "\\R&Q.exe"));
  }
}

// The uninstaller leaves the player's folder as it found it: a Plugins folder the installer
// made goes when nothing else is in it, also after a second install over the first; one that
// was there before stays, and so does one that still holds the user's settings.
TEST_F(Installer, UninstallRemovesThePluginsFolderItMade) {
  const struct {
    const char* name;
    bool there;
    int installs;
    bool settingsKept;
  } cases[] = {{"made", false, 1, false},
               {"made, installed twice", false, 2, false},
               {"there before", true, 1, false},
               {"made, the settings kept", false, 1, true}};
  const std::string plugins = player_ + "\\Plugins";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveTree(plugins);
    if (c.there) CreateDirectoryA(plugins.c_str(), nullptr);
    for (int install = 0; install < c.installs; ++install) ASSERT_EQ(Install(" /D=" + player_), 0u);
    if (c.settingsKept) WriteBytes(plugins + "\\gen_tunepost.dll.ini", kUserIni);
    Uninstall("");
    const bool stays = c.there || c.settingsKept;
    if (stays) {
      EXPECT_TRUE(Exists(plugins));
    } else {
      EXPECT_TRUE(WaitFor([](const std::string& path) { return !Exists(path); }, plugins, 10000))
          << "the empty Plugins folder it made is still there";
    }
    EXPECT_TRUE(Exists(player_ + "\\winamp.exe"));
  }
}

// An English user who takes the defaults gets the dialog in English: the English installer
// ticks the English texts; the Russian one leaves the settings as the plug-in's defaults.
TEST_F(Installer, TheEnglishWizardTicksTheEnglishTexts) {
  const std::string ini = player_ + "\\Plugins\\gen_tunepost.dll.ini";
  for (const WizardLanguage& language : kWizardLanguages) {
    SCOPED_TRACE(language.name);
    RemoveTree(player_ + "\\Plugins");
    Program wizard = StartWizard(language, {"/D=" + player_});
    HWND frame = OpenFolderPage(wizard, player_);
    ASSERT_NE(frame, nullptr) << "no folder page";
    PressButton(frame, IDOK);
    ASSERT_TRUE(ShowsText(frame, language.guideBox)) << AllTexts(frame);
    Untick(frame, language.guideBox);
    PressButton(frame, IDOK);
    EXPECT_EQ(wizard.Wait(), 0u);
    char lang[64] = {};
    GetPrivateProfileStringA("ICQ client status", "Lang", "(none)", lang, sizeof lang, ini.c_str());
    EXPECT_STREQ(lang, std::string(language.name) == "English" ? "English" : "(none)");
  }
}

// The components page says what each component is for, in either language, whole within
// its box: the description shown while the mouse pointer is on a component names what that
// component brings.
TEST_F(Installer, TheComponentsPageSaysWhatEachComponentIsFor) {
  constexpr int kDescriptionText = 1043;
  for (const WizardLanguage& language : kWizardLanguages) {
    SCOPED_TRACE(language.name);
    Program wizard = StartWizard(language, {"/D=" + player_});
    HWND frame = WaitForProcessDialog(wizard.pid(), "Tunepost Open", 30000);
    ASSERT_NE(frame, nullptr) << "no wizard";
    std::vector<TreeItemView> items;
    for (int round = 0; round < 100 && items.size() < 3; ++round, Sleep(100))
      items = TreeItems(frame);
    ASSERT_GE(items.size(), 3u) << "the module, the English texts and the tester at least";
    std::set<std::string> descriptions;
    for (size_t index = 0; index < items.size() && index < language.describes.size(); ++index) {
      SCOPED_TRACE(items[index].text);
      ASSERT_TRUE(PointAtTreeItem(frame, index));
      HWND box = DescendantWithId(frame, kDescriptionText);
      ASSERT_NE(box, nullptr) << "no description box";
      std::string said;
      for (int round = 0; round < 50; ++round, Sleep(100)) {
        said = AllTexts(box);
        if (said.find(language.describes[index]) != std::string::npos) break;
      }
      EXPECT_NE(said.find(language.describes[index]), std::string::npos) << said;
      EXPECT_TRUE(descriptions.insert(said).second) << "the same as another's: " << said;
      RECT bounds = {};
      GetClientRect(box, &bounds);
      const int height = WrappedTextHeight(box, WindowsPath(INSTALLER_EXE));
      EXPECT_GT(height, 0);
      EXPECT_LE(height, bounds.bottom) << "cut at the box's bottom: " << said;
    }
    wizard.End();
  }
}

// The finish page after the R&Q plug-in was put in place says that R&Q must be restarted,
// and all of it shows: the text's wrapped height, in the wizard's font and at its width,
// ends within its own rectangle, and that rectangle ends above the guide's check box.
TEST_F(Installer, TheFinishPageShowsTheRnqNoteWhole) {
  const bool bits64 = !Exists(StagedRnqPlugin("rnq"));
  if (bits64 && !Exists(StagedRnqPlugin("rnq64")))
    GTEST_SKIP() << "this installer was built without the R&Q plug-in";
  for (const WizardLanguage& language : kWizardLanguages) {
    SCOPED_TRACE(language.name);
    const std::string rnq = MakeRnqFolder(std::string("R&Q-") + language.name, "R&Q.exe", bits64);
    Program wizard = StartWizard(language, {"/RNQ=" + rnq, "/D=" + player_});
    HWND frame = OpenFolderPage(wizard, player_);
    ASSERT_NE(frame, nullptr) << "no folder page";
    PressButton(frame, IDOK);
    ASSERT_TRUE(ShowsText(frame, rnq)) << "no R&Q folder page: " << AllTexts(frame);
    PressButton(frame, IDOK);
    ASSERT_TRUE(ShowsText(frame, language.guideBox)) << AllTexts(frame);
    HWND note = DescendantWithText(frame, "Static", language.rnqNote);
    HWND box = DescendantWithText(frame, "Button", language.guideBox);
    ASSERT_NE(note, nullptr) << AllTexts(frame);
    ASSERT_NE(box, nullptr);
    RECT text = {}, check = {};
    GetWindowRect(note, &text);
    GetWindowRect(box, &check);
    const int height = WrappedTextHeight(note, WindowsPath(INSTALLER_EXE));
    EXPECT_GT(height, 0);
    EXPECT_LE(text.top + height, text.bottom) << "the note is cut at its rectangle's bottom";
    EXPECT_LE(text.bottom, check.top) << "the note's rectangle runs under the check box";
    Untick(frame, language.guideBox);
    PressButton(frame, IDOK);
    EXPECT_EQ(wizard.Wait(), 0u);
    EXPECT_TRUE(Exists(rnq + "\\plugins\\tunepost_rnq.dll"));
  }
}

}  // namespace
