// The R&Q plug-in's files of an account on a real file system: R&Q names the account's
// folder in the ANSI code page, and a folder whose path holds a letter the code page lacks
// comes as "?". The real folder is found among R&Q's places for accounts, and what is owed
// is written there, or in the plug-in's own place when there is none, with wide paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "client_process.h"
#include "program_start.h"
#include "rnq_plugin/account_files_win.h"
#include "support/file.h"

namespace {

void MakeFolders(const std::wstring& base, const std::wstring& path) {
  for (size_t at = path.find(L'\\'); at != std::wstring::npos; at = path.find(L'\\', at + 1))
    CreateDirectoryW((base + path.substr(0, at)).c_str(), nullptr);
}

// R&Q's folder and the user's application data hold a Chinese letter, which neither code
// page the plug-in meets can spell. (Wine gives such names to the file system only under a
// UTF-8 locale this machine has: these tests run under C.UTF-8, code page 1252.)
const std::wstring kRnq = L"R&Q \x4E2D\\";
const std::wstring kAppData = L"Data \x4E2D\\";

TEST(RnqAccountFiles, FindsTheAccountsFolderThatTheCodePageCannotSpell) {
  const std::wstring base = WideFromAnsi(TestFolder("accounts")) + L"\\";
  struct Case {
    const char* name;
    std::wstring made;   // the account's real folder, under base
    std::wstring given;  // the folder R&Q names, under base
    std::wstring found;
  };
  const Case cases[] = {
      {"from build 1126", kRnq + L"Accounts\\777777\\", kRnq + L"Accounts\\777777\\",
       kRnq + L"Accounts\\777777\\"},
      {"before build 1126", kRnq + L"777777\\", kRnq + L"777777\\", kRnq + L"777777\\"},
      {"in the application data", kAppData + L"R&Q\\777777\\", kAppData + L"R&Q\\777777\\",
       kAppData + L"R&Q\\777777\\"},
      {"an account's name the code page cannot spell", kRnq + L"Accounts\\\x4E2D\x6587\\",
       kRnq + L"Accounts\\\x4E2D\x6587\\", kRnq + L"Accounts\\\x4E2D\x6587\\"},
      {"spelled otherwise: the account's number decides", kRnq + L"Accounts\\777777\\",
       L"R&Q x\\Accounts\\777777\\", kRnq + L"Accounts\\777777\\"},
      {"nowhere", L"", kRnq + L"Accounts\\888888\\", L""},
  };
  int each = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder of each case's own: nothing another case made is found.
    const std::wstring root = base + std::to_wstring(++each) + L"\\";
    CreateDirectoryW(root.c_str(), nullptr);
    if (!c.made.empty()) MakeFolders(root, c.made);
    const std::wstring found =
        FindAccountFolder(AnsiFromWide(root + c.given), root + kRnq, root + kAppData);
    EXPECT_EQ(found, c.found.empty() ? L"" : root + c.found);
  }
}

// What is owed goes into the folder found, replaced whole, and comes back as written; with no
// folder of the account, into the plug-in's own place, keyed by the account.
TEST(RnqAccountFiles, WritesWhatIsOwedWhereTheCodePageCannotSpell) {
  const std::wstring base = WideFromAnsi(TestFolder("owed")) + L"\\";
  MakeFolders(base, kRnq + L"Accounts\\777777\\");
  MakeFolders(base, kAppData);
  const std::wstring found = FindAccountFolder(AnsiFromWide(base + kRnq + L"Accounts\\777777\\"),
                                               base + kRnq, base + kAppData);
  const std::wstring own =
      OwnOwedPath(base + kAppData, AnsiFromWide(base + kRnq + L"Accounts\\888888\\"), 888888);
  EXPECT_EQ(own, base + kAppData + L"Tunepost Open\\R&Q\\888888.owed");
  EXPECT_EQ(OwnOwedPath(base + kAppData, AnsiFromWide(L"C:\\R&Q\\\x4E2D\\"), 0),
            base + kAppData + L"Tunepost Open\\R&Q\\_.owed");
  for (const std::wstring& path : {found + L"tunepost_rnq.owed", own}) {
    for (const std::string& bytes : {std::string("first"), std::string("second, longer")}) {
      ASSERT_TRUE(ReplaceFileBytes(path, bytes));
      std::string read;
      ASSERT_EQ(ReadWholeFileW(path, 1024, read), FileRead::kRead);
      EXPECT_EQ(read, bytes);
    }
    EXPECT_EQ(GetFileAttributesW((path + L".new").c_str()), INVALID_FILE_ATTRIBUTES);
    std::string read;
    EXPECT_EQ(ReadWholeFileW(path, 4, read), FileRead::kUnreadable) << "past the limit";
  }
  std::string none;
  EXPECT_EQ(ReadWholeFileW(found + L"none", 1024, none), FileRead::kNone);
}

// A saved text is exact in the code page only when no character is lost, best-fit letters
// included ("e" for "é" would write over the user's "é").
TEST(RnqAccountFiles, TellsTextsTheCodePageCannotHold) {
  const bool cyrillic = GetACP() == 1251;
  struct Case {
    const char* utf8;
    bool exact;
  };
  const Case cases[] = {
      {"Home", true},
      {"\xD0\x94\xD0\xBE\xD0\xBC\xD0\xB0", cyrillic},  // Дома
      {"caf\xC3\xA9", !cyrillic},                      // café
      {"Home \xF0\x9F\x8F\xA0", false},                // an emoji
  };
  for (const Case& c : cases) {
    std::string ansi;
    EXPECT_EQ(Utf8ToAnsi(c.utf8, ansi), c.exact) << c.utf8;
  }
  std::string ansi;
  ASSERT_TRUE(Utf8ToAnsi("Home", ansi));
  EXPECT_EQ(ansi, "Home");
}

}  // namespace
