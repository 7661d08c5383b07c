// A test plug-in for the stand-in R&Q. It writes what it receives to <its name>.log beside
// itself and takes its orders from <its name>.ini there:
//   [plugin]   name=TEXT (its display name), unload=1 (answer 04 to PE_INITIALIZE),
//              ask=N (after a set, PG_XSTATUS is asked for picture N too)
//   [initialize] [connected] [quit] [finalize]   picture=N short=TEXT long=TEXT: sets the
//              extended status through the callback at that event, then asks it back;
//              read=1: only asks; copy=1: sets back what PG_STATUS answered, then asks
//   [sending]  short=TEXT long=TEXT: replaces what goes out at PE_XSTATUSMSG_SENDING
// The short text that event brings is UTF-8 encoded twice, the long one once: the log shows
// both decoded, with utf8=0 when either is not encoded so.
//   [thread]   at=connected: calls the callback from a thread of its own at that event
// Texts in the ini and the log are code page 1251 with %XX for control bytes, '"' and '%'.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "log_text.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Callback = void*(__stdcall*)(void*);

Callback g_callback = nullptr;
std::string g_base;  // the DLL's path without ".dll"
// One answer buffer per kind of answer: R&Q copies it at once, but calls nest.
Bytes g_initializeAnswer, g_sendingAnswer;

std::string Quote(const std::string& text) {
  return "\"" + standin::EscapedText(text) + "\"";
}

std::string Decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned value = 0;
    if (text[i] == '%' && i + 2 < text.size() &&
        std::sscanf(text.c_str() + i + 1, "%2x", &value) == 1) {
      out += static_cast<char>(value);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void Log(const std::string& line) {
  standin::AppendLine(g_base + ".log", line);
}

bool HasKey(const char* section, const char* key) {
  char value[8] = {};
  GetPrivateProfileStringA(section, key, "\x01", value, sizeof value, (g_base + ".ini").c_str());
  return value[0] != '\x01';
}

std::string Ini(const char* section, const char* key) {
  char value[2048] = {};
  GetPrivateProfileStringA(section, key, "", value, sizeof value, (g_base + ".ini").c_str());
  return Decode(value);
}

std::string Utf8ToAnsi(const std::string& utf8, bool& valid) {
  valid = true;
  if (utf8.empty()) return utf8;
  const int size = static_cast<int>(utf8.size());
  const int count =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (count <= 0) {
    valid = false;
    return utf8;
  }
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &wide[0], count);
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), count, &out[0], bytes, nullptr, nullptr);
  return out;
}

// R&Q encodes the short text of PE_XSTATUSMSG_SENDING twice: the first encoding's bytes
// come as characters U+0000..U+00FF. Anything else is not what R&Q sends.
std::string Utf8Once(const std::string& twice, bool& valid) {
  valid = true;
  if (twice.empty()) return twice;
  const int size = static_cast<int>(twice.size());
  const int count =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, twice.data(), size, nullptr, 0);
  if (count <= 0) {
    valid = false;
    return twice;
  }
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, twice.data(), size, &wide[0], count);
  std::string once;
  for (wchar_t c : wide) {
    if (c > 0xFF) valid = false;
    once += static_cast<char>(c);
  }
  return once;
}

std::string AnsiToUtf8(const std::string& ansi) {
  if (ansi.empty()) return ansi;
  const int size = static_cast<int>(ansi.size());
  const int count = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, &wide[0], count);
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), count, &out[0], bytes, nullptr, nullptr);
  return out;
}

// ---- the framing, read and written by hand ----

void PutInt(Bytes& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutString(Bytes& bytes, const std::string& text) {
  PutInt(bytes, static_cast<std::uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

// A message: its length in front of the body.
Bytes Framed(const Bytes& body) {
  Bytes message;
  PutInt(message, static_cast<std::uint32_t>(body.size()));
  message.insert(message.end(), body.begin(), body.end());
  return message;
}

struct Reader {
  const std::uint8_t* at;
  std::size_t left;
  bool ok = true;

  explicit Reader(const void* message) {
    const auto* bytes = static_cast<const std::uint8_t*>(message);
    at = bytes + 4;
    left = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::size_t>(bytes[3]) << 24;
  }
  std::uint8_t Byte() {
    if (left < 1) return ok = false, 0;
    --left;
    return *at++;
  }
  std::uint32_t Int() {
    if (left < 4) return ok = false, 0;
    const std::uint32_t value =
        at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
    at += 4;
    left -= 4;
    return value;
  }
  std::string String() {
    const std::uint32_t count = Int();
    if (!ok || count > left) return ok = false, std::string();
    std::string text(reinterpret_cast<const char*>(at), count);
    at += count;
    left -= count;
    return text;
  }
};

std::string Hex(std::uint8_t byte) {
  char text[3];
  std::snprintf(text, sizeof text, "%02X", byte);
  return text;
}

// Calls R&Q and logs the answer: its kind, then what follows as the request expects.
void Ask(const char* what, const Bytes& body) {
  const Bytes message = Framed(body);
  Bytes copy = message;
  void* answer = g_callback(copy.data());
  if (!answer) {
    Log(std::string(what) + " answer=none");
    return;
  }
  Reader reader(answer);
  const std::uint8_t kind = reader.Byte();
  std::string line = std::string(what) + " answer=" + Hex(kind);
  if (kind == 0x07) line += " error=" + Hex(reader.Byte());
  if (kind == 0x02 && body[1] == 0x6E) {
    line += " status=" + std::to_string(reader.Byte());
    line += " visibility=" + std::to_string(reader.Byte());
    line += " picture=" + std::to_string(reader.Byte());
    line += " short=" + Quote(reader.String());
    line += " long=" + Quote(reader.String());
  } else if (kind == 0x02 && body[1] == 0x6F) {
    line += " picture=" + std::to_string(reader.Byte());
    line += " short=" + Quote(reader.String());
    line += " long=" + Quote(reader.String());
  } else if (kind == 0x02 && body[1] == 0xD3) {
    line += " build=" + std::to_string(reader.Int());
    double date = 0;
    if (reader.left >= sizeof date) std::memcpy(&date, reader.at, sizeof date);
    line += " date=" + std::to_string(static_cast<long>(date));
  }
  if (!reader.ok) line += " broken=1";
  Log(line);
}

void AskEverything() {
  Ask("status", {0x01, 0x6E});
  Ask("xstatus", {0x01, 0x6F, 0xFF});
  if (HasKey("plugin", "ask"))
    Ask("xstatus-asked",
        {0x01, 0x6F, static_cast<std::uint8_t>(std::atoi(Ini("plugin", "ask").c_str()))});
  Ask("build", {0x01, 0xD3});
}

// PG_STATUS's picture and texts set back as they came, as a plug-in that saves and restores
// the status does.
void CopyBack() {
  Bytes asked = Framed({0x01, 0x6E});
  void* answer = g_callback(asked.data());
  if (!answer) return;
  Reader reader(answer);
  if (reader.Byte() != 0x02) return;
  reader.Byte();
  reader.Byte();
  Bytes body = {0x05, 0xCE, reader.Byte()};
  PutString(body, reader.String());
  PutString(body, reader.String());
  if (!reader.ok) return;
  Ask("copy", body);
}

void SetIfAsked(const char* section) {
  if (Ini(section, "read") == "1") AskEverything();
  if (Ini(section, "copy") == "1") {
    CopyBack();
    AskEverything();
  }
  if (!HasKey(section, "picture")) return;
  Bytes body = {0x05, 0xCE, static_cast<std::uint8_t>(std::atoi(Ini(section, "picture").c_str()))};
  PutString(body, Ini(section, "short"));
  PutString(body, Ini(section, "long"));
  Ask("set", body);
  AskEverything();
}

DWORD WINAPI AskFromThread(void*) {
  Ask("thread-status", {0x01, 0x6E});
  return 0;
}

void ThreadIfAsked(const char* event) {
  if (Ini("thread", "at") != event) return;
  HANDLE thread = CreateThread(nullptr, 0, AskFromThread, nullptr, 0, nullptr);
  if (!thread) return;
  WaitForSingleObject(thread, 10000);
  CloseHandle(thread);
}

void* Initialize(Reader& reader) {
  const std::uint32_t callback = reader.Int();
  const std::uint32_t version = reader.Int();
  const std::string folder = reader.String();
  const std::string accountFolder = reader.String();
  const std::uint32_t account = reader.Int();
  g_callback = reinterpret_cast<Callback>(static_cast<std::uintptr_t>(callback));
  Log("initialize version=" + std::to_string(version) + " rnq=" + Quote(folder) +
      " account-folder=" + Quote(accountFolder) + " account=" + std::to_string(account) +
      " exact=" + (reader.ok && reader.left == 0 ? "1" : "0"));
  if (Ini("plugin", "unload") == "1") {
    g_initializeAnswer = Framed({0x04});
    return g_initializeAnswer.data();
  }
  SetIfAsked("initialize");
  Bytes body = {0x02};
  PutString(body, HasKey("plugin", "name") ? Ini("plugin", "name") : "Test plugin");
  g_initializeAnswer = Framed(body);
  return g_initializeAnswer.data();
}

void* Sending(Reader& reader) {
  const std::uint32_t account = reader.Int();
  const int picture = reader.Byte();
  bool twiceValid = true, shortValid = true, longValid = true;
  const std::string shortText = Utf8ToAnsi(Utf8Once(reader.String(), twiceValid), shortValid);
  const std::string longText = Utf8ToAnsi(reader.String(), longValid);
  Log("sending account=" + std::to_string(account) + " picture=" + std::to_string(picture) +
      " short=" + Quote(shortText) + " long=" + Quote(longText) +
      " utf8=" + (twiceValid && shortValid && longValid ? "1" : "0") +
      " exact=" + (reader.ok && reader.left == 0 ? "1" : "0"));
  if (!HasKey("sending", "short")) return nullptr;
  Bytes body = {0x02};
  PutString(body, AnsiToUtf8(Ini("sending", "short")));
  PutString(body, AnsiToUtf8(Ini("sending", "long")));
  g_sendingAnswer = Framed(body);
  return g_sendingAnswer.data();
}

const char* EventName(std::uint8_t code) {
  switch (code) {
    case 0x01:
      return "PE_INITIALIZE";
    case 0x02:
      return "PE_FINALIZE";
    case 0x04:
      return "PE_CONNECTED";
    case 0x05:
      return "PE_DISCONNECTED";
    case 0xDF:
      return "PE_XSTATUSMSG_SENDING";
    case 0xFF:
      return "PE_QUIT";
    default:
      return "other";
  }
}

void* Handle(void* message) {
  Reader reader(message);
  const std::uint8_t kind = reader.Byte();
  const std::uint8_t code = reader.Byte();
  if (kind != 0x03) {
    Log("message kind=" + Hex(kind) + " code=" + Hex(code));
    return nullptr;
  }
  Log(std::string("event name=") + EventName(code));
  switch (code) {
    case 0x01:
      return Initialize(reader);
    case 0xDF:
      return Sending(reader);
    case 0x04:
      SetIfAsked("connected");
      ThreadIfAsked("connected");
      return nullptr;
    case 0xFF:
      SetIfAsked("quit");
      return nullptr;
    case 0x02:
      SetIfAsked("finalize");
      return nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

extern "C" void* __stdcall pluginFun(void* message) {
  try {
    return message ? Handle(message) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH * 2] = {};
    const DWORD length = GetModuleFileNameA(instance, path, sizeof path);
    g_base.assign(path, length);
    const std::string::size_type dot = g_base.find_last_of('.');
    if (dot != std::string::npos) g_base.erase(dot);
    Log("attach");
  } else if (reason == DLL_PROCESS_DETACH) {
    Log("detach");
  }
  return TRUE;
}
