// The user's script file as the plug-in meets it: in the encodings Notepad writes, and held
// open by another program while it is read and written.
#include <gtest/gtest.h>

#include <cstdio>

#include "held_file.h"
#include "script/test_report.h"
#include "settings/profile_text.h"
#include "settings/script_file_format.h"
#include "settings/settings_file.h"
#include "support/file.h"
#include "test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// The explicit size keeps embedded NUL bytes that a bare character pointer would cut off.
Text Bytes(const char* data, size_t size) {
  return Text(data, size);
}

class ScriptFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Creates the scratch folder and the folder above it, and places ModulePath inside it. The
    // ".ini" and ".script" files sit next to ModulePath, and both are removed so each test starts
    // without them.
    Text folder = ScratchPath("script-file");
#ifdef _WIN32
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    ModulePath = folder + "\\gen_tunepost.dll";
#else
    mkdir(ScratchPath("").c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    ModulePath = folder + "/gen_tunepost.dll";
#endif
    std::remove((ModulePath + ".ini").c_str());
    std::remove((ModulePath + ".script").c_str());
    BuildDefaultSettings(DefaultScript());
  }
  void WriteScript(const Text& bytes) {
    ASSERT_TRUE(WriteFileBytes(ModulePath + ".script", bytes.data(),
                               static_cast<uint32_t>(bytes.size()), false));
  }
  Text ScriptBytes() const {
    Text bytes;
    ReadWholeFile(ModulePath + ".script", bytes);
    return bytes;
  }
};

// "Кино" and a line break, in the encodings a script file may come in.
const char kCp1251[] = "Status=\"\xCA\xE8\xED\xEE\"\r\n";
// Each use takes sizeof minus one to leave out the NUL the literal appends.
const char kUtf8[] = "Status=\"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\"\r\n";
const char kUtf8Bom[] = "\xEF\xBB\xBFStatus=\"\xD0\x9A\xD0\xB8\xD0\xBD\xD0\xBE\"\r\n";
const char kUtf16[] =
    "\xFF\xFES\0t\0a\0t\0u\0s\0=\0\"\0\x1A\x04\x38\x04\x3D\x04\x3E\x04\"\0\r\0\n\0";
const char kUtf16Be[] =
    "\xFE\xFF\0S\0t\0a\0t\0u\0s\0=\0\"\x04\x1A\x04\x38\x04\x3D\x04\x3E\0\"\0\r\0\n";

TEST(ScriptFileFormat, EachEncodingIsReadAndWrittenBack) {
  const struct {
    const char* name;
    Text bytes;
    Text text;
    ScriptEncoding encoding;
    // The number of characters read as "?".
    int32_t unmapped;
    // Whether reading stopped at a NUL byte.
    bool cutAtNul;
  } cases[] = {
      {"code page 1251", Bytes(kCp1251, sizeof kCp1251 - 1), kCp1251, ScriptEncoding::Cp1251, 0,
       false},
      {"UTF-8 without its mark", Bytes(kUtf8, sizeof kUtf8 - 1), kCp1251, ScriptEncoding::Utf8, 0,
       false},
      {"UTF-8 with its mark", Bytes(kUtf8Bom, sizeof kUtf8Bom - 1), kCp1251,
       ScriptEncoding::Utf8Bom, 0, false},
      {"UTF-16 LE", Bytes(kUtf16, sizeof kUtf16 - 1), kCp1251, ScriptEncoding::Utf16Le, 0, false},
      {"UTF-16 BE", Bytes(kUtf16Be, sizeof kUtf16Be - 1), kCp1251, ScriptEncoding::Utf16Be, 0,
       false},
      {"UTF-16 BE with a pair and a stray byte",
       Bytes("\xFE\xFF\xD8\x3C\xDF\xB5\0a"
             "z",
             9),
       "?a?", ScriptEncoding::Utf16Be, 2, false},
      {"empty", "", "", ScriptEncoding::Cp1251, 0, false},
      {"only a UTF-8 mark", "\xEF\xBB\xBF", "", ScriptEncoding::Utf8Bom, 0, false},
      {"ASCII", "Status=TAGArtist", "Status=TAGArtist", ScriptEncoding::Cp1251, 0, false},
      // 1251 text that is no valid UTF-8 stays 1251, whatever its first bytes.
      {"1251 beginning like UTF-8", "\xD0\xE0\xE7", "\xD0\xE0\xE7", ScriptEncoding::Cp1251, 0,
       false},
      // Characters 1251 lacks: U+00FC (two bytes), U+4E2D (three), U+1F3B5 (four, a pair in
      // UTF-16).
      {"UTF-8 with foreign letters", "\xC3\xBC\xE4\xB8\xAD\xF0\x9F\x8E\xB5=\xE2\x84\x96",
       "??"
       "?=\xB9",
       ScriptEncoding::Utf8, 3, false},
      {"UTF-16 with a pair and a stray byte",
       Bytes("\xFF\xFE\x3C\xD8\xB5\xDF"
             "a\0z",
             9),
       "?a?", ScriptEncoding::Utf16Le, 2, false},
      {"UTF-8 mark with broken bytes",
       "\xEF\xBB\xBF"
       "a\xFF\xC3",
       "a??", ScriptEncoding::Utf8Bom, 2, false},
      {"1251 with a NUL in the middle", Bytes("ab\0cd", 5), "ab", ScriptEncoding::Cp1251, 0, true},
      // What follows the NUL is not kept and has no say in how the rest is read.
      {"UTF-8 with a NUL and broken bytes after it", Bytes("\xD0\x9A\0\x80", 4), "\xCA",
       ScriptEncoding::Utf8, 0, true},
      {"UTF-16 with a NUL in the middle",
       Bytes("\xFF\xFE"
             "a\0\0\0b\0",
             8),
       "a", ScriptEncoding::Utf16Le, 0, true},
  };
  for (const auto& c : cases) {
    // Whatever the encoding, the expected text is in code page 1251.
    DecodedScript decoded = DecodeScriptFile(c.bytes);
    EXPECT_EQ(decoded.text, c.text) << c.name;
    EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
    EXPECT_EQ(decoded.unmapped, c.unmapped) << c.name;
    EXPECT_EQ(decoded.cutAtNul, c.cutAtNul) << c.name;
    // What was read whole and without "?" goes back byte for byte; the rest reads back as
    // the same text.
    Text encoded = EncodeScriptFile(decoded.text, decoded.encoding);
    if (c.unmapped == 0 && !c.cutAtNul) {
      EXPECT_EQ(encoded, c.bytes) << c.name;
    }
    EXPECT_EQ(DecodeScriptFile(encoded).text, c.text) << c.name;
  }
}

TEST(ScriptFileFormat, EveryCp1251TextGoesThroughEachUnicodeEncodingUnchanged) {
  Text all;
  // Every byte from 1 to 255 but one, with no NUL. Each Unicode encoding must give the same text
  // back, be recognised as itself and leave nothing unmapped.
  for (int c = 1; c < 256; ++c) {
    if (c != 0x98) all += static_cast<char>(c);
  }
  for (ScriptEncoding encoding : {ScriptEncoding::Utf8, ScriptEncoding::Utf8Bom,
                                  ScriptEncoding::Utf16Le, ScriptEncoding::Utf16Be}) {
    DecodedScript decoded = DecodeScriptFile(EncodeScriptFile(all, encoding));
    EXPECT_EQ(decoded.text, all);
    EXPECT_EQ(decoded.encoding, encoding);
    EXPECT_EQ(decoded.unmapped, 0);
  }
}

TEST(ProfileText, SetsKeysAndKeepsEveryOtherLineByteForByte) {
  const struct {
    const char* name;
    Text before;
    Text after;
  } cases[] = {
      {"no file", "", "[S]\r\nA=1\r\nB=2\r\n"},
      {"keys replaced, spelling and other lines kept", "[s]\nx=0\n a = old \n;c\nb=\n[T]\nA=t\n",
       "[s]\nx=0\na=1\n;c\nb=2\n[T]\nA=t\n"},
      {"missing key after the last line that is not blank", "[S]\r\nA=0\r\n\r\n[T]\r\n",
       "[S]\r\nA=1\r\nB=2\r\n\r\n[T]\r\n"},
      {"missing section after a last line without its end", "[T]\nZ=9",
       "[T]\nZ=9\r\n[S]\r\nA=1\r\nB=2\r\n"},
      {"a key of another section is not taken", "[T]\r\nA=t\r\n[S]\r\n",
       "[T]\r\nA=t\r\n[S]\r\nA=1\r\nB=2\r\n"},
  };
  for (const auto& c : cases) {
    // With no file, a new CRLF section is made. "[s]" and " a " match S and A despite case and
    // spaces and are rewritten as "a=1" with the file's own LF. A missing key goes after the
    // section's last non-blank line, and a missing section follows a CRLF added to a final line
    // without one. A key in another section is left alone.
    EXPECT_EQ(WithProfileKeys(c.before, "S", {{"A", "1"}, {"B", "2"}}), c.after) << c.name;
  }
}

// Notepad's "Unicode": UTF-16 with its mark. The keys are set in that encoding, and every
// other character stays, those outside code page 1251 and a pair of surrogates included.
TEST(ProfileText, AUtf16IniStaysUtf16WithEveryCharacter) {
  // Writes the FF FE mark, then each 16-bit unit low byte first, so a surrogate pair becomes two
  // units.
  auto utf16 = [](const std::u16string& text) {
    Text bytes = "\xFF\xFE";
    for (char16_t unit : text) {
      bytes += static_cast<char>(unit & 0xFF);
      bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
  };
  // Out of the checks' own text, which the test framework keeps in the 8-bit code page.
  const Text before = utf16(u"[Other]\r\nName=Zoë \u263A \U0001F3B5\r\n[S]\r\nA=old\r\n");
  const Text after = utf16(u"[Other]\r\nName=Zoë \u263A \U0001F3B5\r\n[S]\r\nA=Дома\r\nB=2\r\n");
  EXPECT_EQ(WithProfileKeys(before, "S", {{"A", "Дома"}, {"B", "2"}}), after);
  const Text added = utf16(u"[T]\r\n[Раздел]\r\nA=1\r\n");
  // A new section with a Cyrillic name is appended in UTF-16 too.
  EXPECT_EQ(WithProfileKeys(utf16(u"[T]\r\n"), "Раздел", {{"A", "1"}}), added);
}

TEST_F(ScriptFile, NotepadsEncodingsAreReadAsTheirTextAndWrittenBackAsTheyWere) {
  const struct {
    const char* name;
    Text bytes;
  } cases[] = {
      {"code page 1251", Bytes(kCp1251, sizeof kCp1251 - 1)},
      {"UTF-8", Bytes(kUtf8, sizeof kUtf8 - 1)},
      {"UTF-8 with its mark", Bytes(kUtf8Bom, sizeof kUtf8Bom - 1)},
      {"UTF-16 LE", Bytes(kUtf16, sizeof kUtf16 - 1)},
      {"UTF-16 BE", Bytes(kUtf16Be, sizeof kUtf16Be - 1)},
  };
  for (const auto& c : cases) {
    WriteScript(c.bytes);
    LoadSettings();
    // Each encoding loads as the same 1251 text, and saving writes the file back byte for byte as
    // it came.
    EXPECT_EQ(CurrentSettings.Script, kCp1251) << c.name;
    ASSERT_TRUE(SaveSettings()) << c.name;
    EXPECT_EQ(ScriptBytes(), c.bytes) << c.name << ": written back in its own encoding";
  }
}

TEST_F(ScriptFile, AFileWithANulIsReadUpToItAndNotWrittenOver) {
  // 19 bytes with a NUL after the quote. Only the text before the NUL loads, and the unread-files
  // notice names the script's path.
  const Text bytes("Status=\"a\"\0garbage", 19);
  WriteScript(bytes);
  LoadSettings();
  EXPECT_EQ(CurrentSettings.Script, "Status=\"a\"");
  EXPECT_NE(UnreadFilesNotice().find(ModulePath + ".script"), Text::npos) << UnreadFilesNotice();
  CurrentSettings.Script = "Status=\"b\"";
  ASSERT_TRUE(SaveSettings());
  // The changed Script is not saved over the file, so its bytes stay as they were.
  EXPECT_EQ(ScriptBytes(), bytes);
}

#ifdef _WIN32
TEST_F(ScriptFile, AScriptHeldOpenAtLoadIsNeitherEmptiedNorWrittenOver) {
  const Text mine = "Status=\"mine\"";
  WriteScript(mine);
  // The handle opens with no sharing, so the plug-in cannot open the script while it is held.
  HeldFile scanner(ModulePath + ".script");
  ASSERT_TRUE(scanner.held());
  LoadSettings();
  // Loading falls back to DefaultScript.
  EXPECT_EQ(CurrentSettings.Script, DefaultScript()) << "the plug-in runs with the default script";
  CurrentSettings.Values[DelayV] = "30";
  SaveSettings();
  scanner.Release();
  // Saving left the script file as it was while it was held.
  EXPECT_EQ(ScriptBytes(), mine) << "the file that could not be read is left as it is";
  LoadSettings();
  EXPECT_EQ(CurrentSettings.Script, mine);
  EXPECT_EQ(SettingText(DelayV), "30") << "the settings were saved all the same";
}
#endif

}  // namespace
