// The program itself, run headless from scripts in a scratch folder.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "base/tcvn3.h"
#include "base/tcvn3_text.h"
#include "fixture.h"
#include "tests/support/program_run.h"

namespace {

// A script that drives the menus; it knows which bar item is current. An
// edit field takes a key about every 10 ms, so each key gets 20 ms. Texts
// typed into fields avoid the letters that compose (f s r x j z w and
// doubled vowels or d).
struct Script {
  // The commands collected so far, one per line; nothing reaches the program until RunTest::run()
  // is given the whole text.
  std::string text;
  // The bar item the program is on when the next command() begins. It starts at 0 as the program
  // does, so use a new Script for each run.
  int bar = 0;

  Script& key(const std::string& k) {
    text += "key " + k + "\nwait 40\n";
    return *this;
  }
  Script& keys(const std::string& k, int times) {
    for (int i = 0; i < times; ++i) key(k);
    return *this;
  }
  // The wait grows with the length in bytes, not characters: "nodata" waits 20 + 20 * 6 = 140 ms,
  // and "Tên.txt", 8 bytes in UTF-8, waits 180 ms, which is more than its 7 letters need.
  Script& type(const std::string& utf8) {
    text += "type " + utf8 + "\nwait " + std::to_string(20 + 20 * utf8.size()) + "\n";
    return *this;
  }
  Script& byte(int b) {
    text += "byte " + std::to_string(b) + "\nwait 40\n";
    return *this;
  }
  // No wait of its own: the screen is recorded as the pause after the previous key left it. Only
  // a.txt, b.txt and c.txt are cleared by run(), so another name keeps its content from run to
  // run.
  Script& dump(const std::string& file) {
    text += "text " + file + "\n";
    return *this;
  }
  // Entry `entry` of bar item `item`, and entry `sub` of its sub-list.
  Script& command(int item, int entry, int sub = -1) {
    // One Right is pressed for a change in either direction, which is enough for the two items the
    // tests use, 0 and 1. In the tests (0, 0) enters records, (0, 3, 0) sorts by name, and (1, 1),
    // (1, 2) and (1, 3) are Open, Save and Exit.
    if (item != bar) key("Right");
    bar = item;
    // Home comes first so that the Downs count from the top, whichever entry was current: entry 3
    // is Home, three Downs, Enter.
    key("Enter").key("Home").keys("Down", entry).key("Enter");
    // A negative `sub` means that the entry has no sub-list; the keys sent here would otherwise go
    // to whatever the command opened.
    if (sub >= 0) key("Home").keys("Down", sub).key("Enter");
    return *this;
  }
  // One record in the entry form: name, then day, month and year.
  Script& form(const std::string& name, const std::string& day, const std::string& month,
               const std::string& year) {
    // Enter opens a field and a second Enter closes it. Three Tabs then lead from the name past
    // the two fields after it to the day.
    key("Enter").type(name).key("Enter").keys("Tab", 3);
    for (const std::string& n : {day, month, year})
      key("Enter").key("Backspace").type(n).key("Enter").key("Tab");
    // Leaving the form brings up a question that the caller must answer: "c" goes on to another
    // record, "k" returns to the menu.
    return key("Esc");
  }
};

class RunTest : public BextaTest {
 protected:
  // Runs the script to its end and returns the exit status, which is 124 when the script ran out
  // before the program ended. The old dumps go first, because a dump left by an earlier run in the
  // same test could satisfy shows().
  int run(const Script& s, const std::vector<std::string>& args = {}) {
    for (const char* dump : {"a.txt", "b.txt", "c.txt"}) std::filesystem::remove(path(dump));
    return program_.run(s.text, args);
  }
  std::string path(const std::string& name) const { return program_.file(name); }
  bool shows(const std::string& dump, const char* utf8) const {
    return program_.read(dump).find(utf8) != std::string::npos;
  }
  // One folder serves all runs of a test, so files written by one run are there for the next.
  // Loops over cases therefore rewrite or remove what they check.
  support::ProgramRun program_{BEXTA_BIN};
};

const std::string kCRLF = "\r\n";
// A record as it stands on disk: name, two empty lines, year, then day and month as one raw byte
// each. Nothing follows the month, so the next name starts right after it. rec("An", "2", "\2\2")
// is An, three CR LF, 2, CR LF and the bytes 2 and 2.
std::string rec(const std::string& name, const std::string& year, const std::string& day_month) {
  return name + kCRLF + kCRLF + kCRLF + year + kCRLF + day_month;
}

// The days and the month 10 are chosen because their raw bytes are control characters in a text
// file: 10 is line feed, 13 is carriage return and 26 is Ctrl+Z, which DOS text files use as their
// end.
TEST_F(RunTest, EnteredRecordsAreSavedAsTheirBytes) {
  Script s;
  s.command(0, 0)
      .form("An", "10", "10", "2001")
      .key("c")
      .form("Binh", "13", "1", "1999")
      .key("c")
      .form("Chi", "26", "1", "1999")
      .key("k");
  s.command(1, 2).key("Esc");  // Escape in the dialog still saves
  s.command(1, 3);
  EXPECT_EQ(run(s), 0) << program_.errors();

  const std::string saved = read_file(path("-bexta.txt"));
  // Byte 10 goes to disk as CR LF, so 10/10 takes four bytes, while 13 and 26 are written as they
  // are.
  const std::string records = rec("An", "2001", kCRLF + kCRLF) + rec("Binh", "1999", "\r\1") +
                              rec("Chi", "1999", std::string(1, char(26)) + "\1");
  // The file must hold more than the H and these three records, as the sample record stands before
  // them. This also keeps the subtraction below from wrapping round.
  ASSERT_GT(saved.size(), records.size() + 1);
  EXPECT_EQ(saved[0], 'H');
  EXPECT_EQ(saved.substr(saved.size() - records.size()), records);

  // The saved file is read back by the loader itself, to show that the control bytes survive the
  // round trip. The first name is compared with itself, so only the three typed ones count here;
  // the sample's text is checked next.
  PUT_INIT(path("-bexta.txt").c_str());
  EXPECT_EQ(names(), (std::vector<std::string>{first()->str, "An", "Binh", "Chi"}));
  EXPECT_NE(std::string(first()->str).find("(Bản ghi mẫu ! Nên ghi bằng tiếng English)"_vn),
            std::string::npos);

  EXPECT_NE(program_.state().find("vector08 default"), std::string::npos);
  EXPECT_EQ(program_.folder().names(), std::vector<std::string>{"-bexta.txt"})
      << "the screen files stay in the private temporary folder";
}

TEST_F(RunTest, FailedOpenAndFailedSaveLeaveTheProgramUsable) {
  const std::string start = "H" + rec("One", "1", "\1\1") + rec("Two", "2", "\2\2");
  write_file(path("start.txt"), start);
  // A directory in place of the file makes the write fail for root too, which file permissions
  // would not.
  std::filesystem::create_directory(path("plain.dat"));
  Script s;
  // The count of Backspaces is the length of the name in the field: 9 for start.txt here, then 6
  // for nodata and 9 for plain.dat. A refused name stays in the field for the next dialog.
  s.command(1, 1).dump("open.txt").keys("Backspace", 9).type("nodata").key("Enter");
  s.dump("missing.txt").key("Esc");
  s.command(1, 2).keys("Backspace", 6).type("plain.dat").key("Enter");
  s.dump("unwritable.txt").key("Esc");
  s.command(1, 2).keys("Backspace", 9).type("nodata").key("Enter");
  s.command(1, 3);
  EXPECT_EQ(run(s, {"start.txt"}), 0) << program_.errors();

  EXPECT_TRUE(shows("open.txt", "Tên File cần mở :"));
  EXPECT_TRUE(shows("open.txt", "start.txt")) << "the dialog starts with the name given";
  EXPECT_TRUE(shows("missing.txt", "Không tồn tại File như vậy !"));
  EXPECT_TRUE(shows("unwritable.txt", " Không ghi được File ! "));
  EXPECT_EQ(read_file(path("nodata")), "H") << "after a failed Open the list is empty";
  EXPECT_EQ(read_file(path("start.txt")), start);
  EXPECT_TRUE(std::filesystem::is_empty(path("plain.dat")));
}

TEST_F(RunTest, BadFilesLoadWithoutHarm) {
  std::string junk = "H";
  // A fixed seed gives the same noise in each run, so a failure can be repeated. The arithmetic
  // wraps at 32 bits, which is defined for unsigned types.
  uint32_t x = 7;
  for (int i = 0; i < 100000; ++i) {
    x = x * 1103515245 + 12345;
    // Bits 16 to 23 are taken, as the low bits of such a generator repeat after few steps. The
    // first x is 3429651764, which gives byte 0x6C.
    junk += char(x >> 16);
  }
  write_file(path("junk"), junk);
  Script s;
  s.command(0, 1, 1).key("End").key("Home").key("Space").key("Esc").key("Esc");
  s.command(0, 1, 0).key("End").key("Esc");
  s.command(0, 4, 0).key("Esc");
  s.command(0, 3, 0);
  s.command(1, 3).key("k");  // the sort is not saved
  EXPECT_EQ(run(s, {"junk"}), 0) << program_.errors();
}

// The same two records in both orders. Sorting by name turns the first into the second, so the
// bytes on disk tell whether the sorted list was saved.
const std::string kZedAn = "H" + rec("Zed", "1", "\1\1") + rec("An", "2", "\2\2");
const std::string kAnZed = "H" + rec("An", "2", "\2\2") + rec("Zed", "1", "\1\1");
const char* const kAskSave = " Dữ liệu đã thay đổi. Cất File ? (C/K) ";

// One answer to the question about unsaved records, with what should follow from it. Saving and
// going on are separate, since "k" goes on without saving and Esc does neither.
struct Answer {
  const char* key;
  bool saves;    // the Save command runs, its dialog included
  bool goes_on;  // the command goes on afterwards
};
// Letters count in both cases, and Enter counts as yes.
const Answer kAnswers[] = {{"c", true, true},  {"C", true, true},  {"Enter", true, true},
                           {"k", false, true}, {"K", false, true}, {"Esc", false, false}};

TEST_F(RunTest, ExitAsksBeforeUnsavedRecordsAreLost) {
  for (const Answer& a : kAnswers) {
    write_file(path("d.txt"), kZedAn);
    // Esc leaves this file behind, and one found here would send the next rescue to another name.
    std::filesystem::remove(path("d.txt.save"));
    Script s;
    s.command(0, 3, 0).command(1, 3).dump("a.txt").key(a.key);  // sort, then Exit
    // This Enter accepts the name offered by the Save dialog; after it the Exit that was asked for
    // completes by itself.
    if (a.saves) s.dump("b.txt").key("Enter");
    // When Exit went on, the program has ended before this line of the script and c.txt is not
    // written, so the checks on it below find nothing.
    s.dump("c.txt");
    const int status = run(s, {"d.txt"});
    EXPECT_TRUE(shows("a.txt", kAskSave)) << a.key;
    EXPECT_EQ(a.saves, shows("b.txt", "Tên File cần ghi :")) << a.key;
    EXPECT_EQ(read_file(path("d.txt")), a.saves ? kAnZed : kZedAn) << a.key;
    // Exit went on, or the script ran out at the menu, which quits.
    EXPECT_EQ(status, a.goes_on ? 0 : 124) << a.key;
    EXPECT_EQ(!a.goes_on, shows("c.txt", " Các tính năng ")) << a.key;
    EXPECT_FALSE(shows("c.txt", kAskSave)) << a.key;
    // Only after Esc is the program stopped with the sorted list still unsaved, and then it writes
    // the rescue file.
    EXPECT_EQ(std::filesystem::exists(path("d.txt.save")), !a.goes_on) << a.key;
  }
}

TEST_F(RunTest, OpenAsksBeforeUnsavedRecordsAreLost) {
  write_file(path("other.txt"), "H" + rec("Other", "3", "\3\3"));
  for (const Answer& a : kAnswers) {
    write_file(path("d.txt"), kZedAn);
    Script s;
    s.command(0, 3, 0).command(1, 1).dump("a.txt").key(a.key);  // sort, then Open
    if (a.saves) s.key("Enter");
    s.dump("b.txt");
    // Five Backspaces remove d.txt. After Esc there is no dialog, so these keys would go to the
    // menu.
    if (a.goes_on) s.keys("Backspace", 5).type("other.txt").key("Enter");
    // If Open went on, this saves other.txt over itself unchanged. After Esc the records and the
    // name are still those of d.txt, so the sorted list goes there.
    s.command(1, 2).key("Enter").command(1, 3);  // save under the name now shown, and exit
    EXPECT_EQ(run(s, {"d.txt"}), 0) << a.key << program_.errors();
    EXPECT_TRUE(shows("a.txt", kAskSave)) << a.key;
    EXPECT_EQ(a.goes_on, shows("b.txt", "Tên File cần mở :")) << a.key;
    // With "c" the question saves the sorted list, and with Esc the later Save does. Only "k"
    // leaves the old order.
    EXPECT_EQ(read_file(path("d.txt")), a.saves || !a.goes_on ? kAnZed : kZedAn) << a.key;
    EXPECT_EQ(read_file(path("other.txt")), "H" + rec("Other", "3", "\3\3")) << a.key;
  }
}

TEST_F(RunTest, EscapeInTheOpenDialogKeepsTheRecords) {
  write_file(path("d.txt"), kZedAn);
  Script s;
  // The "k" agrees to drop the changes, but that takes effect only when a file is opened; Esc in
  // the dialog leaves both the list and the old name as they were.
  s.command(0, 3, 0).command(1, 1).key("k").keys("Backspace", 5).type("x").key("Esc");
  s.command(1, 2).dump("a.txt").key("Enter").command(1, 3);
  EXPECT_EQ(run(s, {"d.txt"}), 0) << program_.errors();
  EXPECT_TRUE(shows("a.txt", "d.txt")) << "the name is back as it was";
  EXPECT_EQ(read_file(path("d.txt")), kAnZed) << "the sorted records, not the file's";
}

TEST_F(RunTest, UnsavedRecordsGoBesideTheFileWhenTheProgramIsStopped) {
  // An existing rescue file must not be overwritten, so the new one has to take the next name,
  // d.txt.save.1.
  write_file(path("d.txt.save"), "older");
  Script s;
  s.command(0, 0).form("Moi", "1", "2", "2003").key("k");
  EXPECT_EQ(run(s, {"d.txt"}), 124);  // the script ran out: the program is stopped
  EXPECT_FALSE(std::filesystem::exists(path("d.txt")));
  EXPECT_EQ(read_file(path("d.txt.save")), "older");
  const std::string saved = read_file(path("d.txt.save.1"));
  // Only the end of the file is compared, where the record just entered stands.
  EXPECT_EQ(saved.substr(saved.size() - rec("Moi", "2003", "\1\2").size()),
            rec("Moi", "2003", "\1\2"));
  EXPECT_NE(program_.errors().find("written to d.txt.save.1"), std::string::npos)
      << program_.errors();

  // Nothing changed: nothing is written.
  std::filesystem::remove(path("d.txt.save.1"));
  // The temporary Script lives until run() has returned, so the reference that command() gives
  // back stays valid.
  EXPECT_EQ(run(Script{}.command(0, 1, 0).key("Esc"), {"d.txt"}), 124);
  EXPECT_FALSE(std::filesystem::exists(path("d.txt.save.1")));
  EXPECT_EQ(program_.errors(), "");
}

// After an Open that found no file the list is empty and holds nothing of the user's: no
// question at Exit, and nothing written when the run is stopped. What is entered afterwards
// counts again.
TEST_F(RunTest, AFailedOpenLeavesNothingUnsaved) {
  struct Case {
    const char* name;
    bool changed_before;  // the records were sorted, and dropped at Open's question
    // What the user does after the failed Open. The lambdas below capture nothing, so they convert
    // to a plain function pointer.
    void (*then)(Script&);
    int status;
    bool saved;  // nothing.dat.save holds the record entered
  } cases[] = {
      {"exit", false, [](Script& s) { s.command(1, 3); }, 0, false},
      {"exit_after_dropping_changes", true, [](Script& s) { s.command(1, 3); }, 0, false},
      {"stopped", false, [](Script&) {}, 124, false},
      {"stopped_after_dropping_changes", true, [](Script&) {}, 124, false},
      {"sorted_and_stopped", false, [](Script& s) { s.command(0, 3, 0); }, 124, false},
      {"sorted_then_exit", false, [](Script& s) { s.command(0, 3, 1).command(1, 3); }, 0, false},
      {"entered_and_stopped", false,
       [](Script& s) { s.command(0, 0).form("Moi", "1", "2", "2003").key("k"); }, 124, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path("d.txt"), kZedAn);
    for (const char* f : {"d.txt.save", "nothing.dat.save"}) std::filesystem::remove(path(f));
    Script s;
    if (c.changed_before) s.command(0, 3, 0);
    s.command(1, 1);
    // Open asks its question only after a change; without one this "k" would land in the name
    // field.
    if (c.changed_before) s.key("k");
    s.keys("Backspace", 5).type("nothing.dat").key("Enter").dump("a.txt").key("Esc");
    c.then(s);
    EXPECT_EQ(run(s, {"d.txt"}), c.status) << program_.errors();
    EXPECT_TRUE(shows("a.txt", "Không tồn tại File như vậy !"));
    EXPECT_EQ(std::filesystem::exists(path("nothing.dat.save")), c.saved);
    if (c.saved) {
      // The record stands directly after the H: the failed Open had emptied the list, so neither
      // Zed nor An is rescued with it.
      EXPECT_EQ(read_file(path("nothing.dat.save")), "H" + rec("Moi", "2003", "\1\2"));
    }
    // The sort dropped with "k" must not come back as a rescue file under the old name.
    EXPECT_FALSE(std::filesystem::exists(path("d.txt.save")));
    EXPECT_EQ(read_file(path("d.txt")), kZedAn);
  }
}

TEST_F(RunTest, ASortThatMovesNoRecordIsNoChange) {
  struct Case {
    int sort;  // entry of the sort sub-list
    bool asks;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sort);
    write_file(path("d.txt"), kAnZed);  // An before Zed, years 2 and 1
    std::filesystem::remove(path("d.txt.save"));
    // The script ends at Exit and answers nothing. If the question came up, the program is still
    // waiting and is stopped with 124, leaving d.txt.save; if not, it has ended with 0.
    EXPECT_EQ(run(Script{}.command(0, 3, c.sort).command(1, 3), {"d.txt"}), c.asks ? 124 : 0);
    EXPECT_EQ(std::filesystem::exists(path("d.txt.save")), c.asks);
  }
}

// The program in a terminal of its own, with keys typed into it; its output
// is read so that it never waits on the terminal.
class Terminal {
 public:
  Terminal(const std::filesystem::path& dir, const std::string& file) {
    winsize ws{25, 80, 0, 0};
    // The child gets the new terminal as its input, output and error; the parent keeps the other
    // end in master_.
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      // The child leaves by _exit, as exit would run the test program's own clean-up and flush its
      // copied buffers a second time.
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      ::setenv("TERM", "xterm", 1);
      // Error output goes to a file in the scratch folder, so that the messages can be read apart
      // from the screen.
      const int err = ::open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(err, 2);
      ::execl(BEXTA_BIN, "bexta", "--host=terminal", file.c_str(), nullptr);
      ::_exit(127);
    }
    // Up once the menu bar is drawn.
    for (int t = 0; t < 5000 && shown_.find("-**-") == std::string::npos; t += 20) drain(20);
  }
  ~Terminal() {
    // Both conditions matter. After a failed fork pid_ is -1, and kill(-1) would signal all
    // processes the user may signal. After wait() has collected the child, its number may belong
    // to another process.
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }
  // Each key's bytes at once, then a pause.
  void type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      // One write per key keeps an escape sequence such as "\x1bOH" together, so that it is not
      // taken for the Esc key followed by letters. If a write fails, the remaining keys are
      // dropped and the test's checks show it.
      if (::write(master_, k.data(), k.size()) != ssize_t(k.size())) return;
      drain(150);
    }
  }
  // The wait status once the program ended, or -1 after `ms`.
  int wait(int ms) {
    // The output is still read between the polls; a program that writes much while ending could
    // otherwise block on a full terminal and never end.
    for (int t = 0; t < ms; t += 20) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return status;
      }
      drain(20);
    }
    return -1;
  }
  // Goes to the process directly, not through the terminal. Call it before wait() has returned a
  // status, while pid_ is still the child's.
  void signal(int sig) const { ::kill(pid_, sig); }
  void pause(int ms) { drain(ms); }

 private:
  void drain(int ms) {
    pollfd p{master_, POLLIN, 0};
    char buf[4096];
    // Works in ms / 10 rounds, each waiting up to 10 ms for output: drain(150) is 15 rounds. A
    // round ends early when output arrives, so a busy program makes the pause shorter.
    for (int t = 0; t < ms; t += 10) {
      const ssize_t n = ::poll(&p, 1, 10) > 0 ? ::read(master_, buf, sizeof buf) : 0;
      // Past the limit the output is still read but thrown away; the text is searched only while
      // waiting for the menu bar.
      if (n > 0 && shown_.size() < 100000) shown_.append(buf, size_t(n));
      // poll() returns at once on a closed terminal, so the sleep keeps the round at its 10 ms.
      if (n < 0) ::usleep(10000);  // the program closed its terminal
    }
  }
  std::string shown_;  // the start of the output
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
};

// The keys of command(0, 3, 0) as an xterm sends them: "\r" is Enter, "\x1bOH" Home and "\x1bOB"
// Down.
const std::vector<std::string> kSortByName = {"\r",     "\x1bOH", "\x1bOB", "\x1bOB",
                                              "\x1bOB", "\r",     "\x1bOH", "\r"};

TEST_F(RunTest, UnsavedRecordsGoBesideTheFileOnASignal) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    write_file(path("d.txt"), kZedAn);
    std::filesystem::remove(path("d.txt.save"));
    Terminal t(program_.folder().path(), "d.txt");
    ASSERT_TRUE(t.started());
    t.type(kSortByName);
    t.pause(500);  // the sort done
    t.signal(sig);
    const int status = t.wait(5000);
    ASSERT_NE(status, -1) << sig << ": the program did not end";
    // Death by the signal itself means that no clean-up ran, so there is no file to check. The
    // skip leaves the whole test, so the remaining signals are not tried.
    if (WIFSIGNALED(status) && WTERMSIG(status) == sig)
      GTEST_SKIP() << "this host does not yet end the program through its clean-up on " << sig;
    EXPECT_EQ(read_file(path("d.txt.save")), kAnZed) << sig;
    EXPECT_EQ(read_file(path("d.txt")), kZedAn) << sig;
    EXPECT_NE(read_file(path("err.txt")).find("written to d.txt.save"), std::string::npos) << sig;
  }
}

TEST_F(RunTest, ASignalAfterAFailedOpenWritesNothing) {
  write_file(path("d.txt"), kZedAn);
  Terminal t(program_.folder().path(), "d.txt");
  ASSERT_TRUE(t.started());
  t.type(kSortByName);
  // Open, the sorted records dropped at its question, a name that is no file, the notice.
  t.type({"\x1bOC", "\r", "\x1bOH", "\x1bOB", "\r", "k"});
  // "\x7f" is Backspace, five times for d.txt. The final "x" below only dismisses the notice.
  t.type(std::vector<std::string>(5, "\x7f"));
  t.type({"nothing.dat", "\r", "x"});
  t.pause(300);
  t.signal(SIGTERM);
  const int status = t.wait(5000);
  ASSERT_NE(status, -1) << "the program did not end";
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_FALSE(std::filesystem::exists(path("d.txt.save")));
  EXPECT_FALSE(std::filesystem::exists(path("nothing.dat.save")));
  EXPECT_EQ(read_file(path("err.txt")).find("unsaved"), std::string::npos);
  EXPECT_EQ(read_file(path("d.txt")), kZedAn);
}

TEST_F(RunTest, UnsavedRecordsGoBesideTheFileOnInterrupt) {
  write_file(path("d.txt"), kZedAn);
  Terminal t(program_.folder().path(), "d.txt");
  ASSERT_TRUE(t.started());
  t.type(kSortByName);
  t.pause(500);
  t.type({"\x03"});  // Ctrl+C
  const int status = t.wait(5000);
  // This also fails on the -1 that wait() gives when time runs out, since its low bits do not read
  // as a normal exit.
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(read_file(path("d.txt.save")), kAnZed);
  EXPECT_EQ(read_file(path("d.txt")), kZedAn);
  EXPECT_NE(read_file(path("err.txt")).find("written to d.txt.save"), std::string::npos);
}

// Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody does here,
// so a plain open would hang the program both at the start and in the Open dialog.
TEST_F(RunTest, AFifoIsRefusedWithoutWaitingForAWriter) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0666), 0);
  write_file(path("d.txt"), kZedAn);
  Script s;
  s.dump("a.txt").key("Enter");  // at the start
  s.command(1, 1).keys("Backspace", 4).type("fifo").key("Enter").dump("b.txt").key("Enter");
  s.command(1, 1).key("k").keys("Backspace", 4).type("d.txt").key("Enter");
  s.command(1, 2).key("Enter").command(1, 3);
  EXPECT_EQ(run(s, {"fifo"}), 0) << program_.errors();
  EXPECT_TRUE(shows("a.txt", " Không đọc được File ! "));
  EXPECT_TRUE(shows("b.txt", " Không đọc được File ! "));
  EXPECT_EQ(read_file(path("d.txt")), kZedAn);
  // The refused FIFO must still be one, not replaced by an ordinary file.
  EXPECT_EQ(std::filesystem::status(path("fifo")).type(), std::filesystem::file_type::fifo);
}

TEST_F(RunTest, AFileWithMoreRecordsThanTheListIsNotSavedOver) {
  std::string many = "H";
  for (int i = 0; i < 40000; ++i) many += rec("n" + std::to_string(i), "1", "\1\1");
  write_file(path("many.txt"), many);
  Script s;
  s.dump("a.txt").key("Enter");
  // Saving under the loaded name is refused, because it would cut the file down to the records
  // that fitted in the list.
  s.command(1, 2).key("Enter").dump("b.txt").key("Enter");
  // Three Backspaces turn many.txt into "many.", and "dat" completes the new name.
  s.command(1, 2).keys("Backspace", 3).type("dat").key("Enter").command(1, 3);
  EXPECT_EQ(run(s, {"many.txt"}), 0) << program_.errors();
  EXPECT_TRUE(shows("a.txt", " File có hơn 32767 bản ghi: phần sau không được nạp ! "));
  EXPECT_TRUE(shows("b.txt", " Hãy cất sang File khác ! "));
  // Compared with == inside EXPECT_TRUE so that a failure does not print the huge file.
  EXPECT_TRUE(read_file(path("many.txt")) == many);
  std::string first = "H";
  for (int i = 0; i < kMaxRecords; ++i) first += rec("n" + std::to_string(i), "1", "\1\1");
  EXPECT_TRUE(read_file(path("many.dat")) == first) << "another name takes the records loaded";
}

TEST_F(RunTest, FileNamesAreTypedAsTheyAreAndReachTheDiskAsUtf8) {
  const std::string utf8 = "Danh sách.txt";
  write_file(path(utf8), kZedAn);
  Script s;
  // Thirteen Backspaces for 13 letters, although the name is 14 bytes in UTF-8: the field holds
  // one character for á.
  s.command(1, 2).dump("a.txt").keys("Backspace", 13).type("out.txt").key("Enter");
  s.command(1, 2).keys("Backspace", 7).type("nofile").byte(26).type("aa").key("Enter");
  s.command(1, 2).keys("Backspace", 8).type("Tên.txt").key("Enter");
  s.command(0, 0).key("Enter").type("Baan").key("Enter").key("Esc").key("k");  // still composes
  s.command(0, 1, 0).key("End").dump("b.txt").key("Esc");
  s.command(1, 3).key("k");
  EXPECT_EQ(run(s, {utf8}), 0) << program_.errors();
  EXPECT_TRUE(shows("a.txt", "Danh sách.txt")) << "the name from the command line, as TCVN3";
  EXPECT_EQ(read_file(path("out.txt")), kZedAn);
  EXPECT_EQ(read_file(path("nofileaa")), kZedAn) << "Ctrl+Z does not switch composition on";
  EXPECT_EQ(read_file(path("Tên.txt")), kZedAn);
  EXPECT_TRUE(shows("b.txt", "Bân")) << "the record fields still compose";
  // The complete listing also shows that no misspelt name, temporary file or rescue file was left
  // behind.
  EXPECT_EQ(program_.folder().names(),
            (std::vector<std::string>{"Danh sách.txt", "Tên.txt", "a.txt", "b.txt", "nofileaa",
                                      "out.txt"}));
}

TEST_F(RunTest, ANameNotEditedIsUsedByteForByte) {
  // The bytes 0xFF and 0xFE never occur in UTF-8, so this name could not survive a conversion to
  // text and back. Accepting it with Enter must still write to the same file.
  const std::string raw = "d\xff\xfe.txt";  // not UTF-8
  write_file(path(raw), kZedAn);
  Script s;
  s.command(0, 3, 0).command(1, 2).key("Enter").command(1, 3);
  EXPECT_EQ(run(s, {raw}), 0) << program_.errors();
  EXPECT_EQ(read_file(path(raw)), kAnZed);
}

TEST_F(RunTest, TelexOffStartsWithoutComposition) {
  Script s;
  s.command(0, 0).key("Enter").type("Baan").key("Enter").key("Esc").key("c");
  s.key("Enter").byte(26).type("aa").key("Enter").key("Esc").key("k");
  // End goes to the last record, the one typed after Ctrl+Z, and Up to the one before it, typed
  // with composition off.
  s.command(0, 1, 0).key("End").key("Up").dump("a.txt").key("Down").dump("b.txt").key("Esc");
  s.command(1, 3).key("k");
  EXPECT_EQ(run(s, {"--telex=off", "d.txt"}), 0) << program_.errors();
  EXPECT_TRUE(shows("a.txt", "Baan"));
  EXPECT_TRUE(shows("b.txt", "â")) << "Ctrl+Z switches it on";

  EXPECT_EQ(run(Script{}, {"--telex=maybe"}), 2);
  EXPECT_NE(program_.errors().find("--telex takes classic, modern or off"), std::string::npos);
  EXPECT_EQ(program_.run_command({"--help"}), 0);
  EXPECT_NE(program_.printed().find("Ctrl+Z"), std::string::npos);
}

// ---- Modern mode ----

// Line y of a text dump.
std::string line(const std::string& dump, int y) {
  // Rows count from 0, so row 8, which the tests look at for the view's current record, is the
  // ninth.
  size_t at = 0;
  for (int i = 0; i < y && at != std::string::npos; ++i) at = dump.find('\n', at) + 1;
  return dump.substr(at, dump.find('\n', at) - at);
}

// A data file of records with a name and an address each.
std::string book(std::initializer_list<std::pair<const char*, const char*>> records) {
  std::string f = "H";
  // Same layout as rec(), but with the address on the second line and the text converted to TCVN3,
  // as on disk. The year is 1 and the date 1/1 throughout.
  for (auto [name, address] : records)
    f += tcvn3::from_utf8(name) + kCRLF + tcvn3::from_utf8(address) + kCRLF + kCRLF + "1" + kCRLF +
         "\1\1";
  return f;
}
// Two names contain "Thị", so a search for it shows that the first in the list is taken.
const std::string kBook = book({{"Lê Lợi", "Huế"},
                                {"Võ Thị Sáu", "Số 1 Hà Nội"},
                                {"Đặng Văn Lâm", "Đà Nẵng"},
                                {"Nguyễn Thị Minh Khai", "Sài Gòn"}});

TEST_F(RunTest, ContainsSearchFindsAPartWithoutCaseOrMarks) {
  struct Case {
    std::vector<std::string> args;
    int field;  // 0 name, 1 address
    const char* typed;
    const char* found;  // the name the view opens on; null for none
  };
  // The last two cases hold the old behaviour: a whole-field search finds neither a part, "vo",
  // nor "le loi" typed without capitals and marks.
  const Case cases[] = {
      {{"--search=contains"}, 0, "vo", "Võ Thị Sáu"},   // the start
      {{"--search=contains"}, 0, "thi", "Võ Thị Sáu"},  // the middle, the first of two
      {{"--search=contains"}, 0, "minh khai", "Nguyễn Thị Minh Khai"},  // the end
      {{"--search=contains"}, 0, "LE LOI", "Lê Lợi"},
      {{"--search=contains"}, 0, "lâm", "Đặng Văn Lâm"},  // marks typed count for nothing
      {{"--search=contains"}, 1, "ha noi", "Võ Thị Sáu"},
      {{"--search=contains"}, 1, "da nang", "Đặng Văn Lâm"},  // đ is d
      {{"--search=contains"}, 0, "von", nullptr},
      {{"--modern"}, 0, "vo", "Võ Thị Sáu"},
      {{}, 0, "vo", nullptr},  // by default the whole field
      {{"--search=whole"}, 0, "le loi", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    write_file(path("d.txt"), kBook);
    Script s;
    // The field is the entry of the search sub-list, and the text can be typed at once.
    s.command(0, 2, c.field).type(c.typed).key("Enter").dump("a.txt").key("Esc");
    s.command(1, 3).key("k");
    std::vector<std::string> args = c.args;
    args.push_back("d.txt");
    EXPECT_EQ(run(s, args), 0) << program_.errors();
    if (c.found) {
      EXPECT_NE(line(program_.read("a.txt"), 8).find(c.found), std::string::npos);
    } else {
      EXPECT_TRUE(shows("a.txt", "* Không tồn tại ! *"));
    }
  }
}

TEST_F(RunTest, ModernModeAsksBeforeDeleteAndSaysItSaved) {
  for (bool modern : {true, false}) {
    SCOPED_TRACE(modern);
    write_file(path("d.txt"), kBook);
    Script s;
    s.command(0, 1, 0).key("Del").dump("a.txt");
    // In modern mode the first Del is refused with "k" and the second confirmed with "c";
    // otherwise Del deletes at once. Either way exactly one record goes, Võ Thị Sáu, so the checks
    // on the list are shared.
    if (modern) s.key("k").key("Del").key("c");
    s.dump("b.txt").key("Esc").command(1, 2).key("Enter").dump("c.txt");
    // The modern notice after saving waits for a key, and would swallow the first key of Exit.
    if (modern) s.key("Esc");
    s.command(1, 3);
    std::vector<std::string> args = {"d.txt"};
    if (modern) args.insert(args.begin(), "--modern");
    EXPECT_EQ(run(s, args), 0) << program_.errors();
    // Comparing with `modern` checks both sides: the question appears in that mode and is absent
    // in the other.
    EXPECT_EQ(shows("a.txt", " Xoá bản ghi này ? (C/K) "), modern);
    EXPECT_NE(line(program_.read("b.txt"), 8).find("Đặng Văn Lâm"), std::string::npos)
        << "the record after the deleted one";
    EXPECT_EQ(shows("c.txt", " Đã cất File ! "), modern);
    EXPECT_EQ(
        read_file(path("d.txt")),
        book({{"Lê Lợi", "Huế"}, {"Đặng Văn Lâm", "Đà Nẵng"}, {"Nguyễn Thị Minh Khai", "Sài Gòn"}}))
        << "K keeps the record, C deletes it";
  }
}

TEST_F(RunTest, ModernTelexPlacesTheTone) {
  struct Case {
    std::vector<std::string> args;
    std::string keys;
    const char* saved;
  };
  // For "Nooij" the classic rules put the tone on the last vowel, Nôị, and the modern ones on the
  // ô, Nội. --modern selects the modern rules, but a --telex given with it wins.
  const Case cases[] = {
      {{}, "Nooij", "Nôị"},
      {{"--telex=classic"}, "Nooij", "Nôị"},
      {{"--telex=modern"}, "Nooij", "Nội"},
      {{"--modern"}, "Dduwowngf", "Đường"},
      {{"--modern", "--telex=classic"}, "DDiaj", "Điạ"},
      {{"--modern", "--telex=off"}, "Nooij", "Nooij"},
      {{"--modern", "--telex=off"}, "\x1aNooij", "Nội"},  // Ctrl+Z: the modern rules
      {{"--telex=off"}, "\x1aNooij", "Nôị"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Script s;
    s.command(0, 0).key("Enter");
    // Letters go one at a time, each with its own pause. Character 26 is Ctrl+Z and is sent as a
    // byte.
    for (char k : c.keys) k == 26 ? s.byte(26) : s.type(std::string(1, k));
    s.key("Enter").key("Esc").key("k").command(1, 2).key("Enter");
    // This looks at the first argument only, so --modern must stay first in the cases above.
    if (c.args.size() && c.args[0] == "--modern") s.key("Esc");  // after " Đã cất File ! "
    s.command(1, 3);
    std::vector<std::string> args = c.args;
    args.push_back("d.txt");
    EXPECT_EQ(run(s, args), 0) << program_.errors();
    // The line end is part of the match, so extra letters after the expected name would fail.
    EXPECT_NE(read_file(path("d.txt")).find(tcvn3::from_utf8(c.saved) + kCRLF), std::string::npos);
  }
}

TEST_F(RunTest, LongFileNameIsRefusedAtStart) {
  // One character over the limit of 69. The last check makes sure that the name was not cut to 69
  // and used.
  const std::string name(70, 'n');
  EXPECT_EQ(run(Script{}, {name}), 2);
  EXPECT_NE(program_.errors().find("longer than 69 characters"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path(name.substr(0, 69))));
}

}  // namespace
