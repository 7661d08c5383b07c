// The stand-in R&Q of today with the small test plug-in in its plugins folder: how it loads
// plug-ins and frames PE_INITIALIZE, how a set is cut and when it does nothing, the order it
// closes and switches accounts in, its Unicode texts seen through the ANSI code page, picture
// 0's hidden texts, its profile db5 (a ZIP archive), auto-away, the 2019 build without
// extended status, and the status form that lives only while it is open.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "client_process.h"
#include "db5_archive.h"
#include "log_text.h"
#include "rnq_text.h"
#include "xstatus_profile.h"

#ifndef RNQ_TODAY_EXE
#error "RNQ_TODAY_EXE must name rnq_today.exe"
#endif
#ifndef RNQ_TODAY_TEST_PLUGIN
#error "RNQ_TODAY_TEST_PLUGIN must name rnq_test_plugin.dll"
#endif

namespace {

// A folder holding R&Q.exe and its plugins folder, with copies of the test plug-in.
class RnqFolder {
 public:
  RnqFolder() : folder_(TestFolder()) { CreateDirectoryA(Plugins().c_str(), nullptr); }
  const std::string& folder() const { return folder_; }
  std::string Plugins() const { return folder_ + "\\plugins"; }

  // The test plug-in as NAME.dll, with NAME.ini holding ini (code page 1251) when given.
  void AddPlugin(const std::string& name, const std::string& ini = "") const {
    EXPECT_TRUE(CopyFileA(WindowsPath(RNQ_TODAY_TEST_PLUGIN).c_str(),
                          (Plugins() + "\\" + name + ".dll").c_str(), FALSE));
    if (!ini.empty()) WriteBytes(Plugins() + "\\" + name + ".ini", ini);
  }
  Lines PluginLog(const std::string& name) const {
    return ReadLines(Plugins() + "\\" + name + ".log");
  }
  std::string Db5Path(const std::string& account) const {
    return folder_ + "\\Accounts\\" + account + "\\db5";
  }
  // The saved texts in the log's form (rnq::ProfileLines); empty when db5 cannot be read.
  Lines Profile(const std::string& account, const std::string& password = "") const {
    rnq::XStatus saved;
    if (!rnq::ParseDb5(ReadBytes(Db5Path(account)), password, saved)) return Lines();
    return rnq::ProfileLines(saved);
  }
  // The log of the R&Q that ran before, gone: the next one's marks are not found in it.
  void ForgetLog() const { DeleteFileA((folder_ + "\\client.log").c_str()); }
  // A profile as R&Q would have saved it, before R&Q starts.
  void SeedProfile(const std::string& account, const rnq::XStatus& status) const {
    CreateDirectoryA((folder_ + "\\Accounts").c_str(), nullptr);
    CreateDirectoryA((folder_ + "\\Accounts\\" + account).c_str(), nullptr);
    WriteBytes(Db5Path(account), rnq::Db5Bytes(status, ""));
  }

 private:
  std::string folder_;
};

std::string Repeat(const std::string& text, int times) {
  std::string out;
  while (times-- > 0) out += text;
  return out;
}

// Plug-ins by name, the disabled one and a file that is no DLL passed over, one that
// answers 04 freed at once, the others given the framing R&Q sends: the folders end in a
// backslash, the account is a number or 0. A call from another thread is refused at once.
TEST(RnqToday, LoadsPluginsByNameAndFramesInitialize) {
  struct Case {
    const char* account;
    const char* number;
  };
  const Case cases[] = {{"31337", "31337"}, {"user@mail.ru", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    const RnqFolder rnq;
    rnq.AddPlugin("b_named", "[plugin]\r\nname=Второй\r\n[thread]\r\nat=connected\r\n");
    rnq.AddPlugin("a_quits", "[plugin]\r\nunload=1\r\n");
    rnq.AddPlugin("c_off");
    WriteBytes(rnq.Plugins() + "\\broken.dll", "not a program");
    {
      ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                           std::string("--disable C_OFF.dll --account ") + c.account);
      HWND main = client.Window("TRnQmain");
      ASSERT_TRUE(main);
      EXPECT_EQ(TextOf(main), std::string("R&Q - ") + c.account);
      EXPECT_TRUE(IsWindowVisible(main));
      const Lines log = client.Log();
      ExpectInOrder(log, {"plugin load dll=a_quits.dll export=pluginFun",
                          "plugin event name=PE_INITIALIZE dll=a_quits.dll answer=04",
                          "plugin unload dll=a_quits.dll reason=abort",
                          "plugin load dll=b_named.dll export=pluginFun",
                          "plugin event name=PE_INITIALIZE dll=b_named.dll answer=02",
                          "plugin name dll=b_named.dll name=\"Второй\"",
                          "plugin skip dll=broken.dll reason=load-failed",
                          "plugin skip dll=c_off.dll reason=disabled", "connect",
                          "callback thread=other kind=01 code=6E",
                          "plugin event name=PE_CONNECTED dll=b_named.dll"});
    }
    const std::string accountFolder = rnq.folder() + "\\Accounts\\" + c.account + "\\";
    EXPECT_EQ(GetFileAttributesA(accountFolder.c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    ExpectInOrder(rnq.PluginLog("b_named"),
                  {"attach", "event name=PE_INITIALIZE",
                   "initialize version=4 rnq=\"" + rnq.folder() + "\\\" account-folder=\"" +
                       accountFolder + "\" account=" + c.number + " exact=1",
                   "event name=PE_CONNECTED", "thread-status answer=07 error=06",
                   "event name=PE_QUIT", "event name=PE_FINALIZE", "detach"});
    ExpectInOrder(rnq.PluginLog("a_quits"), {"event name=PE_INITIALIZE", "initialize", "detach"});
    EXPECT_EQ(FindFrom(rnq.PluginLog("a_quits"), 0, "event name=PE_CONNECTED"),
              rnq.PluginLog("a_quits").size());
    EXPECT_TRUE(rnq.PluginLog("c_off").empty());
  }
}

// A plug-in's set at PE_CONNECTED, nested in that event: the texts are cut to 100 and 255
// bytes and sent once in UTF-8; the user's SET of the same picture and a long text that is
// the same once cut change nothing and send nothing. PG_XSTATUS answers the long text of
// the current picture whichever picture is asked.
TEST(RnqToday, SetCutsTheTextsAndDoesNothingWhenNothingChanges) {
  const RnqFolder rnq;
  const std::string shortText = Repeat("Ш", 150);
  const std::string longText = Repeat("Д", 200) + "\r\n" + Repeat("К", 100);
  const std::string escapedLong = Repeat("Д", 200) + "%0D%0A" + Repeat("К", 100);
  const std::string cutShort = Repeat("Ш", 100);
  const std::string cutLong = Repeat("Д", 200) + "%0D%0A" + Repeat("К", 53);
  rnq.AddPlugin("setter", "[plugin]\r\nask=3\r\n[connected]\r\npicture=11\r\nshort=" + shortText +
                              "\r\nlong=" + escapedLong + "\r\n");
  ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                       "--picture 3 --status Дома --status2 Отдыхаю");
  ASSERT_TRUE(client.Run("xstatus 11\nxlong " + escapedLong + "\nstate\n"));

  const Lines log = client.Log();
  const std::string sent = "send picture=11 short=\"" + cutShort + "\" long=\"" + cutLong + "\"";
  ExpectInOrder(log,
                {"connect", "send picture=3 short=\"Дома\" long=\"Отдыхаю\"",
                 "set picture=11 short=\"" + cutShort + "\" long=\"" + cutLong + "\" changed=1",
                 "plugin event name=PE_XSTATUSMSG_SENDING dll=setter.dll", sent,
                 "callback kind=05 code=CE answer=04", "plugin event name=PE_CONNECTED",
                 "user xstatus picture=11", "set picture=11", "user xlong", "set picture=11",
                 "state picture=11 short=\"" + cutShort + "\" long=\"" + cutLong + "\" online=1"});
  EXPECT_EQ(CountFrom(log, 0, "send picture=11"), 1u);
  EXPECT_EQ(
      CountFrom(log, 0,
                "set picture=11 short=\"" + cutShort + "\" long=\"" + cutLong + "\" changed=0"),
      2u);
  ExpectInOrder(rnq.PluginLog("setter"),
                {"sending account=0 picture=3 short=\"Дома\" long=\"Отдыхаю\" utf8=1 exact=1",
                 "event name=PE_CONNECTED",
                 "sending account=0 picture=11 short=\"" + cutShort + "\" long=\"" + cutLong +
                     "\" utf8=1 exact=1",
                 "set answer=04",
                 "status answer=02 status=0 visibility=0 picture=11 short=\"" + cutShort +
                     "\" long=\"" + cutLong + "\"",
                 "xstatus answer=02 picture=11 short=\"" + cutShort + "\" long=\"" + cutLong + "\"",
                 "xstatus-asked answer=02 picture=3 short=\"Дома\" long=\"" + cutLong + "\"",
                 "build answer=02 build=1128"});
}

// R&Q closes with PE_QUIT while connected, then disconnects, saves, and only then sends
// PE_FINALIZE: what a plug-in sets at PE_QUIT is sent and saved, what it sets at PE_FINALIZE
// is lost. The next start reads the profile over the command line's status.
TEST(RnqToday, ClosesInRqsOrderAndTheProfileKeepsWhatQuitSet) {
  const RnqFolder rnq;
  rnq.AddPlugin("restorer",
                "[quit]\r\npicture=11\r\nshort=Слушаю\r\nlong=Кино \"Live\"%09 100%25\r\n"
                "[finalize]\r\npicture=5\r\nshort=Поздно\r\n");
  {
    ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "RnQ.exe", "--picture 3 --status Дома");
    EXPECT_EQ(client.Finish(), 0u);
    const Lines log = client.Log();
    ExpectInOrder(log, {"quit reason=end", "set picture=11", "send picture=11 short=\"Слушаю\"",
                        "plugin event name=PE_QUIT dll=restorer.dll", "disconnect",
                        "plugin event name=PE_DISCONNECTED dll=restorer.dll",
                        "profile save path=\"" + rnq.folder() +
                            "\\Accounts\\777777\\db5\" reason=close picture=11 result=ok",
                        "set picture=5 short=\"Поздно\" long=\"\" changed=1",
                        "plugin event name=PE_FINALIZE dll=restorer.dll",
                        "plugin free dll=restorer.dll", "rnq-today exit code=0"});
    EXPECT_EQ(CountFrom(log, 0, "send picture=5"), 0u);
    EXPECT_EQ(CountFrom(log, 0, "profile save"), 1u);
  }
  EXPECT_EQ(rnq.Profile("777777"),
            Lines({"current=11", "3\tДома\t", "11\tСлушаю\tКино %22Live%22%09 100%25"}));

  DeleteFileA((rnq.Plugins() + "\\restorer.ini").c_str());
  ClientProcess again(RNQ_TODAY_EXE, rnq.folder(), "RnQ.exe", "--picture 0 --status Другое");
  ASSERT_TRUE(again.Run("state\nxstatus 3\nstate\n"));
  ExpectInOrder(
      again.Log(),
      {"profile read path=\"" + rnq.folder() + "\\Accounts\\777777\\db5\" result=ok picture=11",
       "send picture=11 short=\"Слушаю\" long=\"Кино %22Live%22%09 100%25\"",
       "state picture=11 short=\"Слушаю\"", "send picture=3 short=\"Дома\" long=\"\"",
       "state picture=3 short=\"Дома\""});
}

// R&Q walks its plug-ins with one position for every broadcast: a plug-in that sets the
// extended status at PE_QUIT while connected broadcasts PE_XSTATUSMSG_SENDING from inside it,
// and the plug-in listed after it misses PE_QUIT (but still gets the later events).
TEST(RnqToday, ACommandInsideABroadcastMovesItsOnePosition) {
  struct Case {
    const char* ini;
    bool afterGetsQuit;
  };
  const Case cases[] = {{"[quit]\r\npicture=11\r\nshort=Слушаю\r\n", false},
                        {"[plugin]\r\nname=Тихий\r\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    const RnqFolder rnq;
    rnq.AddPlugin("a_first", c.ini);
    rnq.AddPlugin("b_after");
    {
      ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe", "--picture 3");
      EXPECT_EQ(client.Finish(), 0u);
    }
    EXPECT_EQ(CountFrom(rnq.PluginLog("a_first"), 0, "event name=PE_QUIT"), 1u);
    EXPECT_EQ(CountFrom(rnq.PluginLog("b_after"), 0, "event name=PE_QUIT"),
              c.afterGetsQuit ? 1u : 0u);
    ExpectInOrder(rnq.PluginLog("b_after"),
                  {"event name=PE_DISCONNECTED", "event name=PE_FINALIZE", "detach"});
  }
}

// At the end of the Windows session R&Q is ended without PE_QUIT, PE_FINALIZE or a save of
// its own: the profile keeps what the timed save after the last change wrote, and a change
// after it is lost.
TEST(RnqToday, ALogOffEndsWithoutQuitFinalizeOrSave) {
  const RnqFolder rnq;
  rnq.AddPlugin("watcher");
  {
    ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                         "--picture 3 --status Дома --save-delay 200");
    ASSERT_TRUE(client.Run("xstatus 11\n"));
    ASSERT_TRUE(client.WaitForLine("profile save", 5000));
    client.Send("xshort Позже\nlogoff\n");
    EXPECT_EQ(client.Finish(false), 0u);
    const Lines log = client.Log();
    EXPECT_EQ(CountFrom(log, 0, "profile save"), 1u);
    EXPECT_EQ(CountFrom(log, 0, "logoff"), 1u);
    EXPECT_EQ(CountFrom(log, 0, "rnq-today exit"), 0u);
  }
  const Lines plugin = rnq.PluginLog("watcher");
  EXPECT_EQ(CountFrom(plugin, 0, "event name=PE_QUIT"), 0u);
  EXPECT_EQ(CountFrom(plugin, 0, "event name=PE_FINALIZE"), 0u);
  EXPECT_EQ(rnq.Profile("777777"), Lines({"current=11", "3\tДома\t"}));
}

// A switch of account ends the session as closing does but without PE_QUIT, and the new
// account's session loads the plug-ins again with its own folder.
TEST(RnqToday, AccountSwitchFinalizesWithoutQuitAndStartsTheNewSession) {
  const RnqFolder rnq;
  rnq.AddPlugin("watcher");
  ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe", "--account 111");
  ASSERT_TRUE(client.Run("account 222\n"));
  EXPECT_EQ(TextOf(client.Window("TRnQmain")), "R&Q - 222");
  const Lines log = client.Log();
  const size_t switched = FindFrom(log, 0, "user account account=\"222\"");
  const size_t started = FindFrom(log, switched, "session start account=\"222\"");
  ASSERT_LT(started, log.size());
  ExpectInOrder(Lines(log.begin() + static_cast<long>(switched), log.end()),
                {"disconnect", "plugin event name=PE_DISCONNECTED dll=watcher.dll",
                 "profile save path=\"" + rnq.folder() + "\\Accounts\\111\\db5\" reason=switch",
                 "plugin event name=PE_FINALIZE dll=watcher.dll", "plugin free dll=watcher.dll",
                 "session end account=\"111\"", "session start account=\"222\" title=\"R&Q - 222\"",
                 "plugin load dll=watcher.dll", "plugin event name=PE_INITIALIZE dll=watcher.dll",
                 "connect", "plugin event name=PE_CONNECTED dll=watcher.dll"});
  EXPECT_EQ(CountFrom(Lines(log.begin(), log.begin() + static_cast<long>(started)), switched,
                      "plugin event name=PE_QUIT"),
            0u);
  ExpectInOrder(rnq.PluginLog("watcher"),
                {"initialize version=4 rnq=\"" + rnq.folder() + "\\\" account-folder=\"" +
                     rnq.folder() + "\\Accounts\\111\\\" account=111",
                 "event name=PE_FINALIZE", "detach", "attach",
                 "initialize version=4 rnq=\"" + rnq.folder() + "\\\" account-folder=\"" +
                     rnq.folder() + "\\Accounts\\222\\\" account=222"});
}

// The build a plug-in tells the kinds apart by: a 2019 build answers PG_XSTATUS with 04,
// sets nothing and sends nothing, and reports no picture in PG_STATUS.
TEST(RnqToday, WimBuildHasNoExtendedStatus) {
  struct Case {
    const char* options;
    const char* build;
    const char* xstatus;
    const char* status;
    size_t sends;
    const char* state;
  };
  const Case cases[] = {
      {"", "build=1128", "xstatus answer=02 picture=11",
       "status answer=02 status=0 visibility=0 picture=11 short=\"Слушаю\"", 2,
       "state picture=11 short=\"Слушаю\""},
      {"--wim ", "build=1129", "xstatus answer=04",
       "status answer=02 status=0 visibility=0 picture=0 short=\"\" long=\"\"", 0,
       "state picture=3 short=\"Дома\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    const RnqFolder rnq;
    rnq.AddPlugin("asker", "[connected]\r\npicture=11\r\nshort=Слушаю\r\n");
    ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                         std::string(c.options) + "--picture 3 --status Дома");
    ASSERT_TRUE(client.Run("state\n"));
    const Lines log = client.Log();
    EXPECT_EQ(CountFrom(log, 0, "send "), c.sends);
    ExpectInOrder(log, {std::string("rnq-today start account=\"777777\" exe=\"") + rnq.folder() +
                            "\\R&Q.exe\" " + c.build,
                        c.state});
    ExpectInOrder(rnq.PluginLog("asker"), {"set answer=04", c.status, c.xstatus,
                                           std::string("build answer=02 ") + c.build});
  }
}

// R&Q keeps its texts in Unicode: an emoji is kept and saved, the long text cut to 255 UTF-16
// characters, and a value read back from db5 cut to 250 bytes of UTF-8. Plug-ins get the
// texts through the ANSI code page: the emoji read through PG_STATUS comes back as '?', and a
// plug-in that sets back what it read writes the '?' over the saved text, in R&Q and in db5.
TEST(RnqToday, TextsPassThroughTheAnsiCodePageAndLoseWhatItLacks) {
  const RnqFolder rnq;
  const std::string house = "%U0001F3E0";
  const std::string longText = Repeat("Д", 252) + house + "ab";  // 256 UTF-16 units
  {
    ClientProcess client(
        RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
        "--offline --picture 11 --status \"Дома " + house + "\" --status2 " + longText);
    ASSERT_TRUE(client.Run("state\n"));
    EXPECT_EQ(client.Finish(), 0u);
    ExpectInOrder(client.Log(), {"state picture=11 short=\"Дома " + house + "\" long=\"" +
                                 Repeat("Д", 252) + house + "a\" online=0"});
  }
  rnq.ForgetLog();
  EXPECT_EQ(rnq.Profile("777777"),
            Lines({"current=11", "11\tДома " + house + "\t" + Repeat("Д", 125)}));

  rnq.AddPlugin("copier", "[connected]\r\ncopy=1\r\n");
  {
    ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe", "");
    client.Send("state\nquit\n");
    EXPECT_EQ(client.Finish(false), 0u);
    ExpectInOrder(client.Log(),
                  {"send picture=11 short=\"Дома " + house + "\"",
                   "set picture=11 short=\"Дома ??\" long=\"" + Repeat("Д", 125) + "\" changed=1",
                   "state picture=11 short=\"Дома ??\""});
  }
  ExpectInOrder(rnq.PluginLog("copier"),
                {"event name=PE_CONNECTED", "copy answer=04",
                 "status answer=02 status=0 visibility=0 picture=11 short=\"Дома ??\""});
  EXPECT_EQ(rnq.Profile("777777"), Lines({"current=11", "11\tДома ??\t" + Repeat("Д", 125)}));
}

// Picture 0 keeps saved texts of its own, which R&Q sends at every login but PG_STATUS never
// answers; PG_XSTATUS 00 answers the long text with R&Q's variables expanded. The saved texts
// stay as they were, in R&Q and in db5.
TEST(RnqToday, PictureZeroHidesItsTextsButSendsAndKeepsThem) {
  const RnqFolder rnq;
  rnq::XStatus seeded;
  seeded.current = 0;
  ASSERT_TRUE(standin::DecodeTypedWide("Занят", seeded.shortText[0]));
  ASSERT_TRUE(standin::DecodeTypedWide("До %25hh%25:%25mm%25", seeded.longText[0]));
  ASSERT_TRUE(standin::DecodeTypedWide("Дома", seeded.shortText[3]));
  rnq.SeedProfile("777777", seeded);
  rnq.AddPlugin("reader", "[connected]\r\nread=1\r\n");
  {
    ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe", "--picture 3");
    ASSERT_TRUE(client.Run("state\n"));
    ExpectInOrder(client.Log(),
                  {"profile read path=\"" + rnq.Db5Path("777777") + "\" result=ok picture=0",
                   "send picture=0 short=\"Занят\" long=\"До ",
                   "state picture=0 short=\"Занят\" long=\"До %25hh%25:%25mm%25\""});
  }
  const Lines plugin = rnq.PluginLog("reader");
  ExpectInOrder(plugin, {"status answer=02 status=0 visibility=0 picture=0 short=\"\" long=\"\"",
                         "xstatus answer=02 picture=0 short=\"Занят\" long=\"До "});
  const std::string xstatus = plugin[FindFrom(plugin, 0, "xstatus answer=02")];
  const std::string expanded = xstatus.substr(xstatus.find("long=\"") + 6);
  // "До hh:mm" with the hours and minutes of the moment.
  ASSERT_EQ(expanded.size(), std::string("До 12:34\"").size()) << xstatus;
  EXPECT_TRUE(isdigit(static_cast<unsigned char>(expanded[3])) && expanded[5] == ':' &&
              isdigit(static_cast<unsigned char>(expanded[7])))
      << xstatus;
  EXPECT_EQ(rnq.Profile("777777"),
            Lines({"current=0", "0\tЗанят\tДо %25hh%25:%25mm%25", "3\tДома\t"}));
}

// db5 is a ZIP archive of two deflated entries, written whole a while after a change (one
// save for changes close together) and read at the next start; with a password its entries
// are marked AES-encrypted and unreadable without it.
TEST(RnqToday, TheProfileIsAZipArchiveSavedAWhileAfterAChange) {
  struct Case {
    const char* password;
    std::uint16_t method;
    std::uint16_t flags;
  };
  const Case cases[] = {{"", rnq::kDeflated, 0}, {"секрет", rnq::kAesMarker, rnq::kEncryptedFlag}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    const RnqFolder rnq;
    const std::string password = *c.password ? std::string(" --password ") + c.password : "";
    {
      ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                           "--save-delay 300 --picture 3 --status Дома" + password);
      ASSERT_TRUE(client.Run("xstatus 11\nxshort Слушаю\nxlong Кино%0D%0AГруппа крови\\n\n"));
      ASSERT_TRUE(client.WaitForLine("profile save", 5000));
      const Lines log = client.Log();
      EXPECT_EQ(CountFrom(log, 0, "profile save"), 1u);
      ExpectInOrder(log, {"user xlong", "profile save path=\"" + rnq.Db5Path("777777") +
                                            "\" reason=timer picture=11 result=ok"});
      client.Send("logoff\n");
      client.Finish(false);
    }
    const std::string zip = ReadBytes(rnq.Db5Path("777777"));
    EXPECT_EQ(zip.compare(0, 4, "PK\x03\x04"), 0);
    std::vector<rnq::StoredEntry> stored;
    ASSERT_TRUE(rnq::ListArchive(zip, stored));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, "extstatuses");
    EXPECT_EQ(stored[1].name, "rnq.ini");
    for (const rnq::StoredEntry& entry : stored) {
      EXPECT_EQ(entry.method, c.method) << entry.name;
      EXPECT_EQ(entry.flags, c.flags) << entry.name;
    }
    std::vector<rnq::ArchiveEntry> entries;
    std::string extStatuses, ini;
    EXPECT_EQ(rnq::UnpackArchive(zip, "", entries), !*c.password);
    ASSERT_TRUE(rnq::UnpackArchive(zip, c.password, entries));
    ASSERT_TRUE(rnq::FindEntry(entries, "extstatuses", extStatuses));
    ASSERT_TRUE(rnq::FindEntry(entries, "rnq.ini", ini));
    EXPECT_EQ(ini, "xstatus=11\r\n");
    const std::string block =
        rnq::ToUtf8(rnq::FromAnsi("11=Music\r\ncaption=Слушаю\r\ndesc=Кино\\nГруппа крови\\n\r\n"));
    EXPECT_NE(extStatuses.find(block), std::string::npos) << extStatuses;
    EXPECT_NE(extStatuses.find(rnq::ToUtf8(rnq::FromAnsi("3=Tired\r\ncaption=Дома\r\ndesc=\r\n"))),
              std::string::npos);
    if (*c.password) {
      EXPECT_EQ(zip.find(rnq::ToUtf8(rnq::FromAnsi("Слушаю"))), std::string::npos);
    }

    // The next start reads it back: R&Q's "\n" is a line break, whatever it was.
    rnq.ForgetLog();
    ClientProcess again(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe", "--offline" + password);
    ASSERT_TRUE(again.Run("state\n"));
    ExpectInOrder(again.Log(),
                  {"profile read path=\"" + rnq.Db5Path("777777") + "\" result=ok picture=11",
                   "state picture=11 short=\"Слушаю\" "
                   "long=\"Кино%0D%0AГруппа крови%0D%0A\""});
  }
}

// Auto-away puts picture 0 current with a copy of the texts and then the status away; a save
// meanwhile stores picture 0 and none of the copied texts. Its end puts the picture back.
TEST(RnqToday, AutoAwayCopiesTheTextsToPictureZeroAndSavesNone) {
  const RnqFolder rnq;
  rnq.AddPlugin("watcher", "[plugin]\r\nname=Watcher\r\n");
  ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                       "--save-delay 1000 --picture 11 --status Слушаю --status2 Кино");
  ASSERT_TRUE(client.Run("autoaway\nstate\nxshort Играю\nautoaway\n"));
  ASSERT_TRUE(client.WaitForLine("profile save", 5000));
  ASSERT_TRUE(client.Run("autoaway-end\nstate\n"));
  ExpectInOrder(
      client.Log(),
      {"autoaway start from=11", "send picture=0 short=\"Слушаю\" long=\"Кино\"", "status status=4",
       "state picture=0 short=\"Слушаю\" long=\"Кино\" online=1 away=1", "user xshort",
       "status status=0", "set picture=11 short=\"Играю\"", "autoaway start from=11",
       "send picture=0 short=\"Играю\" long=\"Кино\"",
       "profile save path=\"" + rnq.Db5Path("777777") + "\" reason=timer picture=0",
       "autoaway end picture=11", "send picture=11 short=\"Играю\" long=\"Кино\"",
       "state picture=11 short=\"Играю\" long=\"Кино\" online=1"});
  EXPECT_EQ(rnq.Profile("777777"), Lines({"current=0", "11\tИграю\tКино"}));
}

// The form exists only while open: modal and on top, its short box hidden, its memo taking
// at most 255 characters and Enter as a line; SET applies the memo and closes it, Esc only
// closes it.
TEST(RnqToday, FormLivesWhileOpenAndSetAppliesTheMemo) {
  const RnqFolder rnq;
  ClientProcess client(RNQ_TODAY_EXE, rnq.folder(), "R&Q.exe",
                       "--picture 11 --status Слушаю --status2 Старое");
  HWND main = client.Window("TRnQmain");
  ASSERT_TRUE(main);
  EXPECT_EQ(client.Window("TxStatusForm", 0), nullptr);
  ASSERT_TRUE(client.Run("form-open\n"));
  HWND form = client.Window("TxStatusForm");
  ASSERT_TRUE(form);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_NE(GetWindowLongA(form, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  EXPECT_FALSE(IsWindowEnabled(main));
  HWND edit = nullptr, memo = nullptr, set = nullptr;
  for (HWND w : Descendants(form)) {
    const std::string name = ClassOf(w);
    if (name == "TEdit") edit = w;
    if (name == "TMemo") memo = w;
    if (name == "TButton" && TextOf(w) == "SET") set = w;
  }
  ASSERT_TRUE(edit && memo && set);
  EXPECT_FALSE(IsWindowVisible(edit));
  EXPECT_EQ(TextOf(edit), "Слушаю");
  EXPECT_EQ(TextOf(memo), "Старое");
  EXPECT_EQ(SendMessageA(memo, EM_GETLIMITTEXT, 0, 0), 255);

  SendMessageA(memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Кино"));
  SendMessageA(memo, EM_SETSEL, 4, 4);
  SendMessageA(memo, WM_CHAR, VK_RETURN, 0);
  EXPECT_TRUE(IsWindow(form));
  SendMessageA(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("Группа крови"));
  SendMessageA(set, BM_CLICK, 0, 0);
  ASSERT_TRUE(client.WaitForLine("form close reason=set", 5000));
  EXPECT_FALSE(IsWindow(form));
  EXPECT_TRUE(IsWindowEnabled(main));

  ASSERT_TRUE(client.Run("form-open\n"));
  form = client.Window("TxStatusForm");
  ASSERT_TRUE(form);
  SendMessageA(form, WM_KEYDOWN, VK_ESCAPE, 0);
  ASSERT_TRUE(client.WaitForLine("form close reason=esc", 5000));
  EXPECT_TRUE(IsWindowEnabled(main));
  ExpectInOrder(
      client.Log(),
      {"form open picture=11", "form set short=\"Слушаю\" long=\"Кино%0D%0AГруппа крови\"",
       "set picture=11 short=\"Слушаю\" long=\"Кино%0D%0AГруппа крови\" changed=1",
       "send picture=11 short=\"Слушаю\" long=\"Кино%0D%0AГруппа крови\"", "form close reason=set",
       "user form-open", "form open picture=11", "form close reason=esc"});
}

}  // namespace
