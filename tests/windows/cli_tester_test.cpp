// tunepost-script.exe as a user runs it from cmd.exe or PowerShell: the command line reaches
// it as wide characters (CreateProcessW), its script lies in a folder with a Cyrillic name,
// and its output goes either to a console of code page 866 or to a file.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The tester ends well within this; a hanging one fails the test instead of the run.
constexpr DWORD kRunLimitMs = 20000;
// The console's width in characters, wider than any line the tester writes here.
constexpr SHORT kConsoleWidth = 120;
constexpr SHORT kConsoleRows = 40;

std::wstring Wide(const std::string& text, UINT codePage) {
  std::wstring wide(text.size() + 1, L'\0');
  int length = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()),
                                   &wide[0], static_cast<int>(wide.size()));
  wide.resize(static_cast<size_t>(length > 0 ? length : 0));
  return wide;
}

std::string Narrow(const std::wstring& wide, UINT codePage) {
  std::string text(wide.size() * 4 + 1, '\0');
  int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()),
                                   &text[0], static_cast<int>(text.size()), nullptr, nullptr);
  text.resize(static_cast<size_t>(length > 0 ? length : 0));
  return text;
}

std::wstring TesterPath() {
  std::string path = "Z:" TUNEPOST_SCRIPT_EXE;
  std::replace(path.begin(), path.end(), '/', '\\');
  return Wide(path, CP_ACP);
}

// A folder of the test's own whose name code page 1252 cannot spell.
std::wstring ScratchFolder() {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  CreateDirectoryW(temp, nullptr);  // a new Wine prefix may not have it yet
  std::wstring folder = std::wstring(temp) + L"тестер скриптов";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << Narrow(path, CP_UTF8);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

struct TRun {
  DWORD ExitCode = 999;
  std::string Out;
  std::string Err;
};

// Runs the tester with these arguments, its output and errors going to the two handles.
DWORD RunWith(const std::wstring& arguments, HANDLE out, HANDLE err) {
  std::wstring commandLine = L"\"" + TesterPath() + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 998;
  }
  DWORD code = 997;
  if (WaitForSingleObject(process.hProcess, kRunLimitMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    TerminateProcess(process.hProcess, code);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

HANDLE InheritableFile(const std::wstring& path) {
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, 0, nullptr);
}

// Output and errors redirected to files.
TRun RunRedirected(const std::wstring& arguments) {
  const std::wstring folder = ScratchFolder();
  const std::wstring outPath = folder + L"\\out.txt", errPath = folder + L"\\err.txt";
  HANDLE out = InheritableFile(outPath), err = InheritableFile(errPath);
  TRun run;
  run.ExitCode = RunWith(arguments, out, err);
  CloseHandle(out);
  CloseHandle(err);
  run.Out = ReadFileBytes(outPath);
  run.Err = ReadFileBytes(errPath);
  return run;
}

// The lines a console screen buffer shows, blanks at their ends removed.
std::vector<std::wstring> ScreenLines(HANDLE buffer) {
  std::vector<std::wstring> lines;
  for (SHORT row = 0; row < kConsoleRows; ++row) {
    std::wstring line(kConsoleWidth, L' ');
    DWORD got = 0;
    ReadConsoleOutputCharacterW(buffer, &line[0], kConsoleWidth, COORD{0, row}, &got);
    line.resize(got);
    line.erase(line.find_last_not_of(L' ') + 1);
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The text split at CR LF, as a console shows it.
std::vector<std::wstring> TextLines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(L"\r\n", start)) != std::wstring::npos; start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  for (std::wstring& line : lines) line.erase(line.find_last_not_of(L' ') + 1);
  return lines;
}

// A script with Cyrillic, an en dash (a character of code page 1251 beyond the letters) and
// both placeholders.
const char kScript[] =
    "Status=TAGStatus+\" \"+TAGArtist\r\n"
    "Status2=TAGArtist+\" – \"+TAGTitle+\" (%Status2)\"\r\n"
    "Tray=TAGTitle+\"\\n\"+TAGArtist\r\n";

// The user's long status holds a note sign, which code page 1251 lacks.
const wchar_t kArguments[] =
    L"--tag Artist=Кино --tag \"Title=Группа крови\" --status \"Слушаю: Кино и немцы\" "
    L"--status2 \"дома ♫\" ";

// What the tester writes for that script and those arguments, in code page 1251.
const char kExpected[] =
    "ошибок синтаксиса не найдено (хотя это не означает что их нет :( )\r\n"
    "\r\n"
    "=== Status2 ===\r\nКино – Группа крови (%Status2)\r\n"
    "=== Status ===\r\n%Status Кино\r\n"
    "===  Tray  ===\r\nГруппа крови\r\nКино\r\n"
    "\r\n"
    "=== QIP Status (at most 20 characters) ===\r\nСлушаю: Кино и немц…\r\n"
    "=== QIP Status2 ===\r\nКино – Группа крови (дома ?)\r\n"
    "R&Q gets Status and Status2 as they stand above.\r\n"
    "=== Tray balloon title (at most 63 characters) ===\r\nГруппа крови\r\n"
    "=== Tray balloon text (at most 255 characters) ===\r\nКино\r\n";

class CliTester : public ::testing::Test {
 protected:
  void SetUp() override {
    scriptPath_ = ScratchFolder() + L"\\мой скрипт.tps";
    WriteFileBytes(scriptPath_, kScript);
  }
  std::wstring ScriptArgument() const { return L"\"" + scriptPath_ + L"\""; }
  std::wstring scriptPath_;
};

TEST_F(CliTester, RedirectedOutputIsTheCodePageAskedFor) {
  struct TCase {
    const wchar_t* Option;
    std::string Expected;
  } cases[] = {
      {L"", kExpected},
      // Windows' own table, not the tester's, says what UTF-8 the bytes are.
      {L"--utf8 ", Narrow(Wide(kExpected, 1251), CP_UTF8)},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(Narrow(test.Option, CP_UTF8));
    // The same script saved as UTF-8 gives the same results: the script is read by its
    // bytes, as the plug-in reads it, while --utf8 asks for the output in UTF-8.
    if (*test.Option) WriteFileBytes(scriptPath_, Narrow(Wide(kScript, 1251), CP_UTF8));
    TRun run = RunRedirected(test.Option + std::wstring(kArguments) + ScriptArgument());
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(run.Out, test.Expected);
  }
}

TEST_F(CliTester, CyrillicInAWrongArgumentIsToldInTheCodePage) {
  TRun run = RunRedirected(L"--tag Исполнитель=Кино " + ScriptArgument());
  EXPECT_EQ(run.ExitCode, 2u);
  EXPECT_EQ(run.Err, "tunepost-script: --tag: no tag named 'Исполнитель'\n");
  EXPECT_EQ(run.Out, "");
}

// A Russian Windows console shows code page 866: bytes of code page 1251 would come out as
// other letters there, characters written as characters come out right.
TEST_F(CliTester, ConsoleShowsTheCharactersWhateverItsCodePage) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  SetConsoleOutputCP(866);
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE screen =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CONSOLE_TEXTMODE_BUFFER, nullptr);
  ASSERT_NE(screen, INVALID_HANDLE_VALUE);
  SetConsoleScreenBufferSize(screen, COORD{kConsoleWidth, kConsoleRows});
  const DWORD code = RunWith(kArguments + ScriptArgument(), screen, screen);
  const std::vector<std::wstring> shown = ScreenLines(screen);
  CloseHandle(screen);
  FreeConsole();
  EXPECT_EQ(code, 0u);
  const std::vector<std::wstring> expected = TextLines(Wide(kExpected, 1251));
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(Narrow(shown[i], CP_UTF8), Narrow(expected[i], CP_UTF8)) << "line " << i + 1;
  }
}

}  // namespace
