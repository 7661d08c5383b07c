// The restore journal: its text read back exactly, damaged texts refused whole, and the file
// replaced, read, deleted and set aside.
#include "messenger/restore_journal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "script/builtins.h"
#include "status_record.h"
#include "support/file.h"
#include "test_paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace {

// The folder and executable path are built from the account, so accounts with tabs or backslashes
// test those fields' escaping too; Writing and AlsoWritten keep their defaults.
TJournalEntry Entry(const char* kind, const Text& account, const TStatus& saved,
                    const TStatus& lastSet, bool pending) {
  TJournalEntry entry;
  entry.Kind = kind;
  entry.Account = account;
  entry.ProfileFolder = "C:\\Program Files\\QIP\\Users\\" + account + "\\";
  entry.ExecutablePath = "C:\\Program Files\\QIP\\qip.exe";
  entry.Saved = saved;
  entry.LastSet = lastSet;
  entry.PendingFileEdit = pending;
  return entry;
}

// Compares every field, the later version's Writing and AlsoWritten included, field by field.
void ExpectSame(const TJournalEntry& a, const TJournalEntry& b, const char* name) {
  EXPECT_EQ(a.Kind, b.Kind) << name;
  EXPECT_EQ(a.Account, b.Account) << name;
  EXPECT_EQ(a.ProfileFolder, b.ProfileFolder) << name;
  EXPECT_EQ(a.ExecutablePath, b.ExecutablePath) << name;
  EXPECT_EQ(a.Saved.Picture, b.Saved.Picture) << name;
  EXPECT_EQ(a.Saved.Status, b.Saved.Status) << name;
  EXPECT_EQ(a.Saved.Status2, b.Saved.Status2) << name;
  EXPECT_EQ(a.LastSet.Picture, b.LastSet.Picture) << name;
  EXPECT_EQ(a.LastSet.Status, b.LastSet.Status) << name;
  EXPECT_EQ(a.LastSet.Status2, b.LastSet.Status2) << name;
  EXPECT_EQ(a.PendingFileEdit, b.PendingFileEdit) << name;
  EXPECT_EQ(a.Writing, b.Writing) << name;
  EXPECT_EQ(a.AlsoWritten.Picture, b.AlsoWritten.Picture) << name;
  EXPECT_EQ(a.AlsoWritten.Status, b.AlsoWritten.Status) << name;
  EXPECT_EQ(a.AlsoWritten.Status2, b.AlsoWritten.Status2) << name;
}

// Writes the entries with JournalText and parses them back. An ASSERT failure returns from this
// helper, so ExpectSame never indexes past the end of back.
void ExpectRoundTrip(const std::vector<TJournalEntry>& entries, const char* name) {
  std::vector<TJournalEntry> back;
  ASSERT_TRUE(ParseJournal(JournalText(entries), back)) << name;
  ASSERT_EQ(back.size(), entries.size()) << name;
  for (size_t n = 0; n < entries.size(); ++n) ExpectSame(back[n], entries[n], name);
}

std::vector<TJournalEntry> TwoSlots() {
  // These texts need escaping: CR LF, tab, backslash, and "\\n\\t", whose backslashes must come
  // back as backslashes and not as CR or tab. Picture -1 is the lowest the reader accepts.
  std::vector<TJournalEntry> slots = {
      Entry(kJournalQip, "111", Status(3, "Дома", "Вернусь\r\nк вечеру"),
            Status(11, "Кино", "Группа крови\tс табуляцией\\и\\обратной чертой"), true),
      Entry(kJournalRnq, "Мой\tR&Q\\", Status(0, "", ""), Status(-1, "\\n\\t", "\r\n\r"), false)};
  // Only the second entry sets the writing flag, so both of its values make the round trip.
  slots[1].Writing = true;
  slots[1].AlsoWritten = Status(5, "Кино\t", "Группа\\крови\r\n");
  return slots;
}

TEST(RestoreJournal, EntriesComeBackExactly) {
  std::vector<TJournalEntry> full;
  // One entry per slot. LastSet's picture 999 is accepted, while 1000 is refused below, and the
  // pending flag alternates.
  for (int32_t n = 0; n < kClientSlotCount; ++n) {
    full.push_back(Entry(kJournalQip, std::to_string(n), Status(n, "a", "b"), Status(999, "", ""),
                         n % 2 == 0));
  }
  const struct {
    const char* name;
    std::vector<TJournalEntry> entries;
  } cases[] = {
      {"Cyrillic, tabs, line breaks, backslashes", TwoSlots()},
      {"all texts empty", {Entry(kJournalQip, "", TStatus(), TStatus(), false)}},
      {"no entry", {}},
      {"one entry per slot", full},
  };
  // An empty list must make the round trip as well.
  for (const auto& c : cases) ExpectRoundTrip(c.entries, c.name);
}

TEST(RestoreJournal, OneReadableLinePerEntry) {
  TJournalEntry entry = Entry(kJournalQip, "111", Status(0, "Дома", "a\\b"),
                              Status(11, "Кино", "Группа\r\nкрови\t!"), true);
  entry.ProfileFolder = "C:\\QIP\\Users\\111\\";
  entry.ExecutablePath = "C:\\QIP\\qip.exe";
  // Fields are separated by tabs in this order: kind, account, profile folder, executable path,
  // the saved picture and texts, the last picture and texts, the pending flag, the writing flag,
  // then the written picture and texts. A backslash is written as two; CR, LF and tab become a
  // backslash and a letter. The end line gives the entry count.
  EXPECT_EQ(
      JournalText({entry}),
      "Tunepost Open restore journal\t2\r\n"
      "QIP\t111\tC:\\\\QIP\\\\Users\\\\111\\\\\tC:\\\\QIP\\\\qip.exe\t0\tДома\ta\\\\b\t11\tКино\t"
      "Группа\\r\\nкрови\\t!\t1\t0\t0\t\t\r\n"
      "end\t1\r\n");
}

// A journal left by the version before the write under way was recorded is read as it was.
TEST(RestoreJournal, AJournalOfTheFirstVersionIsRead) {
  // Version 1 has eleven fields per line, ending at the pending flag; the reader gives the rest
  // their defaults, which ExpectSame checks against a fresh entry.
  const Text first =
      "Tunepost Open restore journal\t1\r\n"
      "QIP\t111\tC:\\\\Users\\\\111\\\\\tC:\\\\qip.exe\t3\tДома\tк вечеру\t11\tКино\tx\t1\r\n"
      "end\t1\r\n";
  std::vector<TJournalEntry> entries;
  ASSERT_TRUE(ParseJournal(first, entries));
  ASSERT_EQ(entries.size(), 1u);
  TJournalEntry expected =
      Entry(kJournalQip, "111", Status(3, "Дома", "к вечеру"), Status(11, "Кино", "x"), true);
  expected.ProfileFolder = "C:\\Users\\111\\";
  expected.ExecutablePath = "C:\\qip.exe";
  ExpectSame(entries[0], expected, "first version");
  // Fifteen fields under header 1 are refused, because the header fixes the field count.
  EXPECT_FALSE(
      ParseJournal("Tunepost Open restore journal\t1\r\n"
                   "QIP\t111\tf\te\t3\tДома\tк вечеру\t11\tКино\tx\t1\t0\t0\t\t\r\nend\t1\r\n",
                   entries))
      << "the fields of a later version under the first version's header";
}

TEST(RestoreJournal, EntriesNoReaderWouldAcceptAreLeftOut) {
  const TJournalEntry good = TwoSlots()[0];
  TJournalEntry tooLong = good;
  // JournalText leaves each of these four out, so the parse still succeeds and holds only the good
  // entries.
  tooLong.LastSet.Status2 = Text(16 * kMaxTextLength + 1, 'x');
  TJournalEntry unknownKind = good;
  unknownKind.Kind = "ICQ";
  TJournalEntry badPicture = good;
  badPicture.Saved.Picture = 1000;
  TJournalEntry withNul = good;
  // Length 3 keeps the NUL between "1" and "2".
  withNul.Account = Text(
      "1\0"
      "2",
      3);
  std::vector<TJournalEntry> entries = {tooLong, good, unknownKind, badPicture, withNul};
  // As many slots as there are, their pending file edits and a crashed run's entries.
  for (int32_t n = 0; n < 3 * kClientSlotCount; ++n) entries.push_back(good);

  std::vector<TJournalEntry> back;
  ASSERT_TRUE(ParseJournal(JournalText(entries), back));
  // That makes 3 × kClientSlotCount copies plus the one good entry among the first five. back[0]
  // is that entry, since the too-long one before it was left out.
  ASSERT_EQ(back.size(), static_cast<size_t>(3 * kClientSlotCount + 1)) << "every good one";
  ExpectSame(back[0], good, "first good entry");

  TJournalEntry longest = good;
  // Every backslash doubles, so this text takes twice kMaxTextLength bytes in the line and must
  // still be read.
  longest.LastSet.Status2 = Text(kMaxTextLength, '\\');
  ExpectRoundTrip({longest}, "a text at the limit, each byte escaped");
}

// Every journal the writer makes is read back, up to the most entries it holds: a count of
// four digits included. Entries beyond the limit are left out, so the count never exceeds it.
TEST(RestoreJournal, AsManyEntriesAsTheLimitAllowsAreReadBack) {
  const TJournalEntry good = TwoSlots()[0];
  const struct {
    int32_t written;
    size_t kept;
  } cases[] = {{999, 999},
               {1000, 1000},
               {kJournalEntryLimit, kJournalEntryLimit},
               {kJournalEntryLimit + 1, kJournalEntryLimit}};
  // With kJournalEntryLimit + 1 written, the text holds only as many as the limit and its end line
  // says so, so the count read back never exceeds the limit; 1000 checks a four-digit count.
  for (const auto& c : cases) {
    const std::vector<TJournalEntry> entries(static_cast<size_t>(c.written), good);
    const Text text = JournalText(entries);
    std::vector<TJournalEntry> back;
    EXPECT_TRUE(ParseJournal(text, back)) << c.written << " entries written";
    EXPECT_EQ(back.size(), c.kept) << c.written << " entries written";
    EXPECT_NE(text.find("end\t" + std::to_string(c.kept) + "\r\n"), Text::npos) << c.written;
  }
}

TEST(RestoreJournal, AJournalCutAnywhereIsRefused) {
  const Text whole = JournalText(TwoSlots());
  std::vector<TJournalEntry> entries;
  ASSERT_TRUE(ParseJournal(whole, entries));
  // Every proper prefix, down to the empty text, must fail.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    // Refilled on each pass so that the empty check proves ParseJournal clears its output on
    // failure.
    entries = TwoSlots();
    EXPECT_FALSE(ParseJournal(whole.substr(0, cut), entries)) << "cut at " << cut;
    EXPECT_TRUE(entries.empty()) << "cut at " << cut;
  }
}

// head and good are a version 1 header and an eleven-field line, head2 and good2 their version 2
// forms with fifteen fields, and end declares the two entries each undamaged journal has.
TEST(RestoreJournal, DamagedJournalsAreRefusedWhole) {
  const Text head = "Tunepost Open restore journal\t1\r\n";
  const Text good =
      "QIP\t111\tC:\\\\Users\\\\111\\\\\tC:\\\\qip.exe\t0\tOff\tHome\t11\tКино\tx\t0\r\n";
  const Text head2 = "Tunepost Open restore journal\t2\r\n";
  const Text good2 =
      "QIP\t111\tC:\\\\Users\\\\111\\\\\tC:\\\\qip."
      "exe\t0\tOff\tHome\t11\tКино\tx\t0\t1\t11\tКино\ty\r\n";
  const Text end = "end\t2\r\n";
  // One more than any run holds: every slot, file edit and waiting entry, many times over.
  Text tooMany;
  // 1025 copies of good give more entries than a journal is accepted with, even with a matching
  // count in the end line.
  for (int n = 0; n < 1025; ++n) tooMany += good;
  std::vector<TJournalEntry> entries;
  ASSERT_TRUE(ParseJournal(head + good + good + end, entries)) << "the undamaged journal";
  ASSERT_TRUE(ParseJournal(head2 + good2 + good2 + end, entries)) << "the undamaged journal, 2";

  // These cases require a picture in plain digits with an optional leading minus, from -1 to 999,
  // with no plus, blank or "-0", and a count with no leading zero. Every line must end in CR LF
  // with no bare CR, flags must be 0 or 1, an unknown escape such as "\x" is refused, and nothing
  // may follow the end line.
  const struct {
    const char* name;
    Text text;
  } cases[] = {
      {"empty", ""},
      {"garbage", "\x01\xff garbage\r\n"},
      {"zero bytes", Text(64, '\0')},
      {"other header", "Tunepost restore journal\t1\r\n" + good + good + end},
      {"newer version", "Tunepost Open restore journal\t3\r\n" + good2 + good2 + end},
      {"first version's entries under the second's header", head2 + good + good + end},
      {"fourteen fields", head2 + good2 + "QIP\t1\tf\te\t0\tO\tH\t11\tК\tx\t0\t1\t11\tК\r\n" + end},
      {"writing flag 2",
       head2 + good2 + "QIP\t1\tf\te\t0\tO\tH\t11\tК\tx\t0\t2\t11\tК\ty\r\n" + end},
      {"written picture not a number",
       head2 + good2 + "QIP\t1\tf\te\t0\tO\tH\t11\tК\tx\t0\t1\tx\tК\ty\r\n" + end},
      {"header only", head},
      {"no end line", head + good + good},
      {"count too high", head + good + good + "end\t3\r\n"},
      {"count too low", head + good + good + "end\t1\r\n"},
      {"count with a leading zero", head + good + good + "end\t02\r\n"},
      {"more entries than a journal holds", head + tooMany + "end\t1025\r\n"},
      {"a line after the end", head + good + good + end + good},
      {"blank line", head + good + "\r\n" + good + end},
      {"LF line ends", "Tunepost Open restore journal\t1\nend\t0\n"},
      {"CR inside a line", head + good + "QIP\t1\r2\tf\te\t0\t\t\t1\t\t\t0\r\n" + end},
      {"ten fields", head + good + "QIP\t111\tf\te\t0\tOff\tHome\t11\tКино\tx\r\n" + end},
      {"twelve fields", head + good + "QIP\t111\tf\te\t0\tOff\tHome\t11\tКино\tx\t0\t\r\n" + end},
      {"unknown kind", head + good + "ICQ\t111\tf\te\t0\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"picture not a number",
       head + good + "QIP\t111\tf\te\tx\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"picture empty", head + good + "QIP\t111\tf\te\t\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"picture below -1", head + good + "QIP\t111\tf\te\t-2\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"picture too big",
       head + good + "QIP\t111\tf\te\t1000\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"picture with a plus",
       head + good + "QIP\t111\tf\te\t0\tOff\tHome\t+11\tКино\tx\t0\r\n" + end},
      {"picture with a blank",
       head + good + "QIP\t111\tf\te\t0\tOff\tHome\t 11\tКино\tx\t0\r\n" + end},
      {"picture minus zero",
       head + good + "QIP\t111\tf\te\t-0\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"flag 2", head + good + "QIP\t111\tf\te\t0\tOff\tHome\t11\tКино\tx\t2\r\n" + end},
      {"unknown escape", head + good + "QIP\t111\tf\\x\te\t0\tOff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"lone backslash at a text's end",
       head + good + "QIP\t111\tf\te\t0\tOff\tHome\\\t11\tКино\tx\t0\r\n" + end},
      {"NUL inside a text",
       head + good + "QIP\t111\tf\te\t0\tO" + Text(1, '\0') + "ff\tHome\t11\tКино\tx\t0\r\n" + end},
      {"text over the limit", head + good + "QIP\t111\tf\te\t0\tOff\t" +
                                  Text(16 * kMaxTextLength + 1, 'x') + "\t11\tКино\tx\t0\r\n" +
                                  end},
  };
  for (const auto& c : cases) {
    entries = TwoSlots();
    // Any damage refuses the whole journal and leaves entries empty, even when its first entry
    // line is good.
    EXPECT_FALSE(ParseJournal(c.text, entries)) << c.name;
    EXPECT_TRUE(entries.empty()) << c.name;
  }
}

// Each test gets a "journal" folder and a journal path derived from a settings base name; any file
// at that path, or at that path with ".new" or ".bad" added, is removed first.
class JournalFolder : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    CreateDirectoryA(ScratchPath("").c_str(), nullptr);
    CreateDirectoryA(ScratchPath("journal").c_str(), nullptr);
    base_ = ScratchPath("journal") + "\\gen_tunepost.dll";
#else
    mkdir(ScratchPath("").c_str(), 0755);
    mkdir(ScratchPath("journal").c_str(), 0755);
    base_ = ScratchPath("journal") + "/gen_tunepost.dll";
#endif
    // JournalPath appends ".journal" to the base, as LiesBesideTheSettingsFiles checks.
    path_ = JournalPath(base_);
    for (const char* suffix : {"", ".new", ".bad"}) std::remove((path_ + suffix).c_str());
  }
  void Write(const Text& bytes) {
    ASSERT_TRUE(WriteFileBytes(path_, bytes.data(), static_cast<uint32_t>(bytes.size()), false));
  }
  Text Read(const Text& path) {
    Text content;
    ReadWholeFile(path, content);
    return content;
  }
  Text base_, path_;
};

TEST_F(JournalFolder, LiesBesideTheSettingsFiles) {
  EXPECT_EQ(path_, base_ + ".journal");
}

TEST_F(JournalFolder, WrittenWholeReadBackAndDeleted) {
  std::vector<TJournalEntry> entries;
  // A missing file reads as false.
  EXPECT_FALSE(ReadJournal(path_, entries)) << "no journal yet";

  ASSERT_TRUE(WriteJournal(path_, TwoSlots()));
  EXPECT_FALSE(FileExists(path_ + ".new")) << "no temporary file is left behind";
  ASSERT_TRUE(ReadJournal(path_, entries));
  ASSERT_EQ(entries.size(), 2u);
  ExpectSame(entries[1], TwoSlots()[1], "read from the file");

  // Writing one entry over two leaves one, so the file is replaced, not appended to.
  ASSERT_TRUE(WriteJournal(path_, {TwoSlots()[1]}));
  ASSERT_TRUE(ReadJournal(path_, entries));
  EXPECT_EQ(entries.size(), 1u) << "a rewrite replaces the journal";

  EXPECT_TRUE(DeleteJournal(path_));
  EXPECT_FALSE(FileExists(path_));
  // Deleting a journal that is already gone still returns true.
  EXPECT_TRUE(DeleteJournal(path_)) << "nothing left is what was asked";
}

TEST_F(JournalFolder, ADamagedJournalIsSetAside) {
  // A first set-aside leaves older contents in ".bad", so the later check shows that the second
  // set-aside replaces them.
  Write("older damage");
  ASSERT_TRUE(SetJournalAside(path_));
  // The first 50 bytes of a good journal: a cut journal that ReadJournal must refuse, clearing
  // entries as it does.
  const Text damaged = JournalText(TwoSlots()).substr(0, 50);
  Write(damaged);
  std::vector<TJournalEntry> entries = TwoSlots();
  EXPECT_FALSE(ReadJournal(path_, entries));
  EXPECT_TRUE(entries.empty());

  ASSERT_TRUE(SetJournalAside(path_));
  // Setting aside moves the file, so nothing is left at the journal path.
  EXPECT_FALSE(FileExists(path_));
  EXPECT_EQ(Read(path_ + ".bad"), damaged) << "the newer damage replaces the older";
}

#ifdef _WIN32
TEST_F(JournalFolder, AJournalHeldOpenStaysAsItWas) {
  ASSERT_TRUE(WriteJournal(path_, TwoSlots()));
  const Text before = Read(path_);
  // Share mode 0 keeps every other open out, so both the write and the read fail; the bytes stay
  // as they were and no temporary file is left.
  HANDLE held = CreateFileA(path_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::vector<TJournalEntry> entries;
  EXPECT_FALSE(WriteJournal(path_, {}));
  EXPECT_FALSE(ReadJournal(path_, entries));
  CloseHandle(held);
  EXPECT_EQ(Read(path_), before);
  EXPECT_FALSE(FileExists(path_ + ".new"));
}
#endif

}  // namespace
