// tunepost-script: runs a formatting script the way the configuration dialog's Test
// button does, with the track's tag values given on the command line, prints the text the
// Test message box would show (each diagnostic with its script line), and then what each
// client will really get of the three results. The script file is read as the plug-in reads
// it, so that a script the tester accepts is the script the plug-in runs.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>
#endif

#include "messenger/client_preview.h"
#include "script/encoding.h"
#include "script/messages.h"
#include "script/script_cycle.h"
#include "script/test_report.h"
#include "settings/notices.h"
#include "settings/script_file_format.h"

namespace {

constexpr int kExitClean = 0;
constexpr int kExitDiagnostics = 1;
constexpr int kExitUsage = 2;

const char kHelp[] =
    "Usage: tunepost-script [--tag NAME=VALUE]... [--tags FILE] [--status TEXT]\n"
    "                       [--status2 TEXT] [--utf8] [--lang en|ru]\n"
    "                       (SCRIPT | --default-script)\n"
    "\n"
    "Runs a Tunepost formatting script as the plug-in's Test button does and prints\n"
    "what its message box would show: the diagnostics, each after the number of the\n"
    "script line it comes from (counted from 1, as an editor shows the lines), or the\n"
    "no-error line; then the results Status2, Status and Tray. Then what the clients\n"
    "will get of them: QIP's short text with %Status2 and %Status filled from\n"
    "--status2 and --status and cut to 20 characters (19 and an ellipsis), QIP's long\n"
    "text filled the same way, and the tray balloon's title (the first line of Tray,\n"
    "at most 63 characters) and text (the rest, at most 255; without it no balloon\n"
    "opens). R&Q gets Status and Status2 as they stand: it fills no placeholder and\n"
    "cuts nothing.\n"
    "\n"
    "  SCRIPT            the script file to run\n"
    "  --default-script  run the plug-in's built-in default script instead\n"
    "  --tag NAME=VALUE  the value of the tag NAME, seen by the script as TAGNAME;\n"
    "                    NAME is a row of the track table, letter case ignored:\n"
    "                    Artist Title Album Track Year Genre Comment Copy File\n"
    "                    PlayState ListPos Lenght Bitrate SysTime Status2 Status\n"
    "                    Samplerate Channels Dir1 Dir2 Path\n"
    "  --tags FILE       NAME=VALUE lines, one tag a line (empty lines are skipped)\n"
    "  --status TEXT     your own short status in QIP, which fills %Status there\n"
    "  --status2 TEXT    your own long status in QIP, which fills %Status2 there\n"
    "                    (both empty when not given)\n"
    "  --utf8            tag files and redirected output are UTF-8 (default: code\n"
    "                    page 1251, like the plug-in's own files); outside Windows\n"
    "                    the arguments too\n"
    "  --lang en|ru      the language of the diagnostics, the no-error line, the\n"
    "                    \"line N:\" before each diagnostic and the count of\n"
    "                    replaced characters: English, or Russian (the default),\n"
    "                    as the plug-in speaks with English or Russian in use\n"
    "  --help            this text\n"
    "\n"
    "The script file is read as the plug-in reads it, whatever --utf8 says: UTF-8 or\n"
    "UTF-16 LE by its byte order mark; without a mark UTF-8 when its bytes above 127\n"
    "are UTF-8 throughout, else code page 1251; up to a NUL byte. Characters code\n"
    "page 1251 lacks become \"?\", and their number follows the results, as in the\n"
    "Test message box.\n"
    "\n"
    "Tags given neither way are empty, except Status and Status2, which hold \"%Status\"\n"
    "and \"%Status2\" as the player side gives them. Later values replace earlier ones.\n"
    "In a Windows console the output shows in the console's own characters, whatever\n"
    "its code page; redirected to a file or a pipe, it is written in the code page\n"
    "asked for.\n"
    "\n"
    "Exit status: 0 no diagnostic, 1 diagnostics were collected, 2 usage error or a\n"
    "file that cannot be read.\n";

// How the system names a file that an argument gives: on Windows the argument's own
// characters, whatever the code page can spell; elsewhere its bytes.
#ifdef _WIN32
using TFileName = std::wstring;
// Arguments come from the wide command line and are turned into the engine's code page.
constexpr bool kArgumentsInCodePage = true;
#else
using TFileName = std::string;
// Arguments are the bytes the shell passed; with --utf8 they are taken as UTF-8.
constexpr bool kArgumentsInCodePage = false;
#endif

struct TArgument {
  Text Value;  // code page 1251 on Windows; the bytes as given elsewhere
  TFileName File;
};

struct TTagSource {
  bool IsFile = false;
  TArgument Argument;  // NAME=VALUE, or the tag file
};

struct TOptions {
  std::vector<Text> Tags = std::vector<Text>(kTagCount);
  bool Utf8 = false;
  MessageLanguage Language = MessageLanguage::kRussian;
  bool DefaultScript = false;
  bool Help = false;
  bool HasScript = false;
  TArgument Script;
  std::vector<TTagSource> TagSources;  // in command-line order, so later ones win
  TStatus OwnStatus;
};

// A usage problem, told on one line of standard error.
struct TUsageError {
  Text Message;
};

bool ReadFile(const TFileName& name, Text& content) {
#ifdef _WIN32
  FILE* file = _wfopen(name.c_str(), L"rb");
#else
  FILE* file = std::fopen(name.c_str(), "rb");
#endif
  if (!file) return false;
  content.clear();
  char buffer[4096];
  size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) content.append(buffer, got);
  const bool read = std::ferror(file) == 0;
  std::fclose(file);
  return read;
}

// A text of the command line as the engine reads it.
Text ArgumentText(const TOptions& options, const Text& value) {
  return options.Utf8 && !kArgumentsInCodePage ? Utf8ToCp1251(value) : value;
}

// A text of a file as the engine reads it.
Text FileText(const TOptions& options, const Text& bytes) {
  return options.Utf8 ? Utf8ToCp1251(bytes) : bytes;
}

Text StripByteOrderMark(const Text& text) {
  return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
}

// assignment is NAME=VALUE; the value is already in the engine's code page.
void SetTag(TOptions& options, const Text& assignment, const Text& where) {
  size_t equals = assignment.find('=');
  int32_t row = equals == Text::npos ? -1 : TagIndex(assignment.substr(0, equals));
  if (equals == Text::npos)
    throw TUsageError{where + ": expected NAME=VALUE, got '" + assignment + "'"};
  if (row < 0) throw TUsageError{where + ": no tag named '" + assignment.substr(0, equals) + "'"};
  options.Tags[row] = assignment.substr(equals + 1);
}

void ReadTagFile(TOptions& options, const TArgument& file) {
  Text content;
  if (!ReadFile(file.File, content)) throw TUsageError{"cannot read tag file '" + file.Value + "'"};
  std::istringstream lines(StripByteOrderMark(content));
  Text line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty())
      SetTag(options, FileText(options, line), file.Value + ":" + std::to_string(number));
  }
}

// The plug-in's two languages of its own texts, as the tester's command line names them.
MessageLanguage LanguageNamed(const Text& name) {
  if (name == "en") return MessageLanguage::kEnglish;
  if (name == "ru") return MessageLanguage::kRussian;
  throw TUsageError{"--lang takes en or ru, got '" + name + "'"};
}

const TArgument& NextArgument(const std::vector<TArgument>& arguments, size_t& i) {
  if (i + 1 >= arguments.size()) throw TUsageError{arguments[i].Value + " needs a value"};
  return arguments[++i];
}

void ReadArgument(TOptions& options, const std::vector<TArgument>& arguments, size_t& i) {
  const Text& argument = arguments[i].Value;
  if (argument == "--help" || argument == "-h")
    options.Help = true;
  else if (argument == "--utf8")
    options.Utf8 = true;
  else if (argument == "--default-script")
    options.DefaultScript = true;
  else if (argument == "--lang")
    options.Language = LanguageNamed(NextArgument(arguments, i).Value);
  else if (argument == "--tag")
    options.TagSources.push_back({false, NextArgument(arguments, i)});
  else if (argument == "--tags")
    options.TagSources.push_back({true, NextArgument(arguments, i)});
  else if (argument == "--status")
    options.OwnStatus.Status = NextArgument(arguments, i).Value;
  else if (argument == "--status2")
    options.OwnStatus.Status2 = NextArgument(arguments, i).Value;
  else if (argument.rfind("--", 0) == 0)
    throw TUsageError{"unknown option " + argument};
  else if (options.HasScript)
    throw TUsageError{"more than one script given"};
  else {
    options.Script = arguments[i];
    options.HasScript = true;
  }
}

// Texts are taken after all options are read, so that --utf8 counts wherever it stands.
TOptions ReadOptions(const std::vector<TArgument>& arguments) {
  TOptions options;
  options.Tags[TagIndex("Status")] = "%Status";
  options.Tags[TagIndex("Status2")] = "%Status2";
  for (size_t i = 1; i < arguments.size(); ++i) ReadArgument(options, arguments, i);
  if (options.Help) return options;
  if (options.DefaultScript == options.HasScript) {
    throw TUsageError{"give either a script file or --default-script (see --help)"};
  }
  for (const TTagSource& source : options.TagSources) {
    if (source.IsFile)
      ReadTagFile(options, source.Argument);
    else
      SetTag(options, ArgumentText(options, source.Argument.Value), "--tag");
  }
  options.OwnStatus.Status = ArgumentText(options, options.OwnStatus.Status);
  options.OwnStatus.Status2 = ArgumentText(options, options.OwnStatus.Status2);
  return options;
}

// The script as the plug-in would run it: the file goes through the plug-in's own decoding,
// so a file the plug-in reads differently from what the user meant shows it here too.
DecodedScript LoadScript(const TOptions& options) {
  DecodedScript script;
  if (options.DefaultScript) {
    script.text = DefaultScript();
    return script;
  }
  Text bytes;
  if (!ReadFile(options.Script.File, bytes)) {
    throw TUsageError{"cannot read script '" + options.Script.Value + "'"};
  }
  return DecodeScriptFile(bytes);
}

const char kCrLf[] = "\r\n";

Text Section(const Text& heading, const Text& content) {
  return "=== " + heading + " ===" + kCrLf + content + kCrLf;
}

// The Test message box's last paragraph: how many characters of the file became "?".
Text UnmappedNote(const DecodedScript& script) {
  if (script.unmapped == 0) return Text();
  return Text(kCrLf) + kCrLf + NoticeText(Notice::ScriptUnmapped, std::to_string(script.unmapped));
}

// What the clients get of the results, after the message box's text.
Text ClientsText(const TTestReport& report, const TStatus& ownStatus) {
  const TClientPreview preview =
      PreviewClients(report.Status, report.Status2, report.Tray, ownStatus);
  Text text = kCrLf;
  text += Section("QIP Status (at most 20 characters)", preview.QipStatus);
  text += Section("QIP Status2", preview.QipStatus2);
  text += "R&Q gets Status and Status2 as they stand above." + Text(kCrLf);
  if (preview.Balloon.Body.empty()) {
    text += Section("Tray balloon", "none: Tray has nothing after its first line");
  } else {
    text += Section("Tray balloon title (at most 63 characters)", preview.Balloon.Title);
    text += Section("Tray balloon text (at most 255 characters)", preview.Balloon.Body);
  }
  return text;
}

// ---- output ----

#ifdef _WIN32
// Older consoles refuse long writes; the text goes out in pieces of this many characters.
constexpr size_t kConsoleChunk = 8192;

std::wstring WideFromUtf8(const Text& text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), size, &wide[0], length);
  return wide;
}

Text Utf8FromWide(const wchar_t* wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return Text();
  Text text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], length, nullptr, nullptr);
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

// Writes to a console in its own characters; false when the handle is no console, or when
// the console took none of them (the bytes are then worth a try).
bool WriteToConsole(DWORD which, const Text& text) {
  HANDLE handle = GetStdHandle(which);
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || !handle || !GetConsoleMode(handle, &mode)) return false;
  const std::wstring wide = WideFromUtf8(Cp1251ToUtf8(text));
  for (size_t at = 0; at < wide.size(); at += kConsoleChunk) {
    const size_t count = wide.size() - at < kConsoleChunk ? wide.size() - at : kConsoleChunk;
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(count), &written, nullptr)) {
      return at > 0;
    }
  }
  return true;
}

// The arguments as the user typed them, whatever the code page: cmd.exe and PowerShell
// pass Cyrillic the ANSI code page may lack, and only the wide command line keeps it.
std::vector<TArgument> CommandLineArguments(int, char**) {
  int count = 0;
  struct TLocalArray {
    LPWSTR* Items;
    ~TLocalArray() { LocalFree(Items); }
  } wide{CommandLineToArgvW(GetCommandLineW(), &count)};
  if (!wide.Items) throw TUsageError{"cannot read the command line"};
  std::vector<TArgument> arguments;
  for (int i = 0; i < count; ++i) {
    arguments.push_back({Utf8ToCp1251(Utf8FromWide(wide.Items[i])), wide.Items[i]});
  }
  return arguments;
}
#else
std::vector<TArgument> CommandLineArguments(int argc, char** argv) {
  std::vector<TArgument> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back({argv[i], argv[i]});
  return arguments;
}
#endif

void WriteBytes(FILE* stream, const Text& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

// A text of the engine's code page to standard output: a console gets its characters,
// anything else the bytes of the code page asked for.
void PrintResult(const Text& text, bool utf8) {
#ifdef _WIN32
  if (WriteToConsole(STD_OUTPUT_HANDLE, text)) return;
#endif
  WriteBytes(stdout, utf8 ? Cp1251ToUtf8(text) : text);
}

// A message to standard error. On Windows its texts are in the engine's code page like the
// results; elsewhere they hold the arguments' bytes as given.
void PrintError(const Text& text, bool utf8) {
#ifdef _WIN32
  if (WriteToConsole(STD_ERROR_HANDLE, text)) return;
  WriteBytes(stderr, utf8 ? Cp1251ToUtf8(text) : text);
#else
  (void)utf8;
  WriteBytes(stderr, text);
#endif
}

bool AsksForUtf8(const std::vector<TArgument>& arguments) {
  for (const TArgument& argument : arguments) {
    if (argument.Value == "--utf8") return true;
  }
  return false;
}

int Run(const std::vector<TArgument>& arguments) {
  const TOptions options = ReadOptions(arguments);
  if (options.Help) {
    PrintResult(kHelp, options.Utf8);
    return kExitClean;
  }
  // The engine's diagnostics and the notice read the language when they are made.
  SetMessageLanguage(options.Language);
  const DecodedScript script = LoadScript(options);
  const TTestReport report = BuildTestReport(options.Tags, script.text);
  PrintResult(ReportWithLines(report) + UnmappedNote(script) + kCrLf +
                  ClientsText(report, options.OwnStatus),
              options.Utf8);
  return report.DiagnosticCount == 0 ? kExitClean : kExitDiagnostics;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  // The message's own CR LF pairs go out as they are.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  bool utf8 = false;
  try {
    const std::vector<TArgument> arguments = CommandLineArguments(argc, argv);
    utf8 = AsksForUtf8(arguments);
    return Run(arguments);
  } catch (const TUsageError& error) {
    PrintError("tunepost-script: " + error.Message + "\n", utf8);
    return kExitUsage;
  } catch (const std::exception& error) {
    PrintError(Text("tunepost-script: ") + error.what() + "\n", utf8);
    return kExitUsage;
  }
}
