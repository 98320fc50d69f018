// Terminal host: text mode on a character terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/hosts/factories.h"
#include "platform/hosts/gif_capture.h"
#include "platform/hosts/terminal/term_host.h"
#include "platform/machine/machine.h"
#include "platform/process.h"

namespace pc {

namespace {

// What the signal handlers need to give the terminal back. Only one
// terminal host is active at a time.
struct Restore {
  int in = -1, out = -1;
  struct termios saved {};
  // The leave sequence is copied here beforehand, because a signal handler must not build strings
  // or allocate.
  char leave[512] = {};
  size_t leave_len = 0;
  volatile sig_atomic_t active = 0;
};
Restore g_restore;
// Set by the handlers and acted on later by handle_signals(), outside signal context.
volatile sig_atomic_t g_winch = 0, g_resume = 0;

// SIGTERM, SIGHUP and SIGINT end the program through its clean-up
// (catch_quit_signals); these stop it where it is.
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
// The signals start() installs one by one; stop() walks this list to put the old actions back, so
// the two must agree.
constexpr int kOthers[] = {SIGWINCH, SIGTSTP, SIGCONT};
// Indexed by signal number: install() saves the previous action, stop() and on_fatal() put it
// back.
struct sigaction g_old[NSIG];

// Async-signal-safe: write and tcsetattr only.
void restore_now() {
  if (!g_restore.active) return;
  // Cleared first, so that a second signal arriving during the write does not send the sequence
  // again.
  g_restore.active = 0;
  size_t done = 0;
  while (done < g_restore.leave_len) {
    const ssize_t n = write(g_restore.out, g_restore.leave + done, g_restore.leave_len - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  // Reached even when the write failed, so the line settings come back regardless.
  tcsetattr(g_restore.in, TCSANOW, &g_restore.saved);
}

extern "C" void on_fatal(int sig) {
  const int saved_errno = errno;
  restore_now();
  // With the earlier action back in place, the raised signal takes the course it would have had
  // without this host, such as ending the program with a core dump.
  sigaction(sig, &g_old[sig], nullptr);
  raise(sig);  // delivered once this handler returns
  errno = saved_errno;
}

extern "C" void on_winch(int) {
  g_winch = 1;
}

extern "C" void on_stop(int) {
  const int saved_errno = errno;
  restore_now();
  // SIGSTOP cannot be caught, so the process stops at this line with the terminal already
  // restored. Execution goes on from here after SIGCONT, and the flag then asks for raw mode
  // again.
  raise(SIGSTOP);
  g_resume = 1;
  errno = saved_errno;
}

// Also covers a stop by SIGSTOP, which on_stop() never sees; the shell may have changed the
// terminal settings meanwhile.
extern "C" void on_cont(int) {
  g_resume = 1;
}

void install(int sig, void (*handler)(int)) {
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a signal ends the wait in ppoll
  sigaction(sig, &sa, &g_old[sig]);
}

constexpr RealTime kEscapeDelay = std::chrono::milliseconds(KeyDecoder::kEscapeDelayMs);

// Hands over each byte as typed. Without ICRNL, Enter arrives as 13 and stays distinct from
// Ctrl+J; without IXON, Ctrl+S and Ctrl+Q are ordinary keys; without ISIG, Ctrl+C arrives as byte
// 3, which take_keys() turns into a quit. OPOST off leaves the output bytes unchanged too.
struct termios raw_mode(const struct termios& t) {
  struct termios r = t;
  r.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  r.c_oflag &= ~tcflag_t(OPOST);
  r.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  r.c_cflag &= ~tcflag_t(CSIZE | PARENB);
  r.c_cflag |= CS8;
  r.c_cc[VMIN] = 0;  // reads return at once
  r.c_cc[VTIME] = 0;
  return r;
}

// A terminal with 256 colours counts as Sixteen, one with 8 to 15 as Eight.
TermColours colours_of(const TermInfo& info) {
  return info.colours >= 16 ? TermColours::Sixteen : TermColours::Eight;
}

// Autowrap off while the host draws, so the last column never scrolls.
constexpr const char* kWrapOff = "\x1b[?7l";
constexpr const char* kWrapOn = "\x1b[?7h";

std::string enter_sequence(const TermInfo& info) {
  return info.enter_screen + kWrapOff + info.hide_cursor + "\x1b[0m\x1b[H\x1b[2J";
}

// Undoes enter_sequence(). The switch back from the alternate screen comes last, so that the
// clean-up before it still acts on the host's own screen.
std::string leave_sequence(const TermInfo& info) {
  std::string s = "\x1b[0m";
  // Without an alternate screen the program's last screen would stay.
  if (info.leave_screen.empty()) s += "\x1b[H\x1b[2J";
  return s + kWrapOn + info.show_cursor + info.leave_screen;
}

}  // namespace

TerminalHost::TerminalHost(int in_fd, int out_fd, const TermInfo& info)
    : in_(in_fd),
      out_(out_fd),
      info_(info),
      screen_(colours_of(info), {info.hide_cursor, info.show_cursor}) {
  for (const auto& [seq, key] : info_.keys) keys_.add_sequence(seq, key);
  start_ = std::chrono::steady_clock::now();
}

TerminalHost::~TerminalHost() {
  stop();
}

bool TerminalHost::start(std::string& error) {
  if (active_) return true;
  if (g_restore.active) {
    error = "another terminal host is running";
    return false;
  }
  if (tcgetattr(in_, &saved_) != 0) {
    error = "the terminal host needs a terminal (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  const struct termios raw = raw_mode(saved_);
  if (tcsetattr(in_, TCSANOW, &raw) != 0) {
    error = "cannot put the terminal into raw mode (" + std::string(std::strerror(errno)) + ")";
    return false;
  }
  const std::string leave = leave_sequence(info_);
  g_restore.in = in_;
  g_restore.out = out_;
  g_restore.saved = saved_;
  g_restore.leave_len = std::min(leave.size(), sizeof g_restore.leave);
  std::memcpy(g_restore.leave, leave.data(), g_restore.leave_len);
  g_winch = 0;
  g_resume = 0;
  g_restore.active = 1;
  for (int sig : kFatal) install(sig, on_fatal);
  catch_quit_signals();
  set_quit_emergency(restore_now);
  install(SIGWINCH, on_winch);
  install(SIGTSTP, on_stop);
  install(SIGCONT, on_cont);
  active_ = true;

  write_out(enter_sequence(info_));
  query_size();
  screen_.invalidate();
  shown_ = Shown::Screen;
  start_ = std::chrono::steady_clock::now();  // power-on
  pacer_ = FramePacer{};
  return true;
}

void TerminalHost::stop() {
  if (!active_) return;
  end_title_note();
  active_ = false;
  if (g_restore.active) {
    g_restore.active = 0;
    write_out(leave_sequence(info_));
    tcsetattr(in_, TCSADRAIN, &saved_);
  }
  for (int sig : kFatal) sigaction(sig, &g_old[sig], nullptr);
  for (int sig : kOthers) sigaction(sig, &g_old[sig], nullptr);
  set_quit_emergency(nullptr);
  release_quit_signals();
}

RealTime TerminalHost::real_time() const {
  return std::chrono::duration_cast<RealTime>(std::chrono::steady_clock::now() - start_);
}

void TerminalHost::query_size() {
  struct winsize ws {};
  if (ioctl(out_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cols_ = ws.ws_col;
    rows_ = ws.ws_row;
  } else {
    // An unknown size counts as just large enough, so present() draws the screen instead of asking
    // for a larger terminal.
    cols_ = kMinCols;
    rows_ = kMinRows;
  }
}

void TerminalHost::write_out(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(out_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += size_t(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // A non-blocking terminal is full: wait up to 100 ms for room, then try again from the first
      // unsent byte.
      pollfd p{out_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    } else {
      return;  // the terminal is gone
    }
  }
}

void TerminalHost::handle_signals() {
  if (g_resume) {
    g_resume = 0;
    const struct termios raw = raw_mode(saved_);
    tcsetattr(in_, TCSANOW, &raw);
    g_restore.active = 1;
    write_out(enter_sequence(info_));
    g_winch = 1;
  }
  if (g_winch) {
    g_winch = 0;
    query_size();
    screen_.invalidate();
    shown_ = Shown::Screen;
    pacer_.now();  // show the new size at once
  }
}

void TerminalHost::read_input() {
  if (!input_open_) return;
  char buf[512];
  for (;;) {
    const ssize_t n = read(in_, buf, sizeof buf);
    if (n > 0) {
      keys_.feed(std::string_view(buf, size_t(n)), decoded_);
      if (keys_.holding()) held_since_ = real_time();
      if (size_t(n) < sizeof buf) break;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      if (n < 0 && errno != EAGAIN) {  // the terminal has gone away
        input_open_ = false;
        inbox_.quit();
      }
      break;
    }
  }
  if (keys_.holding() && real_time() - held_since_ >= kEscapeDelay) keys_.flush(decoded_);
  // Typed characters TCVN3 lacks are dropped with the terminal's bell.
  if (keys_.take_missing() && active_) write_out("\a");
  take_keys();
}

void TerminalHost::take_keys() {
  for (const PcKey& k : decoded_) {
    if (k.ascii == 3) {  // Ctrl+C, as the signal it would be
      // Tested before the size check, so Ctrl+C still works while the terminal is too small. The
      // status is 128 + 2 = 130, the shell's convention for SIGINT.
      inbox_.quit(128 + SIGINT);
    } else if (shown_ == Shown::TooSmall) {
      // Typing blind into a screen nobody sees: drop it.
    } else if (k == PcKey{0, 98}) {  // Ctrl+F5
      shot_due_ = true;
    } else {
      inbox_.press(k);
    }
  }
  decoded_.clear();
}

void TerminalHost::poll() {
  handle_signals();
  read_input();
  Machine& m = machine();
  const MachineTime before = clock_.now();
  if (const MachineTime jump = clock_.catch_up(real_time()); jump.count()) {
    recorder_.stamp(before, m.services);
    recorder_.catch_up(jump);
  }
  const bool waiting = keys_waiting(m);
  inbox_.deliver(m, clock_.now(), recorder_);
  pacer_.keys(real_time(), waiting, keys_waiting(m));
  if (shot_due_) screenshot(m.services);
  if (title_note_until_.count() && real_time() >= title_note_until_) end_title_note();
  if (pacer_.due(real_time())) present();
}

// Ctrl+F5: the text screen as the window would show it, NAME-NNNN.png in
// the current directory, never over an existing file.
void TerminalHost::screenshot(uint64_t service) {
  shot_due_ = false;
  const std::string exe = self_exe_path();
  const std::string name = std::filesystem::path(exe).filename().string();
  const std::string path = unused_name(name.empty() ? "pc" : name, "png", shot_number_);
  title_note(write_screenshot(machine(), path, 1) ? "Saved " + path : "Cannot write " + path);
  recorder_.stamp(clock_.now(), service);
  recorder_.line("shot " + path);
}

namespace {
constexpr RealTime kTitleNote = std::chrono::seconds(3);
}

void TerminalHost::title_note(const std::string& text) {
  if (info_.set_title.empty()) {
    write_out("\a");
    return;
  }
  if (!title_note_until_.count()) write_out(info_.push_title);
  write_out(info_.set_title + text + info_.end_title);
  title_note_until_ = real_time() + kTitleNote;
}

void TerminalHost::end_title_note() {
  if (!title_note_until_.count()) return;
  title_note_until_ = {};
  write_out(info_.pop_title);
}

void TerminalHost::finish(int status) {
  recorder_.end(clock_.now(), machine().services, status);
  stop();
  // Said once the terminal is back, where it can be read.
  if (const std::string failure = recorder_.take_failure(); !failure.empty())
    std::fprintf(stderr, "%s\n", failure.c_str());
}

void TerminalHost::present() {
  const Video& v = machine().video;
  buffer_.clear();
  if (cols_ < kMinCols || rows_ < kMinRows) {
    if (shown_ != Shown::TooSmall) {
      const std::string text =
          "This program needs a terminal of at least " + std::to_string(kMinCols) + " x " +
          std::to_string(kMinRows) + "; this one is " + std::to_string(cols_) + " x " +
          std::to_string(rows_) + ". Make it larger to go on, or press Ctrl+C to end the program.";
      append_notice(buffer_, text, cols_, rows_, info_.hide_cursor);
      shown_ = Shown::TooSmall;
      screen_.invalidate();
    }
  } else if (v.graphics()) {
    if (shown_ != Shown::Graphics) {
      append_notice(buffer_,
                    "The program is in a graphics mode, which a terminal cannot show "
                    "(--host=sdl shows it).",
                    cols_, 1, info_.hide_cursor);
      shown_ = Shown::Graphics;
      screen_.invalidate();
    }
  } else {
    frame_from_video(v, frame_);
    screen_.update(frame_, buffer_);
    shown_ = Shown::Screen;
  }
  if (!buffer_.empty()) write_out(buffer_);
  pacer_.looked(real_time(), !buffer_.empty());
}

// Sleeps until real time `t`.
void TerminalHost::sleep_until(RealTime t, bool wake_on_input) {
  const RealTime now = real_time();
  if (t <= now) return;
  const timespec ts = to_timespec(t - now);
  if (wake_on_input && input_open_) {
    pollfd p{in_, POLLIN, 0};
    if (ppoll(&p, 1, &ts, nullptr) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      input_open_ = false;  // nothing more will come; do not spin on it
      inbox_.quit();
    }
  } else {
    nanosleep(&ts, nullptr);
  }
}

// Sleeps until machine time `t` is due, presenting and reading the keys
// meanwhile; returns early once there is input for the machine. A
// screenshot is not input: it is taken at once, the screen being as it was
// when the wait began, and as the next service point finds it.
void TerminalHost::wait_until(MachineTime t) {
  for (;;) {
    read_input();
    handle_signals();
    if (shot_due_) screenshot(machine().services + 1);
    if (inbox_.due(clock_.now()) || quit_signal() || real_time() >= t) break;
    if (pacer_.due(real_time())) present();
    RealTime until = t;
    if (shown_ == Shown::Screen && !machine().video.graphics()) {
      frame_from_video(machine().video, frame_);
      if (screen_.differs(frame_)) until = std::min(until, pacer_.next());
    }
    if (keys_.holding()) until = std::min(until, held_since_ + kEscapeDelay);
    if (title_note_until_.count()) {
      if (real_time() >= title_note_until_)
        end_title_note();
      else
        until = std::min(until, title_note_until_);
    }
    sleep_until(until, true);
  }
  clock_.waited(real_time(), t);
}

void TerminalHost::charge(MachineTime work) {
  if (const RealTime sleep = clock_.advance(real_time(), work); sleep.count()) {
    const timespec ts = to_timespec(sleep);
    nanosleep(&ts, nullptr);
  }
}

// An empty kbhit costs machine time, as in every host; the clock sleeps
// once machine time runs past real time.
void TerminalHost::idle(uint32_t) {
  if (const RealTime sleep = clock_.advance(real_time(), kIdleStep); sleep.count())
    sleep_until(real_time() + sleep, true);
}

std::unique_ptr<Host> make_terminal_host(const HostOptions& o, std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "the terminal host needs a terminal on standard input and output";
    return nullptr;
  }
  TermInfo info;
  load_terminfo(nullptr, info);  // an unknown terminal keeps the ANSI defaults
  if (!info.moves_cursor) {
    error = "this terminal (TERM) cannot move its cursor; the terminal host needs one that can";
    return nullptr;
  }
  auto host = std::make_unique<TerminalHost>(STDIN_FILENO, STDOUT_FILENO, info);
  if (!o.record.empty() && !host->recorder().open(o.record, "terminal", o.program_args, error))
    return nullptr;
  if (!host->start(error)) return nullptr;
  return host;
}

}  // namespace pc
