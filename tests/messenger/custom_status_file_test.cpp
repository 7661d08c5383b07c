// QIP's custom status file given the user's texts back: file contents before and after.
#include "messenger/custom_status_file.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/file.h"
#include "test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// Separates a line's short text from its long text: in TheEntryOfAPicture, "Злой" before it is the
// short text and "очень" after it the long one.
const char kSep[] = "#custom_status_descr#";

// LastSet gives the texts a line must equal to be rewritten; Saved[0] gives the texts written in
// its place, "Off" and "Home", which the expected files below look for.
TClient QipSlot(int32_t picture, const char* lastStatus, const char* lastStatus2) {
  TClient slot;
  slot.LastSet.Picture = picture;
  slot.LastSet.Status = lastStatus;
  slot.LastSet.Status2 = lastStatus2;
  slot.Saved[0].Status = "Off";
  slot.Saved[0].Status2 = "Home";
  return slot;
}

struct FileCase {
  const char* name;
  Text before;
  Text after;
};

TEST(CustomStatusFile, EditsTheEntryOfTheLastTexts) {
  const Text mine = Text("Кино") + kSep + "Группа крови";
  const FileCase cases[] = {
      {"three lines", Text("any\r\nBusy") + kSep + "Meeting\r\n" + mine + "\r\n",
       Text(kSep) + "\r\nBusy" + kSep + "Meeting\r\nOff" + kSep + "Home\r\n"},
      {"mine in line 0 only", mine + "\r\nBusy" + kSep + "x\r\n",
       Text(kSep) + "\r\nBusy" + kSep + "x\r\n"},
      {"mine twice", Text("\r\n") + mine + "\r\n" + mine + "\r\n",
       Text("\r\nOff") + kSep + "Home\r\n" + mine + "\r\n"},
      {"other letter case", Text("\r\nкино") + kSep + "Группа крови\r\n",
       Text("\r\nкино") + kSep + "Группа крови\r\n"},
      {"last line without its end", Text("\r\n") + mine, Text("\r\n") + mine},
      {"no line end at all", "single", "single"},
  };
  for (const FileCase& c : cases) {
    // The slot's picture is 2 here; with picture 0, CustomStatusFileStillHolds and
    // RestoreCustomStatusFile both refuse, as the later tests show.
    EXPECT_EQ(RestoredCustomStatusText(QipSlot(2, "Кино", "Группа крови"), c.before), c.after)
        << c.name;
  }
}

// QIP keeps every CR and every LF inside a text as a blank, so a line break written into
// the form stands in the file as two blanks.
TEST(CustomStatusFile, LineBreaksAreMatchedAndWrittenAsQipStoresThem) {
  // Each CR and each LF counts as one blank: "Группа\r\nкрови" matches the file's two blanks and
  // "Группа\nкрови" its one blank, and the fourth case shows that one blank is no match for CR LF.
  // On writing, "Дома\r\nдо вечера\n" becomes "Дома  до вечера ", with a trailing blank.
  const struct {
    const char* name;
    const char* lastStatus;
    const char* lastStatus2;
    const char* savedStatus2;
    Text before;
    Text after;
  } cases[] = {
      {"CR LF in the long text", "Кино", "Группа\r\nкрови", "Home",
       Text("\r\nКино") + kSep + "Группа  крови\r\n", Text("\r\nOff") + kSep + "Home\r\n"},
      {"LF alone", "Кино", "Группа\nкрови", "Home", Text("\r\nКино") + kSep + "Группа крови\r\n",
       Text("\r\nOff") + kSep + "Home\r\n"},
      {"line break in the short text", "Ки\r\nно", "x", "Home", Text("\r\nКи  но") + kSep + "x\r\n",
       Text("\r\nOff") + kSep + "Home\r\n"},
      {"CR LF is two blanks, not one", "Кино", "Группа\r\nкрови", "Home",
       Text("\r\nКино") + kSep + "Группа крови\r\n", Text("\r\nКино") + kSep + "Группа крови\r\n"},
      {"saved text with line breaks", "Кино", "Группа крови", "Дома\r\nдо вечера\n",
       Text("\r\nКино") + kSep + "Группа крови\r\nBusy" + kSep + "x\r\n",
       Text("\r\nOff") + kSep + "Дома  до вечера \r\nBusy" + kSep + "x\r\n"},
  };
  for (const auto& c : cases) {
    TClient slot = QipSlot(2, c.lastStatus, c.lastStatus2);
    // Set after QipSlot, since QipSlot always puts "Home" in Saved[0].Status2.
    slot.Saved[0].Status2 = c.savedStatus2;
    EXPECT_EQ(RestoredCustomStatusText(slot, c.before), c.after) << c.name;
  }
}

TEST(CustomStatusFile, StillHoldsThePluginsEntry) {
  const Text mine = Text("Кино") + kSep + "Группа крови";
  const struct {
    const char* name;
    int32_t picture;
    const char* lastStatus2;
    Text text;
    bool holds;
  } cases[] = {
      {"entry in a later line", 2, "Группа крови",
       Text("x\r\nBusy") + kSep + "y\r\n" + mine + "\r\n", true},
      {"line break stored as blanks", 2, "Группа\r\nкрови",
       Text("\r\nКино") + kSep + "Группа  крови\r\n", true},
      {"user's own texts since", 2, "Группа крови", Text("\r\nOff") + kSep + "Home\r\n", false},
      {"entry in line 0 only", 2, "Группа крови", mine + "\r\n", false},
      {"last line without its end", 2, "Группа крови", Text("\r\n") + mine, false},
      {"other letter case", 2, "группа крови", Text("\r\n") + mine + "\r\n", false},
      {"no picture seen", 0, "Группа крови", Text("\r\n") + mine + "\r\n", false},
      {"empty file", 2, "Группа крови", "", false},
  };
  for (const auto& c : cases) {
    // Only LastSet is passed, so the slot's Saved texts play no part in this check.
    TStatus lastSet = QipSlot(c.picture, "Кино", c.lastStatus2).LastSet;
    EXPECT_EQ(CustomStatusFileStillHolds(c.text, lastSet), c.holds) << c.name;
  }
}

// Each test gets a "qip-profile" folder under the scratch path with no custom status file in it,
// and the slot from Slot points there.
class CustomStatusFolder : public ::testing::Test {
 protected:
  // The results of the folder calls are ignored, so a folder left by an earlier run is simply
  // used.
  void SetUp() override {
#ifdef _WIN32
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    CreateDirectoryA(ScratchPath("qip-profile").c_str(), nullptr);
    folder_ = ScratchPath("qip-profile") + "\\";
#else
    mkdir(ScratchPath("").c_str(), 0755);
    mkdir(ScratchPath("qip-profile").c_str(), 0755);
    folder_ = ScratchPath("qip-profile") + "/";
#endif
    // folder_ already ends in a path separator, so the file name is appended directly.
    path_ = folder_ + kCustomStatusFileName;
    // Removes a file left by an earlier test, so Write and the missing-file case start from
    // nothing.
    std::remove(path_.c_str());
  }
  void Write(const Text& bytes) {
    ASSERT_TRUE(WriteFileBytes(path_, bytes.data(), static_cast<uint32_t>(bytes.size()), false));
  }
  Text Read() {
    Text content;
    ReadWholeFile(path_, content);
    return content;
  }
  // Only the picture varies; the texts are those of the plug-in's entry that the tests write into
  // the file.
  TClient Slot(int32_t picture) {
    TClient slot = QipSlot(picture, "Кино", "Группа крови");
    slot.ProfileFolder = folder_;
    return slot;
  }
  Text folder_, path_;
};

TEST_F(CustomStatusFolder, WritesTheFileBackWhole) {
  Write(Text("x\r\nКино") + kSep + "Группа крови\r\n");
  TClient slot = Slot(1);
  EXPECT_TRUE(RestoreCustomStatusFile(slot));
  EXPECT_EQ(Read(), Text(kSep) + "\r\nOff" + kSep + "Home\r\n");
  EXPECT_FALSE(FileExists(path_ + ".new")) << "no temporary file is left behind";
}

// Picture 0 gives false and leaves the file untouched; once the file is removed, a nonzero picture
// also gives false and no file appears.
TEST_F(CustomStatusFolder, NothingWithoutAPictureOrAFile) {
  const Text before = Text("x\r\nКино") + kSep + "Группа крови\r\n";
  Write(before);
  TClient noPicture = Slot(0);
  EXPECT_FALSE(RestoreCustomStatusFile(noPicture));
  EXPECT_EQ(Read(), before);
  std::remove(path_.c_str());
  TClient slot = Slot(3);
  EXPECT_FALSE(RestoreCustomStatusFile(slot));
  EXPECT_FALSE(FileExists(path_)) << "a missing file is not created";
}

TEST_F(CustomStatusFolder, AFileWithANulByteIsLeftAlone) {
  const Text before = Text("x\r\nКино") + kSep + "Группа крови\r\n\0tail\r\n";
  Write(Text(before.data(), before.size()));
  // The explicit length 1 keeps the NUL byte, where a plain literal would end before it.
  Text withNul = Text("x\r\n") + Text("\0", 1) + "Кино" + kSep + "Группа крови\r\n";
  // This write replaces what was written just before, so the file holds withNul.
  Write(withNul);
  TClient slot = Slot(2);
  EXPECT_FALSE(RestoreCustomStatusFile(slot));
  // Refused as a whole: even the matching line after the NUL is not rewritten.
  EXPECT_EQ(Read(), withNul);
}

#ifdef _WIN32
TEST_F(CustomStatusFolder, AFileHeldOpenByAnotherProgramIsLeftAlone) {
  const Text before = Text("x\r\nКино") + kSep + "Группа крови\r\n";
  Write(before);
  // Share mode 0 keeps every other open out until CloseHandle, so the restore must fail and leave
  // the bytes as they were.
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  TClient slot = Slot(2);
  EXPECT_FALSE(RestoreCustomStatusFile(slot));
  CloseHandle(held);
  EXPECT_EQ(Read(), before);
}
#endif

}  // namespace

// The account's own texts for a picture, as a fill looks them up in place of the plug-in's.
TEST(CustomStatusFile, TheEntryOfAPicture) {
  // Lines by index: 0 is the separator alone, 1 has both texts, 2 has only a long text, 3 has no
  // separator, and 4, the last, has no CR LF.
  const Text file = Text(kSep) + "\r\nЗлой" + kSep + "очень\r\n" + kSep + "только длинный\r\n" +
                    "без разделителя\r\nпоследняя" + kSep + "без конца";
  const struct {
    int32_t picture;
    bool found;
    const char* status;
    const char* status2;
  } cases[] = {
      {0, true, "", ""},   {1, true, "Злой", "очень"}, {2, true, "", "только длинный"},
      {3, false, "", ""},  {4, false, "", ""},         {5, false, "", ""},
      {-1, false, "", ""},
  };
  for (const auto& c : cases) {
    TStatus entry;
    // Pictures 3 and 4 fail because of their line's shape, and 5 and -1 have no line at all; a
    // found entry takes the picture as its Picture.
    ASSERT_EQ(CustomStatusEntry(file, c.picture, entry), c.found) << c.picture;
    // A refused lookup's entry is not checked.
    if (!c.found) continue;
    EXPECT_EQ(entry.Picture, c.picture);
    EXPECT_EQ(entry.Status, c.status) << c.picture;
    EXPECT_EQ(entry.Status2, c.status2) << c.picture;
  }
}
