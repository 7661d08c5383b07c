// The stand-in QIP worked from another process exactly as the plug-in's QIP driver works
// it: the controls found by walking the status form, a picture selected, texts written, a
// click on "OK", the status form opened by a click on the main window's last panel and
// closed with the system close command; checked against its windows, log and status file.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client_process.h"
#include "message_count.h"

#ifndef QIP_EXE
#error "QIP_EXE must name qip.exe"
#endif

namespace {

// Splits each profile line into short and long text, as in Busy#custom_status_descr#Meeting. A
// line holding only the separator has both texts empty.
const std::string kSeparator = "#custom_status_descr#";

struct FormControls {
  HWND ok = nullptr, pictures = nullptr, longText = nullptr, shortText = nullptr;
  std::vector<HWND> otherPanels;
};

// The driver's walk: the panel "OK", the picture list, the first edit box for the long text
// and a later one for the short text; every other panel is shown.
FormControls CollectLikeDriver(HWND form) {
  FormControls found;
  // Walk order decides the roles. The first TEdit becomes the long text and the next one the short
  // text. A third TEdit would replace the short one, and of several combo boxes or OK panels the
  // last one wins.
  for (HWND w : Descendants(form)) {
    const std::string name = ClassOf(w);
    if (name == "TPanel" && TextOf(w) == "OK") {
      found.ok = w;
    } else if (name == "TPanel") {
      found.otherPanels.push_back(w);
    } else if (name == "TComboBox") {
      found.pictures = w;
    } else if (name == "TEdit") {
      (found.longText ? found.shortText : found.longText) = w;
    }
  }
  return found;
}

// Only direct children of main, unlike Descendants.
std::vector<HWND> DirectPanels(HWND main) {
  std::vector<HWND> panels;
  for (HWND p = nullptr; (p = FindWindowExA(main, p, "TPanel", nullptr)) != nullptr;)
    panels.push_back(p);
  return panels;
}

// The driver's opening click: 15 pixels left of the last panel's right end, measured from
// the main window's left edge, 15 down; released without a button flag.
void ClickToOpen(HWND main, HWND panel) {
  RECT mainRect, panelRect;
  GetWindowRect(main, &mainRect);
  GetWindowRect(panel, &panelRect);
  // Measured from main's left edge but sent in the panel's coordinates. With main's left edge at
  // 100 and the panel's right end at 400, x = 285.
  Click(panel, static_cast<short>(panelRect.right - mainRect.left - 15), 15, 0);
}

void SetText(HWND box, const std::string& text) {
  SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// IsWindowVisible is false for any child of a hidden window, so the panel's own WS_VISIBLE bit is
// read instead.
bool HasVisibleStyle(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

void CloseForm(HWND form) {
  // The command a title bar's close box sends. The test below expects the form hidden afterwards,
  // with its controls kept.
  SendMessageA(form, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// The profile file where the plug-in looks for it: beside the executable the process
// snapshot names, "Users", the account from the main window's text.
std::string ProfileFile(const ClientProcess& qip, HWND main) {
  // With qip.exe in C:\t and the title [qip] - 424242, this gives C:\t\Users\424242\_st_cust.txt.
  // A title without the prefix is used whole.
  const std::string exe = SnapshotExePath(qip.pid());
  std::string account = TextOf(main);
  const std::string prefix = "[qip] - ";
  if (StartsWith(account, prefix)) account.erase(0, prefix.size());
  return exe.substr(0, exe.rfind('\\') + 1) + "Users\\" + account + "\\_st_cust.txt";
}

std::string StatusList(const std::vector<std::string>& entries) {
  std::string text;
  // Every entry ends in CR LF, the last one too; no entries give an empty text.
  for (const std::string& entry : entries) text += entry + "\r\n";
  return text;
}

TEST(QipStandin, ShowsTheWindowsTheDriverLooksFor) {
  ClientProcess qip(QIP_EXE, TestFolder(), "qip.exe",
                    "--account 123456 --picture 5 --status Занят --status2 \"На встрече\"");
  HWND main = qip.Window("TMainForm");
  HWND form = qip.Window("TCusForm");
  ASSERT_TRUE(main && form);
  EXPECT_EQ(TextOf(main), "[qip] - 123456");
  EXPECT_EQ(GetParent(main), nullptr);
  EXPECT_EQ(GetParent(form), nullptr);
  // The default main window has three direct panels.
  EXPECT_EQ(DirectPanels(main).size(), 3u);
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_EQ(SnapshotExePath(qip.pid()), qip.exePath());

  EXPECT_LE(Descendants(form).size(), 21u);
  const FormControls controls = CollectLikeDriver(form);
  ASSERT_TRUE(controls.ok && controls.pictures && controls.longText && controls.shortText);
  // Thirty pictures, with the one named by --picture selected.
  EXPECT_EQ(SendMessageA(controls.pictures, CB_GETCOUNT, 0, 0), 30);
  EXPECT_EQ(SendMessageA(controls.pictures, CB_GETCURSEL, 0, 0), 5);
  // --status2 fills the long box and --status the short one.
  EXPECT_EQ(TextOf(controls.longText), "На встрече");
  EXPECT_EQ(TextOf(controls.shortText), "Занят");

  // The form is hidden, so a panel's own visibility is its style.
  std::vector<HWND> hidden;
  for (HWND panel : controls.otherPanels) {
    if (!HasVisibleStyle(panel)) hidden.push_back(panel);
  }
  // Of the other panels, exactly two start hidden. Showing them from this process must reach the
  // client, whose log names them cancel and extra.
  ASSERT_EQ(hidden.size(), 2u);
  for (HWND panel : hidden) ShowWindow(panel, SW_SHOW);
  EXPECT_TRUE(HasVisibleStyle(hidden[0]) && HasVisibleStyle(hidden[1]));
  // An empty Run only waits until the client has logged everything before its mark, here the two
  // visibility changes.
  ASSERT_TRUE(qip.Run(""));
  const Lines log = qip.Log();
  EXPECT_EQ(CountLines(log, "visible target=cancel shown=1"), 1u);
  EXPECT_EQ(CountLines(log, "visible target=extra shown=1"), 1u);
  EXPECT_EQ(qip.Finish(), 0u);
}

// Run from a folder with blanks in its name, as QIP often is ("Program Files").
TEST(QipStandin, AdoptsWhatOkConfirmsAndKeepsItInTheProfileFile) {
  ClientProcess qip(QIP_EXE, TestFolder("QIP with blanks"), "qip.exe", "--account 424242");
  HWND main = qip.Window("TMainForm");
  HWND form = qip.Window("TCusForm");
  ASSERT_TRUE(main && form);
  const std::string file = ProfileFile(qip, main);
  ASSERT_NE(file.find("QIP with blanks\\Users\\424242\\"), std::string::npos) << file;
  const std::string folder = file.substr(0, file.rfind('\\'));
  // CreateDirectoryA makes a single level, so Users must come before the account folder.
  CreateDirectoryA(folder.substr(0, folder.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  WriteBytes(file, StatusList({"Old zero" + kSeparator, "Busy" + kSeparator + "Meeting"}));

  const FormControls form1 = CollectLikeDriver(form);
  const std::string shortText = "Кино – Группа крови";
  const std::string longText = "Слушаю \"Кино\" на 100%";
  // CB_SETCURSEL answers with the index it selected.
  EXPECT_EQ(SendMessageA(form1.pictures, CB_SETCURSEL, 11, 0), 11);
  SetText(form1.shortText, shortText);
  SetText(form1.longText, longText);
  // The release reports the button still held, which the log shows as keys=1 on the up.
  Click(form1.ok, 1, 1, MK_LBUTTON);
  EXPECT_EQ(SendMessageA(form1.pictures, CB_GETCURSEL, 0, 0), 11);
  EXPECT_EQ(TextOf(form1.shortText), shortText);
  EXPECT_EQ(TextOf(form1.longText), longText);
  EXPECT_FALSE(IsWindowVisible(form));

  std::vector<std::string> entries(30, kSeparator);
  entries[0] = "Old zero" + kSeparator;
  entries[1] = "Busy" + kSeparator + "Meeting";
  entries[11] = shortText + kSeparator + longText;
  EXPECT_EQ(ReadBytes(file), StatusList(entries));

  // The compatible write's empty pass: picture 0 and empty texts become line 0.
  SendMessageA(form1.pictures, CB_SETCURSEL, 0, 0);
  SetText(form1.shortText, "");
  SetText(form1.longText, "");
  Click(form1.ok, 1, 1, MK_LBUTTON);
  entries[0] = kSeparator;
  EXPECT_EQ(ReadBytes(file), StatusList(entries));

  const Lines log = qip.Log();
  // The log writes a quote as %22 and a percent sign as %25, while the file holds them as typed.
  ExpectInOrder(log, {"select target=pictures index=11 answer=11",
                      "settext target=short text=\"Кино – Группа крови\"",
                      "settext target=long text=\"Слушаю %22Кино%22 на 100%25\"",
                      "button target=ok action=down keys=1 x=1 y=1",
                      "button target=ok action=up keys=1 x=1 y=1", "click target=ok x=1 y=1",
                      "confirm picture=11 status=\"Кино – Группа крови\" status2=\"Слушаю "
                      "%22Кино%22 на 100%25\"",
                      "file write path=\"" + file + "\" picture=11 result=ok",
                      "select target=pictures index=0 answer=0", "settext target=short text=\"\"",
                      "settext target=long text=\"\"", "confirm picture=0 status=\"\" status2=\"\"",
                      "file write path=\"" + file + "\" picture=0 result=ok"});
  // The form was never shown here, and no hide is logged for OK.
  EXPECT_EQ(CountLines(log, "form hide"), 0u);
}

TEST(QipStandin, LastPanelOpensTheFormAndCloseKeepsItsControls) {
  // --controls-later leaves the form without controls until it is first opened, so no OK panel is
  // found yet.
  ClientProcess qip(QIP_EXE, TestFolder(), "qip.exe", "--controls-later");
  HWND main = qip.Window("TMainForm");
  HWND form = qip.Window("TCusForm");
  ASSERT_TRUE(main && form);
  EXPECT_EQ(CollectLikeDriver(form).ok, nullptr);
  const std::vector<HWND> panels = DirectPanels(main);
  ASSERT_EQ(panels.size(), 3u);

  // Neither the driver's click on the middle panel nor a click at x=5 on the last panel opens the
  // form. Only the driver's click on the last panel does.
  ClickToOpen(main, panels[1]);
  Click(panels[2], 5, 15, 0);
  ASSERT_TRUE(qip.Run(""));
  EXPECT_EQ(CountLines(qip.Log(), "form open"), 0u);
  EXPECT_EQ(CollectLikeDriver(form).ok, nullptr);

  ClickToOpen(main, panels[2]);
  // Sent clicks are handled before Click returns, so the form is visible at once.
  EXPECT_TRUE(IsWindowVisible(form));
  CloseForm(form);
  EXPECT_FALSE(IsWindowVisible(form));
  const FormControls controls = CollectLikeDriver(form);
  EXPECT_TRUE(controls.ok && controls.pictures && controls.longText && controls.shortText);
  // A single look finds the same window: closing hid the form rather than destroying it.
  EXPECT_EQ(qip.Window("TCusForm", 0), form);

  const Lines log = qip.Log();
  ExpectInOrder(log,
                {"click target=panel2", "click target=panel3 x=5 y=15",
                 "button target=panel3 action=down keys=1", "button target=panel3 action=up keys=0",
                 "click target=panel3", "form open", "controls create", "form show",
                 "syscommand target=form command=SC_CLOSE", "form hide"});
  EXPECT_EQ(CountLines(log, "form open"), 1u);
}

TEST(QipStandin, WithTwoPanelsTheFormComesOnlyWithTheClick) {
  // --form-later means there is no form window until the click on the last panel.
  ClientProcess qip(QIP_EXE, TestFolder(), "qip.exe", "--panels 2 --form-later");
  HWND main = qip.Window("TMainForm");
  ASSERT_TRUE(main);
  EXPECT_EQ(qip.Window("TCusForm", 0), nullptr);
  const std::vector<HWND> panels = DirectPanels(main);
  ASSERT_EQ(panels.size(), 2u);

  // Double clicks on the last panel must not open the form.
  for (int i = 0; i < 2; ++i) {
    SendMessageA(panels[1], WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(25, 5));
  }
  EXPECT_EQ(qip.Window("TCusForm", 0), nullptr);
  ASSERT_EQ(DirectPanels(main).size(), 2u);
  ClickToOpen(main, DirectPanels(main).back());
  HWND form = qip.Window("TCusForm", 0);
  ASSERT_TRUE(form);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_TRUE(CollectLikeDriver(form).ok);

  const Lines log = qip.Log();
  EXPECT_EQ(CountLines(log, "button target=panel2 action=double keys=1 x=25 y=5"), 2u);
  // Without --account, the client starts with account 123456.
  ExpectInOrder(
      log, {"qip start account=\"123456\"", "button target=panel2 action=double",
            "click target=panel2", "form open", "form create", "controls create", "form show"});
}

TEST(QipStandin, UserTypesAStatusHangsAndQuits) {
  ClientProcess qip(QIP_EXE, TestFolder(), "qip.exe", "");
  HWND main = qip.Window("TMainForm");
  HWND form = qip.Window("TCusForm");
  ASSERT_TRUE(main && form);
  const FormControls controls = CollectLikeDriver(form);
  ASSERT_TRUE(controls.shortText && controls.longText);

  // These commands act as the user would: show the form, type into a box, pick a picture. %0D%0A
  // arrives in the box as CR LF.
  ASSERT_TRUE(qip.Run("show\ntype short Дома\ntype long Вернусь%0D%0Aпозже\npick 3\n"));
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_EQ(TextOf(controls.shortText), "Дома");
  EXPECT_EQ(TextOf(controls.longText), "Вернусь\r\nпозже");
  EXPECT_EQ(SendMessageA(controls.pictures, CB_GETCURSEL, 0, 0), 3);
  ASSERT_TRUE(qip.Run("ok\naccount 555\n"));
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_EQ(TextOf(main), "[qip] - 555");

  // Send rather than Run, so the test can probe the client while it sleeps and then wait for
  // awake.
  qip.Send("hang 1500\n");
  ASSERT_TRUE(qip.WaitForLine("hang ms=1500", 5000));
  DWORD_PTR answer = 0;
  // While the client hangs, the 300 ms call with SMTO_ABORTIFHUNG gets no answer and returns 0.
  EXPECT_EQ(SendMessageTimeoutA(controls.shortText, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 300,
                                &answer),
            0);
  ASSERT_TRUE(qip.WaitForLine("awake", 5000));
  EXPECT_NE(SendMessageTimeoutA(controls.shortText, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000,
                                &answer),
            0);
  // Once awake, the client answers with the short text's length, 4 for Дома.
  EXPECT_EQ(answer, 4u);

  qip.Send("quit\n");
  // quit ends the client by itself, so the input stays open during the wait.
  EXPECT_EQ(qip.Finish(false), 0u);
  const Lines log = qip.Log();
  // The user's changes are logged as user lines, never as the settext or select lines that outside
  // messages cause.
  EXPECT_EQ(CountLines(log, "settext "), 0u);
  EXPECT_EQ(CountLines(log, "select "), 0u);
  ExpectInOrder(log, {"user show", "form show", "user type target=short text=\"Дома\"",
                      "user type target=long text=\"Вернусь%0D%0Aпозже\"", "user pick index=3",
                      "user ok", "confirm picture=3 status=\"Дома\" status2=\"Вернусь%0D%0Aпозже\"",
                      "file write path=\"" + qip.exePath().substr(0, qip.exePath().rfind('\\')) +
                          "\\Users\\123456\\_st_cust.txt\" picture=3 result=ok",
                      "form hide", "account account=\"555\" title=\"[qip] - 555\"", "hang ms=1500",
                      "awake", "quit reason=command", "qip exit code=0"});
}

// What the cycle benchmark reads: every message another process sends the client, by the
// window's name and the message; the client's own changes to its controls do not count.
TEST(QipStandin, CountsWhatOtherProcessesSendByWindowAndMessage) {
  // --count-messages makes the client publish counts in a file mapping named after its process id.
  ClientProcess qip(QIP_EXE, TestFolder(), "qip.exe", "--count-messages --picture 11");
  HWND main = qip.Window("TMainForm");
  HWND form = qip.Window("TCusForm");
  ASSERT_TRUE(main && form);
  const FormControls controls = CollectLikeDriver(form);
  ASSERT_TRUE(controls.shortText && controls.pictures);
  // Neither deleter runs on a null pointer, so a failed open reaches the ASSERT below.
  const std::unique_ptr<void, decltype(&CloseHandle)> mapping(
      OpenFileMappingA(FILE_MAP_READ, FALSE, standin::MessageCountName(qip.pid()).c_str()),
      CloseHandle);
  ASSERT_TRUE(mapping);
  const std::unique_ptr<const void, decltype(&UnmapViewOfFile)> view(
      MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, sizeof(standin::MessageCountTable)),
      UnmapViewOfFile);
  ASSERT_TRUE(view);
  const auto& table = *static_cast<const standin::MessageCountTable*>(view.get());
  // Sums every row with that window name and message. The row count is read live from the mapped
  // view.
  auto count = [&table](const char* target, UINT message) {
    long sum = 0;
    for (LONG i = 0; i < table.rows; ++i) {
      if (table.row[i].message == message && std::strcmp(table.row[i].target, target) == 0)
        sum += table.row[i].count;
    }
    return sum;
  };
  // Only the difference is checked, so WM_NULLs counted before this point do not matter.
  const long nullsBefore = count("main", WM_NULL);

  SendMessageA(main, WM_NULL, 0, 0);
  SendMessageA(main, WM_NULL, 0, 0);
  char text[64] = {};
  SendMessageA(controls.shortText, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(SendMessageA(controls.pictures, CB_GETCURSEL, 0, 0), 11);
  // The user commands change the same controls from inside the client, and they must leave
  // WM_SETTEXT and CB_SETCURSEL at 0.
  ASSERT_TRUE(qip.Run("type short Дома\npick 3\n"));

  EXPECT_EQ(count("main", WM_NULL) - nullsBefore, 2);
  EXPECT_EQ(count("short", WM_GETTEXT), 1);
  EXPECT_EQ(count("pictures", CB_GETCURSEL), 1);
  EXPECT_EQ(count("short", WM_SETTEXT), 0);
  EXPECT_EQ(count("pictures", CB_SETCURSEL), 0);
  EXPECT_EQ(table.missed, 0);
  EXPECT_EQ(qip.Finish(), 0u);
}

}  // namespace
