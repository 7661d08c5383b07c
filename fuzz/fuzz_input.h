// What the file-reading fuzz targets share: cutting one fuzz input into a few texts and the
// file's bytes, a scratch folder for the file, and a property check that stops the run
// with the input saved.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzing {

// Separates the leading texts of an input; whatever follows the last one is the file.
constexpr char kFieldEnd = '\x01';

// The first `count` texts of the input, each ended by kFieldEnd (missing ones are empty),
// and in `rest` everything after them.
inline std::vector<std::string> TakeFields(const uint8_t* data, size_t size, size_t count,
                                           std::string& rest) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> fields;
  size_t from = 0;
  while (fields.size() < count) {
    size_t end = input.find(kFieldEnd, from);
    if (end == std::string::npos) {
      fields.push_back(input.substr(from));
      from = input.size();
      continue;
    }
    fields.push_back(input.substr(from, end - from));
    from = end + 1;
  }
  rest = input.substr(from);
  return fields;
}

// A folder of this process for the file under test, removed with it at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tunepost-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = std::string(buffer.data()) + "/";
  }
  ~ScratchFolder() {
    for (const std::string& name : made_) std::remove((path_ + name).c_str());
    rmdir(path_.c_str());
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder with its trailing separator.
  const std::string& Path() const { return path_; }
  // A file name in the folder, remembered for the clean-up.
  std::string File(const std::string& name) {
    made_.push_back(name);
    made_.push_back(name + ".new");
    return path_ + name;
  }

 private:
  std::string path_;
  std::vector<std::string> made_;
};

// Texts in a report: printable bytes as they are, the others as \xNN.
inline std::string Shown(const std::string& text) {
  std::string shown;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      shown += code;
    }
  }
  return shown;
}

[[noreturn]] inline void PropertyBroken(const char* what, const std::string& detail) {
  std::fprintf(stderr, "PROPERTY BROKEN: %s\n%s\n", what, detail.c_str());
  std::abort();
}

}  // namespace fuzzing
