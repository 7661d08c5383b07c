// Fuzz target: the native reader and writer of INI files. The input is a section name, a
// key and a value, each ended by byte 1, then the bytes of the file. Every name the file
// holds is read (whole and cut to a small buffer); then the key is written and must read
// back as written, every other key must read as before, and writing it again must leave
// the file as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_input.h"
#include "settings/profile.h"
#include "support/file.h"

namespace {

// Enough for any value of the files the target makes (they are at most a few kilobytes).
constexpr size_t kWholeBuffer = 1 << 16;
// Names probed per file: enough for the seeds' sections and keys, few enough to stay fast.
constexpr size_t kMaxSections = 4;
constexpr size_t kMaxKeys = 6;

const char kFallback[] = "fallback";

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The section names and keys that stand in the file's lines, roughly as the reader sees
// them; any name will do for a probe.
void NamesOf(const std::string& file, std::vector<std::string>& sections,
             std::vector<std::string>& keys) {
  size_t from = 0;
  while (from < file.size()) {
    size_t end = file.find('\n', from);
    if (end == std::string::npos) end = file.size();
    const std::string line = Trimmed(file.substr(from, end - from));
    from = end + 1;
    if (!line.empty() && line[0] == '[') {
      if (sections.size() < kMaxSections)
        sections.push_back(Trimmed(line.substr(1, line.find(']') - 1)));
    } else if (line.find('=') != std::string::npos && keys.size() < kMaxKeys) {
      keys.push_back(Trimmed(line.substr(0, line.find('='))));
    }
  }
}

struct Probe {
  std::string section, key, value;
  bool present;
};

std::vector<Probe> ReadAll(const std::vector<std::string>& sections,
                           const std::vector<std::string>& keys, const std::string& path,
                           size_t smallBuffer) {
  std::vector<Probe> probes;
  for (const std::string& section : sections) {
    for (const std::string& key : keys) {
      Probe probe{section, key, ProfileString(section, key, kFallback, kWholeBuffer, path),
                  ProfileHasKey(section, key, path)};
      const std::string where = "[" + fuzzing::Shown(section) + "] " + fuzzing::Shown(key) + " = " +
                                fuzzing::Shown(probe.value);
      if (probe.value.find('\0') != std::string::npos)
        fuzzing::PropertyBroken("a value holds a NUL", where);
      if (!probe.present && probe.value != kFallback) {
        fuzzing::PropertyBroken("an absent key did not give the fallback", where);
      }
      const std::string cut = ProfileString(section, key, kFallback, smallBuffer, path);
      if (cut != probe.value.substr(0, smallBuffer - 1)) {
        fuzzing::PropertyBroken(
            "a small buffer did not get the value's start",
            where + " / cut to " + std::to_string(smallBuffer) + ": " + fuzzing::Shown(cut));
      }
      probes.push_back(std::move(probe));
    }
  }
  return probes;
}

// Names and values the settings file writes: one line each, no blanks or quotes at their
// ends (those the reader drops), no "=" in a key, no bracket that would end a section name.
bool Writable(const std::string& section, const std::string& key, const std::string& value) {
  auto oneLine = [](const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
  };
  if (!oneLine(section) || !oneLine(key) || !oneLine(value)) return false;
  if (section.empty() || Trimmed(section) != section || section.find(']') != std::string::npos)
    return false;
  if (key.empty() || Trimmed(key) != key || key.find('=') != std::string::npos || key[0] == '[')
    return false;
  if (Trimmed(value) != value) return false;
  const bool quoted =
      value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0];
  return !quoted;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::ScratchFolder folder;
  static const std::string path = folder.File("settings.ini");
  std::string file;
  const std::vector<std::string> fields = fuzzing::TakeFields(data, size, 3, file);
  const std::string &section = fields[0], &key = fields[1], &value = fields[2];
  if (!WriteFileBytes(path, file.data(), static_cast<uint32_t>(file.size()), false)) {
    fuzzing::PropertyBroken("cannot write the scratch file", path);
  }
  std::vector<std::string> sections{section}, keys{key};
  NamesOf(file, sections, keys);
  const size_t smallBuffer = 1 + size % 8;
  const std::vector<Probe> before = ReadAll(sections, keys, path, smallBuffer);
  if (!Writable(section, key, value)) return 0;

  const std::string report = "[" + fuzzing::Shown(section) + "] " + fuzzing::Shown(key) + " = " +
                             fuzzing::Shown(value) + "\nfile: " + fuzzing::Shown(file);
  if (!WriteProfileText(section, key, value, path))
    fuzzing::PropertyBroken("the write failed", report);
  if (ProfileString(section, key, kFallback, kWholeBuffer, path) != value ||
      !ProfileHasKey(section, key, path)) {
    fuzzing::PropertyBroken("the key does not read back as written", report);
  }
  const std::vector<Probe> after = ReadAll(sections, keys, path, smallBuffer);
  for (size_t i = 0; i < before.size(); ++i) {
    if (SameText(before[i].section, section) && SameText(before[i].key, key)) continue;
    if (after[i].value != before[i].value || after[i].present != before[i].present) {
      fuzzing::PropertyBroken("another key changed", report + "\nkey [" +
                                                         fuzzing::Shown(before[i].section) + "] " +
                                                         fuzzing::Shown(before[i].key) + ": " +
                                                         fuzzing::Shown(before[i].value) + " -> " +
                                                         fuzzing::Shown(after[i].value));
    }
  }
  const std::string once = ReadFileText(path);
  if (!WriteProfileText(section, key, value, path) || ReadFileText(path) != once) {
    fuzzing::PropertyBroken("writing the same value again changed the file", report);
  }
  return 0;
}
