// The terminal host on a pseudo-terminal: raw mode and its restoration,
// keys into the machine, the screen out, resizes and the clock.
#include "platform/hosts/terminal/term_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/machine/machine.h"
#include "term_emulator.h"

namespace {

using namespace std::chrono_literals;
using term_test::Emulator;

// A pseudo-terminal whose output a thread keeps reading, so the host never
// blocks on a full buffer.
class Pty {
 public:
  // `read_now` false: the reader starts with start_reading(), so that a
  // fork before it copies no thread that may hold the allocator's lock.
  Pty(int cols, int rows, bool read_now = true) {
    // O_NOCTTY keeps the pair from becoming the controlling terminal of the test process. Its
    // signals therefore don't arrive by themselves, and the tests raise them by hand.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    // On failure slave_ keeps its -1 and ok() reports it. The slave can be opened only after
    // grantpt and unlockpt.
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    resize(cols, rows);
    if (read_now) start_reading();
  }
  void start_reading() {
    reader_ = std::thread([this] {
      char buf[4096];
      while (!stop_) {
        // The timeout of 10 ms lets the loop look at stop_ even when no output comes.
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) continue;
        std::lock_guard<std::mutex> lock(mutex_);
        out_.append(buf, size_t(n));
      }
    });
  }
  ~Pty() {
    // The reader must have ended before the descriptors are closed, or it could poll a number that
    // is closed or already belongs to another file.
    stop_ = true;
    if (reader_.joinable()) reader_.join();
    if (slave_ >= 0) close(slave_);
    if (master_ >= 0) close(master_);
  }
  bool ok() const { return slave_ >= 0; }
  int slave() const { return slave_; }

  void resize(int cols, int rows) {
    winsize ws{};
    ws.ws_col = uint16_t(cols);
    ws.ws_row = uint16_t(rows);
    ioctl(master_, TIOCSWINSZ, &ws);
  }
  void type(std::string_view s) {
    ASSERT_EQ(write(master_, s.data(), s.size()), ssize_t(s.size()));
  }
  // What the terminal received, once it has been quiet for a moment.
  std::string take() {
    std::string got;
    for (auto quiet = std::chrono::steady_clock::now();;) {
      // Slept without the lock, so the reader can add output in the meantime.
      std::this_thread::sleep_for(5ms);
      std::lock_guard<std::mutex> lock(mutex_);
      if (!out_.empty()) {
        got += out_;
        out_.clear();
        // Each new piece restarts the 30 ms of quiet. With no output at all the result is an empty
        // string after about that time.
        quiet = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - quiet > 30ms) {
        return got;
      }
    }
  }

 private:
  int master_ = -1, slave_ = -1;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string out_;
};

// Fixed values make the output independent of the terminal the tests are started from. The two
// strings switch private mode 1049, which the Emulator tracks.
pc::TermInfo test_info() {
  pc::TermInfo info;
  info.colours = 16;
  info.enter_screen = "\x1b[?1049h";
  info.leave_screen = "\x1b[?1049l";
  return info;
}

bool same_modes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
         a.c_cflag == b.c_cflag && a.c_cc[VMIN] == b.c_cc[VMIN];
}

std::vector<uint8_t> key_bytes() {
  std::vector<uint8_t> v;
  for (const auto& b : pc::machine().keyboard.bytes) v.push_back(b.value);
  return v;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    host = std::make_unique<pc::TerminalHost>(pty.slave(), pty.slave(), test_info());
    pc::reset_machine(host.get());
    std::string error;
    created = std::chrono::steady_clock::now();
    ASSERT_TRUE(host->start(error)) << error;
    screen.feed(pty.take());
  }
  // Real time since just before the host started.
  pc::RealTime real_time() const {
    return std::chrono::duration_cast<pc::RealTime>(std::chrono::steady_clock::now() - created);
  }
  void TearDown() override {
    if (host) host->stop();
  }
  // Polls until `done` holds (the pty passes bytes on asynchronously).
  template <class F>
  bool poll_until(F done) {
    for (int i = 0; i < 500; ++i) {
      host->poll();
      if (done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  void show() {
    host->present();
    screen.feed(pty.take());
  }
  void put(int row, int col, const char* text, uint8_t attr) {
    uint8_t* p = pc::MK_FP(0xB800, uint16_t(row * 160 + col * 2));
    for (; *text; ++text, p += 2) {
      p[0] = uint8_t(*text);
      p[1] = attr;
    }
  }

  // Declared before host and so destroyed after it, which keeps the host's descriptors open as
  // long as the host exists. 100 x 30 is more than the 80 x 25 the host asks for.
  Pty pty{100, 30};
  std::chrono::steady_clock::time_point created;
  termios before{};
  std::unique_ptr<pc::TerminalHost> host;
  Emulator screen{100, 30};
};

TEST_F(HostTest, RawModeWhileRunningAndTheTerminalGivenBack) {
  termios now{};
  ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
  // Without ISIG, Ctrl+C arrives as byte 3 instead of a signal. Without ICRNL, Enter stays a
  // carriage return, and without IXON, Ctrl+S and Ctrl+Q are ordinary keys.
  EXPECT_EQ(now.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(now.c_iflag & (IXON | ICRNL), 0u);
  EXPECT_TRUE(screen.alternate());
  EXPECT_FALSE(screen.autowrap());

  host->stop();
  ASSERT_EQ(tcgetattr(pty.slave(), &now), 0);
  EXPECT_TRUE(same_modes(now, before));
  screen.feed(pty.take());
  EXPECT_FALSE(screen.alternate());
  EXPECT_TRUE(screen.autowrap());
  EXPECT_TRUE(screen.cursor_visible());

  host->stop();
  EXPECT_EQ(pty.take(), "") << "a second stop writes nothing";
}

TEST(TerminalHostSignals, FatalSignalsGiveTheTerminalBack) {
  for (const int sig : {SIGSEGV, SIGABRT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    Pty pty(100, 30, false);
    ASSERT_TRUE(pty.ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.slave(), &before), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child is meant to crash; a core size of 0 keeps it from leaving a dump.
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      pc::TerminalHost h(pty.slave(), pty.slave(), test_info());
      pc::reset_machine(&h);
      std::string error;
      if (!h.start(error)) _exit(3);
      h.present();
      if (sig == SIGSEGV) {
        // A real faulting write, so the host meets SIGSEGV as it would in a crash and not through
        // raise.
        volatile int* nowhere = nullptr;
        *nowhere = 1;
      }
      raise(sig);
      // Reached only if the signal did not end the child. _exit skips the exit handlers and
      // buffers copied from the parent by fork.
      _exit(4);
    }
    pty.start_reading();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must die from the signal itself. A handler that restored the terminal and then
    // exited normally would hide the crash from the parent.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), sig);
    termios after{};
    ASSERT_EQ(tcgetattr(pty.slave(), &after), 0);
    EXPECT_TRUE(same_modes(after, before));
    Emulator screen(100, 30);
    screen.feed(pty.take());
    EXPECT_FALSE(screen.alternate());
    EXPECT_TRUE(screen.autowrap());
    EXPECT_TRUE(screen.cursor_visible());
  }
}

TEST_F(HostTest, KeysArriveAsPcKeyBytes) {
  // Four keys make six bytes: the up arrow gives 0 and 72, q gives itself, the Vietnamese letter
  // U+01B0 gives 0xAD, and F1 gives 0 and 59. Special keys have a leading 0, as on a PC.
  pty.type("\x1b[Aq\xc6\xb0\x1bOP");
  ASSERT_TRUE(poll_until([] { return key_bytes().size() == 6; }));
  EXPECT_EQ(key_bytes(), (std::vector<uint8_t>{0, 72, 'q', 0xAD, 0, 59}));
  EXPECT_EQ(pc::machine().keyboard.bytes[2].scan, 16);

  // Escape alone comes through once the escape delay is over.
  pc::machine().keyboard.bytes.clear();
  pty.type("\x1b");
  const auto typed = std::chrono::steady_clock::now();
  ASSERT_TRUE(poll_until([] { return !pc::machine().keyboard.bytes.empty(); }));
  EXPECT_LT(std::chrono::steady_clock::now() - typed, 200ms);
  EXPECT_EQ(key_bytes(), std::vector<uint8_t>{27});
}

// What the program draws for a key goes out at the first service point
// after it has taken the key, though a frame has just gone out: not a
// frame later.
TEST_F(HostTest, AKeysAnswerGoesOutOnceTheProgramHasTakenIt) {
  put(0, 0, "a", 0x07);
  show();
  ASSERT_EQ(screen.row_text(0, 0, 1), U"a");
  pty.type("b");
  ASSERT_TRUE(poll_until([] { return !pc::machine().keyboard.bytes.empty(); }));
  host->poll();  // not taken yet: nothing new
  // Taken and drawn: the next service point shows it.
  pc::machine().keyboard.bytes.clear();
  put(0, 0, "b", 0x07);
  host->poll();
  screen.feed(pty.take());
  EXPECT_EQ(screen.row_text(0, 0, 1), U"b");
}

TEST_F(HostTest, TextTcvn3LacksRingsTheBell) {
  // Earlier output is thrown away, so a bell found later belongs to these keys.
  pty.take();
  pty.type("e\xcc\x82\xcc\x81");  // e with two combining marks: one letter
  ASSERT_TRUE(poll_until([] { return key_bytes().size() == 1; }));
  EXPECT_EQ(key_bytes(), std::vector<uint8_t>{0xD5});
  EXPECT_EQ(pty.take().find('\a'), std::string::npos);

  pc::machine().keyboard.bytes.clear();
  pty.type("\xe2\x82\xacx");  // the euro sign, then x
  // Bytes arrive in order, so once x is there the euro sign has been dealt with. It adds no key
  // byte, and the bell is its one trace.
  ASSERT_TRUE(poll_until([] { return key_bytes().size() == 1; }));
  EXPECT_EQ(key_bytes(), std::vector<uint8_t>{'x'});
  EXPECT_NE(pty.take().find('\a'), std::string::npos);
}

TEST_F(HostTest, CtrlCAndSigintEndTheProgramCleanly) {
  for (const bool by_signal : {false, true}) {
    SCOPED_TRACE(by_signal ? "SIGINT" : "Ctrl+C byte");
    // Each round starts from a new machine, so the end requested in the first round can't satisfy
    // the second.
    pc::reset_machine(host.get());
    if (by_signal)
      raise(SIGINT);
    else
      pty.type("\x03");
    int status = -1;
    for (int i = 0; i < 500 && status < 0; ++i) {
      try {
        // The program ends through the Quit exception thrown from a machine call, so kbhit has to
        // be called until the byte or signal has been noticed.
        pc::kbhit();
        std::this_thread::sleep_for(1ms);
      } catch (const pc::Quit& q) {
        status = q.status;
      }
    }
    // 128 plus the signal number is the usual shell status, here 130.
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_TRUE(pc::machine().keyboard.bytes.empty());
  }
}

TEST_F(HostTest, ScreenShowsTheCellsThroughTheLoadedGlyphs) {
  put(2, 5, "Hi\xc4", 0x1E);
  pc::Regs r;
  r.ax = 0x0200;  // cursor position
  r.dx = 0x0208;
  pc::int86(0x10, r);
  show();
  EXPECT_EQ(screen.row_text(2, 5, 3), U"Hi─");
  // PC attributes and SGR order red and blue differently. In 0x1E the foreground 14 is bright
  // yellow, SGR 93, and the background 1 is blue, SGR 44.
  EXPECT_EQ(screen.at(2, 5).fg, 93);
  EXPECT_EQ(screen.at(2, 5).bg, 44);
  EXPECT_TRUE(screen.cursor_visible());
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_col(), 8);

  // A glyph table load changes what the same bytes show.
  static uint8_t glyphs[256 * 16];
  static char32_t map[256];
  for (int i = 0; i < 256; ++i) map[i] = U'·';
  map[0xC4] = U'ư';
  // The map is tied to the address of the table, and the load below passes the same address. The
  // glyphs are blank, so the characters shown can come only from the map.
  pc::register_glyph_map(glyphs, map);
  r.ax = 0x1110;
  // BH is 16 bytes for each glyph, CX the number of glyphs and DX the first character code.
  r.bx = 0x1000;
  r.cx = 256;
  r.dx = 0;
  r.es_ptr = glyphs;
  pc::int86(0x10, r);
  show();
  EXPECT_EQ(screen.row_text(2, 5, 3), U"··ư");

  r = {};
  r.ax = 0x0100;  // cursor shape: hidden
  // Bit 5 of CH switches the cursor off.
  r.cx = 0x2000;
  pc::int86(0x10, r);
  show();
  EXPECT_FALSE(screen.cursor_visible());
}

TEST_F(HostTest, SmallTerminalGetsAMessageUntilItGrows) {
  put(0, 0, "MENU", 0x70);
  show();
  pty.resize(60, 20);
  // Raised by hand, because the pseudo-terminal isn't the controlling terminal of this process and
  // the resize sends it no signal.
  raise(SIGWINCH);
  host->poll();
  screen.feed(pty.take());
  const std::u32string top = screen.row_text(0, 0, 60);
  EXPECT_NE(top.find(U"at least 80 x 25"), std::u32string::npos) << "message on the top row";

  // Keys typed blind are dropped; Ctrl+C would still end the program.
  pty.type("x");
  // Nothing is expected to arrive, so there is no condition to poll for; the sleep gives the byte
  // time to cross the pseudo-terminal.
  std::this_thread::sleep_for(20ms);
  for (int i = 0; i < 5; ++i) host->poll();
  EXPECT_TRUE(pc::machine().keyboard.bytes.empty());

  pty.resize(100, 30);
  raise(SIGWINCH);
  host->poll();
  screen.feed(pty.take());
  // MENU was not written again, so the host has redrawn the screen from text memory. The blanks
  // after it show that the message is gone.
  EXPECT_EQ(screen.row_text(0, 0, 6), U"MENU  ");
  EXPECT_EQ(screen.at(0, 0).bg, 47);
}

TEST_F(HostTest, GraphicsModeShowsANoticeThenTextComesBack) {
  pc::Regs r;
  // VBE function 4F02h with mode 101h, the 640 x 480 graphics mode. The terminal gets a notice in
  // place of the pixels until mode 3 is set again.
  r.ax = 0x4F02;
  r.bx = 0x101;
  pc::int86(0x10, r);
  show();
  EXPECT_NE(screen.row_text(0).find(U"graphics mode"), std::u32string::npos);

  r = {};
  r.ax = 0x0003;
  pc::int86(0x10, r);
  put(0, 0, "back", 0x07);
  show();
  EXPECT_EQ(screen.row_text(0, 0, 6), U"back  ");
}

TEST_F(HostTest, MachineTimeIsPacedToRealTime) {
  show();
  // A wait with nothing to do sleeps on, until real time reaches it.
  const pc::MachineTime t = host->now() + 300ms;
  host->wait_until(t);
  EXPECT_EQ(host->now(), t);
  EXPECT_GE(real_time(), t);

  // Input ends a wait at once and reaches the machine at the next poll.
  pty.type("k");
  std::this_thread::sleep_for(10ms);
  const auto t0 = std::chrono::steady_clock::now();
  host->wait_until(host->now() + 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
  EXPECT_TRUE(key_bytes().empty());
  host->poll();
  EXPECT_EQ(key_bytes(), std::vector<uint8_t>{'k'});

  // Charged work moves machine time on by itself; real time follows it to
  // within the sleep threshold.
  const pc::MachineTime m0 = host->now();
  for (int i = 0; i < 6000; ++i) host->charge(500ns);
  EXPECT_EQ(host->now() - m0, 3ms);
  EXPECT_GE(real_time() + pc::LiveClock::kMaxLead, host->now());
}

// Ctrl+F5 says where the screenshot went: in the title for 3 s, the old
// title put back after, where the terminal has title sequences; else with
// the bell. A screenshot in the middle of a wait does not end it.
TEST(TerminalHostShot, TitleOrBellSaysTheScreenshotWasSaved) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("term_shot_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  for (const bool titles : {false, true}) {
    SCOPED_TRACE(titles ? "title sequences" : "none");
    Pty pty{100, 30};
    ASSERT_TRUE(pty.ok());
    pc::TermInfo info = test_info();
    if (titles) {
      info.push_title = "<push>";
      info.set_title = "<title ";
      info.end_title = ">";
      info.pop_title = "<pop>";
    }
    pc::TerminalHost host(pty.slave(), pty.slave(), info);
    pc::reset_machine(&host);
    std::string error;
    ASSERT_TRUE(host.start(error)) << error;
    host.present();
    pty.take();
    pty.type("\x1b[15;5~");  // Ctrl+F5
    const auto t0 = std::chrono::steady_clock::now();
    host.wait_until(host.now() + 300ms);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 200ms) << "the wait went on";
    std::this_thread::sleep_for(20ms);
    std::string out = pty.take();
    const std::string shot = std::string("test_terminal-000") + (titles ? "2" : "1") + ".png";
    EXPECT_TRUE(std::filesystem::exists(dir / shot));
    if (!titles) {
      EXPECT_EQ(out, "\a");
    } else {
      EXPECT_EQ(out, "<push><title Saved " + shot + ">");
      for (int i = 0; i < 400 && out.find("<pop>") == std::string::npos; ++i) {
        host.wait_until(host.now() + 10ms);
        host.poll();
        out += pty.take();
      }
      EXPECT_NE(out.find("<pop>"), std::string::npos);
      EXPECT_GE(std::chrono::steady_clock::now() - t0, 3s);
    }
    host.stop();
    pc::machine().host = nullptr;
  }
  std::filesystem::current_path(was);
  std::filesystem::remove_all(dir);
}

}  // namespace
