// R&Q's profile (db5) read from archives made here: the texts of each picture and the
// current picture, and every archive the reader must refuse rather than follow.
#include "rnq_plugin/rnq_profile.h"

#include <gtest/gtest.h>

#include "rnq_plugin/zip_archive.h"
#include "zip_builder.h"

namespace {

const std::string kTexts =
    u8"0=None\r\ncaption=\r\ndesc=Ушёл\r\n"
    u8"5=Coffee\r\ncaption=Дома "
    "\xF0\x9F\x8F\xA0"
    u8"\r\ndesc=Строка\\nвторая c:\\tmp\r\n"
    u8"11=Music\r\ncaption=Слушаю\r\ndesc=\r\n";

TEST(RnqProfile, ReadsEachPicturesTextsAndTheCurrentPicture) {
  for (uint16_t method : {8, 0}) {
    SCOPED_TRACE(method);
    RnqProfile profile;
    ASSERT_TRUE(ReadRnqProfile(
        MakeZip({{"rnq.ini", "xstatus=5\r\n", method}, {"extstatuses", kTexts, method}}), profile));
    EXPECT_EQ(profile.Current, 5);
    ASSERT_EQ(profile.Texts.size(), 3u);
    EXPECT_EQ(profile.Texts[0].Long, u8"Ушёл");
    EXPECT_EQ(profile.Texts[5].Short,
              u8"Дома "
              "\xF0\x9F\x8F\xA0");
    // "\n" is a line break; any other backslash is the user's own.
    EXPECT_EQ(profile.Texts[5].Long, u8"Строка\r\nвторая c:\\tmp");
    EXPECT_EQ(profile.Texts[11].Short, u8"Слушаю");
  }
}

// R&Q keeps 250 bytes of a value: a cut that falls inside a letter leaves the letter out.
TEST(RnqProfile, ValuesAreCutAsRnqReadsThem) {
  std::string cyrillic;
  for (int i = 0; i < 130; ++i) cyrillic += u8"ж";
  std::string ascii(249, 'a');
  RnqProfile profile;
  ASSERT_TRUE(ReadRnqProfile(
      MakeDb5("5=Coffee\ncaption=" + ascii + u8"ж\ndesc=" + cyrillic + "\n", 5), profile));
  EXPECT_EQ(profile.Texts[5].Short, ascii);
  EXPECT_EQ(profile.Texts[5].Long, cyrillic.substr(0, 250));
  EXPECT_EQ(CutAsRnqReads(ascii + u8"ж"), ascii);
}

// A password (encryption flag, or the AES method 99), another method, a missing entry, and
// broken or hostile bytes: refused, never read past the archive or inflated past the limit.
TEST(RnqProfile, RefusesWhatItCannotReadExactly) {
  const std::string good = MakeDb5(kTexts, 5);
  std::string wrongOffset = good;
  // The central directory's offset, in the end record's last bytes but the comment's length.
  wrongOffset.replace(wrongOffset.size() - 6, 4, "\xFF\xFF\xFF\x7F");
  const std::string bomb(8 << 20, '\0');
  struct Case {
    const char* name;
    std::string archive;
  };
  const Case cases[] = {
      {"encrypted", MakeZip({{"extstatuses", kTexts, 8, 1}})},
      {"AES, method 99", MakeZip({{"extstatuses", kTexts, 99}})},
      {"bzip2, method 12", MakeZip({{"extstatuses", kTexts, 12}})},
      {"no texts' entry", MakeZip({{"rnq.ini", "xstatus=5"}})},
      {"no archive", kTexts},
      {"empty", ""},
      {"cut short", good.substr(0, good.size() / 2)},
      {"a directory offset past the end", wrongOffset},
      {"a size that lies", MakeZip({{"extstatuses", kTexts, 8, 0, 10}})},
      {"a bomb", MakeZip({{"extstatuses", bomb}})},
      {"a bomb claiming to be small", MakeZip({{"extstatuses", bomb, 8, 0, 100}})},
  };
  for (const Case& c : cases) {
    RnqProfile profile;
    EXPECT_FALSE(ReadRnqProfile(c.archive, profile)) << c.name;
    EXPECT_TRUE(profile.Texts.empty()) << c.name;
  }
  std::string content;
  EXPECT_EQ(ReadZipEntry(good, "none", 1 << 20, content), ZipEntryRead::kMissing);
  EXPECT_EQ(ReadZipEntry(good, "extstatuses", 10, content), ZipEntryRead::kUnreadable);
}

}  // namespace
