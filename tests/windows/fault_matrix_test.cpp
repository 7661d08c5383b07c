// Clients that are slow, hang, or go away, with the module in the stand-in player and the
// stand-in clients as processes of their own. Whatever a client met, every case ends with
// each client showing the user's own status (and QIP's file holding it), checked against
// the status the client was started with.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client_process.h"
#include "dialog_driver.h"
#include "module_fixture.h"
#include "standin_session.h"

#ifndef MODULE_OBSERVED_DLL
#error "MODULE_OBSERVED_DLL must name the module's test copy"
#endif

namespace {

// The client's hangs and slow handlers outlast the module's limit of one second by half.
const char kHang[] = "hang 1500\n";

struct Shown {
  int picture = 0;
  std::string status, status2;
};

// What the client's status form shows now, read from outside.
Shown FormOf(const ClientProcess& client, const char* formClass) {
  const FormView view = ReadForm(client, formClass);
  Shown shown;
  shown.picture = view.picture;
  if (view.texts.size() != 2) return shown;
  // QIP: the long text's box comes first.
  const bool qip = std::string(formClass) == "TCusForm";
  shown.status = view.texts[qip ? 1 : 0];
  shown.status2 = view.texts[qip ? 0 : 1];
  return shown;
}

bool Confirmed(const ClientProcess& client, const std::string& tail) {
  for (const std::string& line : client.Log()) {
    if (StartsWith(line, "confirm ") && line.find(tail) != std::string::npos) return true;
  }
  return false;
}

bool Logged(const ClientProcess& client, const std::string& prefix) {
  for (const std::string& line : client.Log()) {
    if (StartsWith(line, prefix)) return true;
  }
  return false;
}

// Whether a new file can be made in the folder (and is removed again). Wine's temporary
// name comes also when the file could not be made.
bool FolderTakesAFile(const std::string& folder) {
  char probe[MAX_PATH + 1] = {};
  if (GetTempFileNameA(folder.c_str(), "tpo", 0, probe) == 0) return false;
  return DeleteFileA(probe) != 0;
}

// Sets or clears the file system's immutable flag of the folder, which stops every write,
// root's included (under Wine as root, permissions would stop none): the Unix chattr, which
// Wine starts like any program, but without a process to wait for, so its effect is awaited.
bool MakeUnwritable(const std::string& folder, bool unwritable) {
  using UnixName = char*(CDECL*)(const WCHAR*);
  auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  std::wstring wide(folder.begin(), folder.end());
  char* unixPath = unixName ? unixName(wide.c_str()) : nullptr;
  if (unixPath == nullptr) return false;
  std::string command =
      std::string("Z:\\usr\\bin\\chattr ") + (unwritable ? "+i" : "-i") + " \"" + unixPath + "\"";
  HeapFree(GetProcessHeap(), 0, unixPath);
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return false;
  }
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  return WaitUntil([&] { return FolderTakesAFile(folder) != unwritable; }, 5000);
}

// While it lives, a folder that nobody can write.
class UnwritableFolder {
 public:
  explicit UnwritableFolder(const std::string& folder) : folder_(folder) {
    set_ = MakeUnwritable(folder_, true);
  }
  ~UnwritableFolder() {
    if (set_) MakeUnwritable(folder_, false);
  }
  UnwritableFolder(const UnwritableFolder&) = delete;
  UnwritableFolder& operator=(const UnwritableFolder&) = delete;
  bool set() const { return set_; }

 private:
  std::string folder_;
  bool set_ = false;
};

// A status the user sets by hand.
const char kByHand[] = "type short Сам\ntype long Ушёл\n";
const char kByHandConfirmTail[] = "status=\"Сам\" status2=\"Ушёл\"";

class FaultMatrix : public ModuleInPlayerTest {
 protected:
  void Settings(const std::string& more) {
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini", kPostingSettings + more);
  }

  std::unique_ptr<ClientProcess> Rnq(const std::string& options = "") {
    return std::unique_ptr<ClientProcess>(new ClientProcess(
        RNQ_EXE, TestFolder("rnq"), "rnq.exe", std::string(kUsersOptions) + " " + options));
  }

  void AwaitTrack(const ClientProcess& client) {
    ASSERT_TRUE(WaitUntil([&] { return Confirmed(client, kTrackConfirmTail); }))
        << "the track never came";
  }
  void PlayIntoBoth(const ClientProcess& qip, const ClientProcess& rnq) {
    Play();
    AwaitTrack(qip);
    AwaitTrack(rnq);
  }
  // The player ends at once, leaving the track in the clients; then it starts again, and a
  // command arms the module's timer (the player stays stopped).
  void CrashAndRestart(const std::function<void()>& meanwhile = [] {}) {
    session_.Send("crash\n");
    EXPECT_EQ(session_.Finish(), 9u);
    meanwhile();
    ASSERT_TRUE(session_.Start(kKinoPlaylist, playerOptions_));
    session_.Send("stop\n");
  }
  void Stop() {
    session_.Send("stop\n");
    AwaitCycles(3);
  }
  // Opens the configuration while the player runs and presses OK.
  void ConfigOk() {
    session_.Send("config\n");
    DialogView view{WaitForDialog(kDialogTitle)};
    ASSERT_NE(view.dialog, nullptr);
    view.Click(IDOK);
    ASSERT_TRUE(WaitUntilGone(view.dialog));
    // The timer is armed again by the next message the player's window gets.
    session_.Send("command 12345\n");
  }

  void ExpectUsersQip(const ClientProcess& qip, const std::string& account,
                      const std::string& file = UsersQipFile()) {
    EXPECT_EQ(LastConfirm(qip), kUsersQipConfirm) << "QIP " << account << " adopted last";
    Shown shown = FormOf(qip, "TCusForm");
    EXPECT_EQ(shown.picture, 11) << "QIP " << account;
    EXPECT_EQ(shown.status, "Дома") << "QIP " << account;
    EXPECT_EQ(shown.status2, "Вернусь к вечеру") << "QIP " << account;
    ExpectUsersQipFile(qip, account, file);
  }
  void ExpectUsersQipFile(const ClientProcess& qip, const std::string& account,
                          const std::string& file = UsersQipFile()) {
    EXPECT_EQ(ReadBytes(QipProfilePath(qip, account)), file) << "QIP " << account << "'s file";
  }
  void ExpectByHand(const ClientProcess& client, const char* formClass) {
    EXPECT_NE(LastConfirm(client).find(kByHandConfirmTail), std::string::npos)
        << LastConfirm(client);
    Shown shown = FormOf(client, formClass);
    EXPECT_EQ(shown.status, "Сам") << formClass;
    EXPECT_EQ(shown.status2, "Ушёл") << formClass;
  }
  void ExpectUsersRnq(const ClientProcess& rnq) {
    const std::string last = LastConfirm(rnq);
    EXPECT_EQ(last, kUsersRnqConfirm) << "R&Q adopted last";
    Shown shown = FormOf(rnq, "TxStatusForm");
    EXPECT_EQ(shown.status, "Дома") << "R&Q";
    EXPECT_EQ(shown.status2, "Вернусь к вечеру") << "R&Q";
  }
  void ExpectUsersInBoth(const ClientProcess& qip, const std::string& account,
                         const ClientProcess& rnq) {
    ExpectUsersQip(qip, account);
    ExpectUsersRnq(rnq);
  }
};

// The clients hang as told, all at once; true once every one has begun.
bool AllHang(std::initializer_list<ClientProcess*> clients, const std::string& hang) {
  for (ClientProcess* client : clients) client->Send(hang);
  for (ClientProcess* client : clients) {
    if (!client->WaitForLine("hang ", kWaitMs)) return false;
  }
  return true;
}

// True once every client has logged a line starting with prefix.
bool AllLogged(std::initializer_list<const ClientProcess*> clients, const std::string& prefix) {
  for (const ClientProcess* client : clients) {
    if (!client->WaitForLine(prefix, kWaitMs)) return false;
  }
  return true;
}

// Both clients answer the posting cycle's confirmation late (the time limit runs out,
// then they carry it out) and answer normally again before the next cycle: then the player
// closes, stops, or the dialog's OK runs quit and init.
class LateInThePostingCycle : public FaultMatrix {
 protected:
  void AnswerLate(ClientProcess& qip, ClientProcess& rnq) {
    // The second confirmation: the first is the empty status the compatible write passes.
    ASSERT_TRUE(qip.Run("slow 1500 ok 2\n"));
    ASSERT_TRUE(rnq.Run("slow 1500 enter 2\n"));
    Play();
    ASSERT_TRUE(qip.WaitForLine("slow done", kWaitMs));
    ASSERT_TRUE(rnq.WaitForLine("slow done", kWaitMs));
    AwaitTrack(qip);
    AwaitTrack(rnq);
    // The posting cycle's end; the next one comes a second later.
    AwaitCycles(1);
  }
};

TEST_F(LateInThePostingCycle, ThenThePlayerCloses) {
  auto qip = StartQip("101");
  auto rnq = Rnq();
  AnswerLate(*qip, *rnq);
  Close();
  ExpectUsersInBoth(*qip, "101", *rnq);
}

// What the client shows after the late confirmation is the plug-in's own write, never a
// status the user set. The second QIP is late with the compatible write's empty status,
// which leaves it without a picture: the next cycle writes the track again with the user's
// picture, and the stop gives it the user's status.
TEST_F(LateInThePostingCycle, ThenThePlayerStopsAndCloses) {
  auto qip = StartQip("102");
  auto early = StartQip("112");
  auto rnq = Rnq();
  ASSERT_TRUE(early->Run("slow 1500 ok\n"));
  AnswerLate(*qip, *rnq);
  AwaitTrack(*early);
  Stop();
  ExpectUsersQip(*qip, "102");
  ExpectUsersQip(*early, "112");
  ExpectUsersRnq(*rnq);
  Close();
  ExpectUsersQip(*qip, "102");
  ExpectUsersQip(*early, "112");
  ExpectUsersRnq(*rnq);
}

// The player crashes as soon as the late confirmations are carried out, before the module
// has read the clients again: what they show then is the plug-in's write, recorded before
// it was made, and the restart gives the user's status back.
TEST_F(LateInThePostingCycle, ThenThePlayerCrashes) {
  auto qip = StartQip("104");
  auto rnq = Rnq();
  ASSERT_TRUE(qip->Run("slow 1500 ok 2\n"));
  ASSERT_TRUE(rnq->Run("slow 1500 enter 2\n"));
  Play();
  ASSERT_TRUE(rnq->WaitForLine("slow done", kWaitMs));
  ASSERT_TRUE(qip->WaitForLine("slow done", kWaitMs));
  CrashAndRestart();
  AwaitTrack(*qip);
  AwaitTrack(*rnq);
  ASSERT_TRUE(WaitUntil([&] { return LastConfirm(*rnq) == kUsersRnqConfirm; }))
      << LastConfirm(*rnq);
  ASSERT_TRUE(WaitUntil([&] { return LastConfirm(*qip) == kUsersQipConfirm; }))
      << LastConfirm(*qip);
  Close();
  ExpectUsersInBoth(*qip, "104", *rnq);
}

TEST_F(LateInThePostingCycle, ThenTheDialogsOkThenStopAndClose) {
  auto qip = StartQip("103");
  auto rnq = Rnq();
  AnswerLate(*qip, *rnq);
  ConfigOk();
  AwaitCycles(2);
  Stop();
  Close();
  ExpectUsersInBoth(*qip, "103", *rnq);
}

// The first reading of a client answered only in part (the picture list too late): the
// slot is not filled with it. Without the compatible write's empty status, the client then
// never shows anything but the user's status and the track. (Under Wine the text messages
// are waited out, however long the client takes, so only the picture list can be late.)
TEST_F(FaultMatrix, AStatusReadInPartIsNotTakenForTheUsers) {
  Settings("Compatible.Value=0\r\n");
  auto qip = StartQip("105");
  ASSERT_TRUE(qip->Run("slow 1500 read-pictures\n"));
  Play();
  ASSERT_TRUE(qip->WaitForLine("slow done", kWaitMs));
  AwaitTrack(*qip);
  Stop();
  Close();
  ExpectUsersQip(*qip, "105");
  for (const std::string& line : qip->Log()) {
    if (!StartsWith(line, "confirm ")) continue;
    EXPECT_TRUE(line == kUsersQipConfirm || line.find(kTrackConfirmTail) != std::string::npos)
        << line;
  }
}

// The opening click answered late: the form the driver opened is hidden again, and the
// client gets the track.
TEST_F(FaultMatrix, AFormOpenedLateIsHiddenAgain) {
  auto qip = StartQip("106", "--controls-later");
  ASSERT_TRUE(qip->Run("slow 1500 open\n"));
  Play();
  ASSERT_TRUE(qip->WaitForLine("slow done", kWaitMs));
  AwaitTrack(*qip);
  EXPECT_FALSE(IsWindowVisible(qip->Window("TCusForm")));
  Close();
  ExpectUsersQip(*qip, "106");
}

// Hung at the moment the player closes: one client answers again while the player shuts
// down and gets its status back; a QIP and an R&Q that stay hung longer keep their entries in
// the journal (the QIP gets its file at once), and the next start gives them their status.
TEST_F(FaultMatrix, HungWhenThePlayerCloses) {
  auto qip = StartQip("107");
  auto stuck = StartQip("108");
  auto rnq = Rnq();
  Play();
  AwaitTrack(*qip);
  AwaitTrack(*stuck);
  AwaitTrack(*rnq);
  AwaitCycles(1);
  qip->Send(kHang);
  // Longer than the close's tries take.
  ASSERT_TRUE(AllHang({rnq.get(), stuck.get()}, "hang 10000\n"));
  ASSERT_TRUE(qip->WaitForLine("hang ", kWaitMs));
  session_.Send("close\n");
  EXPECT_EQ(session_.Finish(), 0u);
  ExpectUsersQip(*qip, "107");
  ExpectUsersQipFile(*stuck, "108");
  EXPECT_NE(GetFileAttributesA(Journal().c_str()), INVALID_FILE_ATTRIBUTES) << "nothing kept";
  ASSERT_TRUE(AllLogged({stuck.get(), rnq.get()}, "awake"));
  ASSERT_TRUE(session_.Start(kKinoPlaylist, playerOptions_));
  session_.Send("stop\n");
  AwaitCycles(2);
  Close();
  ExpectUsersQip(*stuck, "108");
  ExpectUsersRnq(*rnq);
}

// Hung when the dialog opens: the switch-off restore goes unanswered, the journal keeps what
// each client is to get back, and once they answer again they get it, before any discovery
// could take the track for the user's status; the stop and the close keep it.
TEST_F(FaultMatrix, HungWhenTheDialogOpens) {
  auto qip = StartQip("121");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  AwaitCycles(1);
  ASSERT_TRUE(AllHang({qip.get(), rnq.get()}, "hang 4500\n"));
  ConfigOk();
  ASSERT_TRUE(AllLogged({qip.get(), rnq.get()}, "awake"));
  AwaitCycles(3);
  Stop();
  ExpectUsersInBoth(*qip, "121", *rnq);
  Close();
  ExpectUsersInBoth(*qip, "121", *rnq);
}

// A client killed while the music plays: QIP's file gets the user's texts back, the other
// client its status at the close.
TEST_F(FaultMatrix, AClientKilledWhileMusicPlays) {
  auto qip = StartQip("109");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  ASSERT_TRUE(qip->Kill(5));
  AwaitCycles(2);
  Close();
  ExpectUsersQipFile(*qip, "109");
  ExpectUsersRnq(*rnq);
}

// QIP is killed while it holds back the stop's confirmation (the restore was answered only
// in part): its file still holds the track, and gets the user's texts in its place.
TEST_F(FaultMatrix, AClientKilledInTheMiddleOfTheRestore) {
  auto qip = StartQip("110");
  Play();
  AwaitTrack(*qip);
  AwaitCycles(1);
  ASSERT_TRUE(qip->Run("slow 5000 ok\n"));
  session_.Send("stop\n");
  ASSERT_TRUE(qip->WaitForLine("slow target=ok", kWaitMs));
  ASSERT_TRUE(qip->Kill(5));
  AwaitCycles(2);
  Close();
  ExpectUsersQipFile(*qip, "110");
}

// The player crashes while the track shows: at the next start the journal it left gives
// every client the user's status back before anything else, and a stop and a close keep it.
TEST_F(FaultMatrix, ACrashThenARestartThenAStop) {
  auto qip = StartQip("201");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  CrashAndRestart();
  AwaitCycles(2);
  ExpectUsersInBoth(*qip, "201", *rnq);
  Close();
  ExpectUsersInBoth(*qip, "201", *rnq);
}

// The user sets a status by hand after the crash: the restart leaves it alone.
TEST_F(FaultMatrix, ACrashThenAHandChangeBeforeTheRestart) {
  auto qip = StartQip("202");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  CrashAndRestart([&] { ASSERT_TRUE(qip->Run(std::string(kByHand) + "ok\n")); });
  AwaitCycles(2);
  Close();
  ExpectByHand(*qip, "TCusForm");
  EXPECT_EQ(ReadBytes(QipProfilePath(*qip, "202")), QipFile("Сам", "Ушёл"));
  ExpectUsersRnq(*rnq);
}

// QIP's status form is gone when the player starts again after a crash: its file gets the
// user's texts at once, and the track the new form shows is given back, not adopted.
TEST_F(FaultMatrix, ACrashThenNoStatusFormAtTheRestart) {
  auto qip = StartQip("209");
  Play();
  AwaitTrack(*qip);
  CrashAndRestart([&] { ASSERT_TRUE(qip->Run("destroy-form\n")); });
  AwaitCycles(2);
  ExpectUsersQipFile(*qip, "209");
  ASSERT_TRUE(qip->Run("show\nhide\n"));
  AwaitCycles(2);
  Close();
  ExpectUsersQip(*qip, "209");
}

// QIP quits while its file is held open by another program, and the player crashes: the
// edit is kept over the restart and made once the file is released.
TEST_F(FaultMatrix, ACrashWhileQipsFileIsHeldOpen) {
  auto qip = StartQip("203");
  Play();
  AwaitTrack(*qip);
  AwaitCycles(1);
  HANDLE held = CreateFileA(QipProfilePath(*qip, "203").c_str(), GENERIC_READ, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  qip->Finish();
  AwaitCycles(2);
  CrashAndRestart();
  AwaitCycles(2);
  CloseHandle(held);
  AwaitCycles(2);
  ExpectUsersQipFile(*qip, "203");
  Close();
  ExpectUsersQipFile(*qip, "203");
}

// Whatever a client shows that the plug-in did not write is the user's: QIP's status set by
// hand just before the close is kept, and R&Q's set by hand during the music becomes its
// saved status, which the close gives back.
TEST_F(FaultMatrix, AStatusSetByHandIsTheUsers) {
  auto qip = StartQip("204");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  ASSERT_TRUE(rnq->Run(std::string(kByHand) + "enter\n"));
  AwaitCycles(2);
  // Right after a cycle, so that the close comes before the next one.
  AwaitCycles(1);
  ASSERT_TRUE(qip->Run(std::string(kByHand) + "ok\n"));
  Close();
  ExpectByHand(*qip, "TCusForm");
  ExpectByHand(*rnq, "TxStatusForm");
}

// QIP switches to another account while the music plays: the old account's file gets the
// user's status back; the window, now the other account's, is not given it, and the track
// the form still shows is never the new account's own: the new account gets its own texts
// from its file.
TEST_F(FaultMatrix, AnAccountSwitchWhileMusicPlays) {
  auto qip = StartQip("205");
  const std::string othersFile = QipFile("На работе", "До шести");
  const std::string othersPath = QipProfilePath(*qip, "555");
  const std::string othersFolder = othersPath.substr(0, othersPath.rfind('\\'));
  CreateDirectoryA(othersFolder.substr(0, othersFolder.rfind('\\')).c_str(), nullptr);
  CreateDirectoryA(othersFolder.c_str(), nullptr);
  WriteBytes(othersPath, othersFile);
  Play();
  AwaitTrack(*qip);
  AwaitCycles(1);
  ASSERT_TRUE(qip->Run("account 555\n"));
  AwaitCycles(2);
  ExpectUsersQipFile(*qip, "205");
  Close();
  ExpectUsersQipFile(*qip, "205");
  for (const std::string& line : qip->Log())
    EXPECT_NE(line, kUsersQipConfirm) << "written into the other account";
  EXPECT_EQ(LastConfirm(*qip), "confirm picture=11 status=\"На работе\" status2=\"До шести\"");
  const Shown shown = FormOf(*qip, "TCusForm");
  EXPECT_EQ(shown.status, "На работе");
  EXPECT_EQ(shown.status2, "До шести");
  EXPECT_EQ(ReadBytes(QipProfilePath(*qip, "555")), othersFile) << "the new account's file";
}

// R&Q's caption names no account: a change of it while the music plays changes nothing, and
// the close gives R&Q the user's status.
TEST_F(FaultMatrix, RnqsCaptionChangesWhileMusicPlays) {
  auto rnq = Rnq();
  Play();
  AwaitTrack(*rnq);
  AwaitCycles(1);
  ASSERT_TRUE(rnq->Run("account 888888\n"));
  AwaitCycles(2);
  Close();
  ExpectUsersRnq(*rnq);
}

// A line break in the long text (the script's backslash-n) is a blank in QIP's file: QIP
// quitting during the music still gets its file back.
TEST_F(FaultMatrix, ALineBreakInTheLongTextWhenQipQuits) {
  WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script",
             "Status=TAGArtist\r\nStatus2=TAGArtist+\"\\n\"+TAGTitle\r\nTray=TAGTitle");
  auto qip = StartQip("206");
  Play();
  ASSERT_TRUE(WaitUntil([&] { return Confirmed(*qip, "status=\"Кино\" status2=\"Кино%0D%0A"); }));
  AwaitCycles(1);
  qip->Finish();
  AwaitCycles(2);
  ExpectUsersQipFile(*qip, "206");
  Close();
}

// A journal that cannot be read whole is never trusted in part: it is set aside as it was,
// and the plug-in works on.
TEST_F(FaultMatrix, ADamagedJournalIsSetAside) {
  const std::string damaged = "Tunepost Open restore journal\t1\r\nQIP\t[qip] - 207\r\n";
  WriteBytes(Journal(), damaged);
  auto qip = StartQip("207");
  Play();
  AwaitTrack(*qip);
  Close();
  EXPECT_EQ(ReadBytes(Journal() + ".bad"), damaged);
  ExpectUsersQip(*qip, "207");
}

// The clients hang when the player starts again after a crash: what they are to get back is
// kept and tried again at each cycle until they answer, and given back while the player plays
// on; a slot filled for them meanwhile never takes the track for the user's status.
class HungAtTheRestart : public FaultMatrix {
 protected:
  // settingsAtRestart, when not empty, is the settings file the restarted player reads.
  void ExpectGivenBack(const std::string& account, const std::string& settingsAtRestart) {
    auto qip = StartQip(account);
    auto rnq = Rnq();
    PlayIntoBoth(*qip, *rnq);
    CrashAndRestart([&] {
      if (!settingsAtRestart.empty())
        WriteBytes(session_.plugins() + "\\gen_tunepost.dll.ini", settingsAtRestart);
      ASSERT_TRUE(AllHang({qip.get(), rnq.get()}, "hang 8000\n"));
    });
    ASSERT_TRUE(session_.WaitForLine("plugin init", kWaitMs));
    ASSERT_FALSE(Logged(*qip, "awake")) << "QIP answered the restart";
    ASSERT_FALSE(Logged(*rnq, "awake")) << "R&Q answered the restart";
    ASSERT_TRUE(AllLogged({qip.get(), rnq.get()}, "awake"));
    AwaitCycles(3);
    ExpectUsersInBoth(*qip, account, *rnq);
    Close();
    ExpectUsersInBoth(*qip, account, *rnq);
  }
};

TEST_F(HungAtTheRestart, TheirStatusComesBackOnceTheyAnswer) {
  ExpectGivenBack("208", "");
}

// The user had paused posting before the crash: no track is written, and what waits is
// given back all the same as soon as the clients answer, not at the close.
TEST_F(HungAtTheRestart, WithPostingPausedToo) {
  ExpectGivenBack("211",
                  "[ICQ client status]\r\nLang=Russian\r\nPaused=1\r\n"
                  "[ICQ client status_Russian]\r\nDelayV.Value=1\r\nSetStatus.Value=1\r\n");
}

// Another program holds the journal a crash left when the player starts again and plays a
// track of another text: the journal is read once it is released, never written over before,
// and the stop gives back the user's status, not the track the crash left.
TEST_F(FaultMatrix, ACrashThenTheJournalHeldOpenAtTheRestart) {
  auto qip = StartQip("209");
  auto rnq = Rnq();
  PlayIntoBoth(*qip, *rnq);
  HANDLE held = INVALID_HANDLE_VALUE;
  CrashAndRestart([&] {
    WriteBytes(session_.plugins() + "\\gen_tunepost.dll.script",
               "Status=TAGArtist\r\nStatus2=TAGTitle\r\nTray=TAGTitle");
    held = CreateFileA(Journal().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
  });
  session_.Send("play\n");
  const char kOtherTrack[] = "status=\"Кино\" status2=\"Группа крови\"";
  // No write while the journal that would record it may not be written.
  AwaitCycles(3);
  EXPECT_FALSE(Confirmed(*qip, kOtherTrack)) << "QIP written while the journal was held";
  EXPECT_FALSE(Confirmed(*rnq, kOtherTrack)) << "R&Q written while the journal was held";
  CloseHandle(held);
  ASSERT_TRUE(
      WaitUntil([&] { return Confirmed(*qip, kOtherTrack) && Confirmed(*rnq, kOtherTrack); }));
  AwaitCycles(2);
  Stop();
  ExpectUsersInBoth(*qip, "209", *rnq);
  Close();
  ExpectUsersInBoth(*qip, "209", *rnq);
}

// The journal cannot record a cycle's writes ahead of them: no write is made, so the client
// keeps the user's status, and the tray tip says why; once the journal can be written the
// track comes and the tip goes.
class JournalCannotRecord : public FaultMatrix {
 protected:
  // The last tip the module set on its tray icon, as the player logged it (quoted).
  std::string LastTip() const {
    const Lines tips = TrayTips(session_);
    return tips.empty() ? "(no tip)" : tips.back();
  }
  void ExpectNoWriteUntil(const std::function<void()>& release, const std::string& tip) {
    playerOptions_ = "--log-tray-tips";
    auto qip = StartQip("212");
    Play();
    AwaitCycles(3);
    EXPECT_FALSE(Confirmed(*qip, kTrackConfirmTail)) << "written without the journal";
    const Shown shown = FormOf(*qip, "TCusForm");
    EXPECT_EQ(shown.picture, 11);
    EXPECT_EQ(shown.status, "Дома");
    EXPECT_EQ(shown.status2, "Вернусь к вечеру");
    EXPECT_EQ(LastTip(), "\"" + tip + "\"");
    release();
    EXPECT_TRUE(WaitUntil([&] { return Confirmed(*qip, kTrackConfirmTail); }))
        << "the track never came";
    // The tip changes once the cycle's writes are made.
    EXPECT_TRUE(WaitUntil([&] { return LastTip() == "\"\""; })) << "the tip stayed";
    Close();
    ExpectUsersQip(*qip, "212");
  }
};

// A journal the last run left is held open by another program: this run may not write over
// it, so it writes nothing into the clients until the journal is read.
TEST_F(JournalCannotRecord, WhileTheJournalLeftBehindIsHeldOpen) {
  WriteBytes(Journal(), "Tunepost Open restore journal\t2\r\nend\t0\r\n");
  HANDLE held = CreateFileA(Journal().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  ExpectNoWriteUntil([&] { CloseHandle(held); },
                     "Tunepost Open: статус не изменён, журнал прошлого запуска занят другой "
                     "программой");
}

// The journal cannot be written (its temporary file cannot be made, as on a full disk).
TEST_F(JournalCannotRecord, WhileTheJournalCannotBeWritten) {
  const std::string blocker = Journal() + ".new";
  ASSERT_TRUE(CreateDirectoryA(blocker.c_str(), nullptr));
  ExpectNoWriteUntil([&] { EXPECT_TRUE(RemoveDirectoryA(blocker.c_str())); },
                     "Tunepost Open: статус не изменён, не удалось записать журнал "
                     "восстановления");
}

// The module in a folder that cannot be written, with the given settings file beside it
// (none when empty): a crash, a restart, and every client gets the user's status back
// from the journal, which is gone again after an orderly close. Skipped where the file
// system does not let this user make a folder unwritable.
class LockedModuleFolder : public FaultMatrix {
 protected:
  void ExpectACrashMended(const std::string& settingsBeside) {
    const std::string locked = session_.folder() + "\\Locked";
    CreateDirectoryA(locked.c_str(), nullptr);
    // A run that did not end may have left it unwritable.
    if (!FolderTakesAFile(locked)) MakeUnwritable(locked, false);
    const std::string module = locked + "\\gen_tunepost.dll";
    ASSERT_TRUE(CopyFileA(WindowsPath(MODULE_OBSERVED_DLL).c_str(), module.c_str(), FALSE));
    DeleteFileA((module + ".ini").c_str());
    if (!settingsBeside.empty()) WriteBytes(module + ".ini", settingsBeside);
    UnwritableFolder unwritable(locked);
    if (!unwritable.set())
      GTEST_SKIP() << "the file system does not let this user make a folder unwritable";
    playerOptions_ = "--plugins \"" + locked + "\"";
    auto qip = StartQip("210");
    auto rnq = Rnq();
    Play();
    // The default settings: a cycle 5 seconds after the start, the long text only.
    ASSERT_TRUE(WaitUntil([&] { return Cycles() >= 1; }));
    ASSERT_NE(FormOf(*qip, "TCusForm").status2, "Вернусь к вечеру") << "the track never came";
    ASSERT_NE(FormOf(*rnq, "TxStatusForm").status2, "Вернусь к вечеру") << "the track never came";
    CrashAndRestart();
    EXPECT_TRUE(WaitUntil([&] {
      return FormOf(*qip, "TCusForm").status2 == "Вернусь к вечеру" &&
             FormOf(*rnq, "TxStatusForm").status2 == "Вернусь к вечеру";
    })) << "the restart gave nothing back";
    // The default settings write no short text, so the compatible write's pass through no
    // picture leaves the user's short text in that picture's entry.
    const std::string file = "Дома" + UsersQipFile();
    ExpectUsersQip(*qip, "210", file);
    ExpectUsersRnq(*rnq);
    Close();
    EXPECT_EQ(
        GetFileAttributesA((session_.settings() + "\\Plugins\\gen_tunepost.dll.journal").c_str()),
        INVALID_FILE_ATTRIBUTES)
        << "journal left";
    ExpectUsersQip(*qip, "210", file);
    ExpectUsersRnq(*rnq);
  }
};

// No settings were ever saved: the settings' place is the Plugins folder of the player's
// settings folder, which does not exist yet. The journal goes there all the same.
TEST_F(LockedModuleFolder, ACrashWhileTheSettingsFolderIsNotMadeYet) {
  ExpectACrashMended("");
}

// An installer put the settings beside the module, where the plug-in may read but not
// write: the journal goes where a save would put the settings.
TEST_F(LockedModuleFolder, ACrashWithTheSettingsWhereThePluginMayNotWrite) {
  ExpectACrashMended("[ICQ client status]\r\nLang=Russian\r\n");
}

// Another program closes the player, or Windows ends the session, while the module waits for
// a client inside a write: QIP takes longer than the module's limit over the track's
// confirmation, and the closing message comes in the middle of that wait. It waits for the
// write; then the user's own status comes back, and no cycle runs after it.
class ClosingInsideAWrite : public FaultMatrix {
 protected:
  // The second confirmation is the track's: the first is the compatible write's empty
  // status. The closing message comes well inside the module's second of waiting, once the
  // client is in its handler.
  void PlayIntoASlowConfirmation(ClientProcess& qip) {
    ASSERT_TRUE(qip.Run("slow 1100 ok 2\n"));
    Play();
    ASSERT_TRUE(qip.WaitForLine("slow target=ok", kWaitMs));
    Sleep(300);
  }
  // Sent from this process, as another program or the system sends it, and answered.
  static LRESULT SendToPlayer(UINT message, WPARAM wParam) {
    HWND player = FindWindowA("Winamp v1.x", nullptr);
    EXPECT_NE(player, nullptr);
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(player, message, wParam, 0, SMTO_NORMAL, 30000, &answer);
    return static_cast<LRESULT>(answer);
  }
  // The player's log lines after the first one starting with prefix, which must be there.
  size_t CyclesAfter(const std::string& prefix) {
    const Lines log = session_.Log();
    const size_t at = FindFrom(log, 0, prefix);
    EXPECT_LT(at, log.size()) << prefix;
    return CountFrom(log, at, "report ");
  }
};

TEST_F(ClosingInsideAWrite, AnotherProgramClosesThePlayer) {
  auto qip = StartQip("131");
  PlayIntoASlowConfirmation(*qip);
  SendToPlayer(WM_CLOSE, 0);
  EXPECT_EQ(session_.Finish(), 0u);
  EXPECT_EQ(CyclesAfter("message name=WM_CLOSE"), 0u) << "a cycle after the close";
  ExpectUsersQip(*qip, "131");
  EXPECT_EQ(GetFileAttributesA(Journal().c_str()), INVALID_FILE_ATTRIBUTES) << "journal left";
}

// Between the session's query and its end (another program may hold the end up for long),
// the clients keep the user's status: no cycle writes the track again.
TEST_F(ClosingInsideAWrite, TheSessionEnds) {
  auto qip = StartQip("132");
  PlayIntoASlowConfirmation(*qip);
  EXPECT_EQ(SendToPlayer(WM_QUERYENDSESSION, 0), TRUE);
  const size_t cycles = Cycles();
  ExpectUsersQip(*qip, "132");
  // A cycle comes every second while the timer runs.
  Sleep(3000);
  EXPECT_EQ(Cycles(), cycles) << "a cycle between the query and the end";
  ExpectUsersQip(*qip, "132");
  SendToPlayer(WM_ENDSESSION, TRUE);
  EXPECT_EQ(session_.Finish(), 0u);
  ExpectUsersQip(*qip, "132");
  EXPECT_EQ(GetFileAttributesA(Journal().c_str()), INVALID_FILE_ATTRIBUTES) << "journal left";
}

}  // namespace
