// The extended status's texts and their profile file.
#include "xstatus_profile.h"

#include <windows.h>

#include <cstdlib>

#include "client_core.h"
#include "log_text.h"

namespace rnq {
namespace {

void ParseLine(const std::string& line, XStatus& status) {
  long number = 0;
  if (line.compare(0, 8, "current=") == 0) {
    if (standin::ParseNumber(line.substr(8), number) && IsPicture(number))
      status.current = static_cast<int>(number);
    return;
  }
  const std::string::size_type first = line.find('\t');
  const std::string::size_type second =
      first == std::string::npos ? first : line.find('\t', first + 1);
  std::string shortText, longText;
  if (second == std::string::npos || !standin::ParseNumber(line.substr(0, first), number) ||
      !IsPicture(number) ||
      !standin::DecodeTyped(line.substr(first + 1, second - first - 1), shortText) ||
      !standin::DecodeTyped(line.substr(second + 1), longText))
    return;
  status.shortText[number] = CutTo(shortText, kShortLimit);
  status.longText[number] = CutTo(longText, kLongLimit);
}

}  // namespace

bool IsPicture(long picture) {
  return picture >= 0 && picture < kPictures;
}

std::string CutTo(const std::string& text, std::size_t limit) {
  return text.size() > limit ? text.substr(0, limit) : text;
}

std::string ProfileText(const XStatus& status) {
  std::string text = "current=" + std::to_string(status.current) + "\r\n";
  for (int picture = 0; picture < kPictures; ++picture) {
    if (status.shortText[picture].empty() && status.longText[picture].empty()) continue;
    text += std::to_string(picture) + "\t" + standin::EscapedText(status.shortText[picture]) +
            "\t" + standin::EscapedText(status.longText[picture]) + "\r\n";
  }
  return text;
}

XStatus ParseProfile(const std::string& text) {
  XStatus status;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ParseLine(line, status);
    start = end + 1;
  }
  return status;
}

bool WriteProfile(const std::string& path, const XStatus& status) {
  const std::string fresh = path + ".new";
  const std::string text = ProfileText(status);
  HANDLE file = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool wrote =
      WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size() && FlushFileBuffers(file);
  CloseHandle(file);
  return wrote && MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

bool ReadProfile(const std::string& path, XStatus& status) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string text;
  char buffer[4096];
  DWORD count = 0;
  while (ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0)
    text.append(buffer, count);
  CloseHandle(file);
  status = ParseProfile(text);
  return true;
}

}  // namespace rnq
