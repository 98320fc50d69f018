/*
 * Writes input down as script lines and passes queued input to the machine. Inbox::deliver walks
 * its queue in order, stamps the recorder once, then gives each item to the machine and to the
 * recorder. The stamp is only remembered; put writes it ahead of the first command that needs it.
 * Without an open file, or after a failed write, put does nothing, while the machine still gets
 * its input.
 */
#include "platform/hosts/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/process.h"

namespace pc {

std::string script_ms(MachineTime t) {
  const uint64_t ns = t.count();
  std::string s = std::to_string(ns / 1'000'000);
  // A nonzero remainder ensures that the trimming loop meets a digit to stop at. For 1523004100 ns
  // it is 4100, padded to "004100" and trimmed to "0041", giving "1523.0041".
  if (const uint64_t frac = ns % 1'000'000) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%06u", unsigned(frac));
    std::string d = digits;
    while (d.back() == '0') d.pop_back();
    s += "." + d;
  }
  return s;
}

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

namespace {
// A word as a POSIX shell reads it back.
std::string shell_word(const std::string& w) {
  // An empty word must be quoted too, or it would vanish from the command line.
  if (!w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                        "0123456789-_=+./,:@%") == std::string::npos)
    return w;
  std::string q = "'";
  // A single quote cannot stand inside single quotes, so each one closes the word, adds an escaped
  // quote and reopens it.
  for (const char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}
}  // namespace

bool Recorder::open(const std::string& path, const std::string& host,
                    const std::vector<std::string>& args, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
    return false;
  }
  path_ = path;
  char when[32] = "";
  const std::time_t t = std::time(nullptr);
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&t));
  const std::string exe = self_exe_path();
  // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
  const std::string name = exe.substr(exe.find_last_of('/') + 1);
  std::string command = name + " --host=headless --script=" + shell_word(path);
  for (const std::string& a : args) command += " " + shell_word(a);
  std::fprintf(file_,
               "# A run of %s on the %s host, recorded %s.\n"
               "# Replay it with: %s\n"
               "# \"at MS service N\": what follows reached the machine at machine time MS,\n"
               "# at its N-th service point.\n",
               name.c_str(), host.c_str(), when, command.c_str());
  // Flushing now brings out a write error while open can still return it; clearing file_ keeps the
  // destructor from closing it twice.
  if (std::fflush(file_) != 0) {
    error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void Recorder::failed() {
  // broken_ outlives the message that take_failure empties, so one failure is told once.
  if (broken_) return;
  broken_ = true;
  failure_ =
      "cannot write the recording " + path_ + " (" + std::strerror(errno) + "); it ends here";
}

std::string Recorder::take_failure() {
  return std::exchange(failure_, std::string());
}

void Recorder::stamp(MachineTime at, uint64_t service) {
  at = std::max(at, at_);  // a look stamped with its own time, in a later poll
  // Commands with an unchanged stamp share one "at" line. Those at time 0 and service 0 get none,
  // as stamped_ starts out true.
  if (at == at_ && service == service_) return;
  at_ = at;
  service_ = service;
  stamped_ = false;
}

void Recorder::put(const std::string& text) {
  if (!file_ || broken_) return;
  if (!stamped_) {
    if (std::fprintf(file_, "at %s service %llu\n", script_ms(at_).c_str(),
                     static_cast<unsigned long long>(service_)) < 0)
      return failed();
    stamped_ = true;
  }
  // A crash must not lose the input that led to it.
  if (std::fprintf(file_, "%s\n", text.c_str()) < 0 || std::fflush(file_) != 0) failed();
}

// One key byte: a 0 is a byte of its own here, not the start of an
// extended key.
void Recorder::key(uint8_t ascii, uint8_t scan) {
  put(ascii ? script_key(ascii, scan) : "byte 0:" + std::to_string(scan));
}

void Recorder::extended(uint8_t scan) {
  put(script_key(0, scan));
}

void Recorder::move(int16_t x, int16_t y) {
  put("mouse " + std::to_string(x) + " " + std::to_string(y));
}

void Recorder::button(int button, bool down) {
  static constexpr const char* kNames[] = {"left", "right", "middle"};
  put(std::string(down ? "down " : "up ") + kNames[button]);
}

void Recorder::catch_up(MachineTime jump) {
  put("catchup " + script_ms(jump));
}

void Recorder::line(const std::string& text) {
  put(text);
}

void Recorder::end(MachineTime at, uint64_t service, int status) {
  if (!file_) return;
  const int sig = quit_signal();
  // A status of 128 plus the signal number (143 for signal 15) gets the current service point for
  // its quit; other ends keep the last stamped one.
  stamp(at, sig && status == 128 + sig ? service : service_);
  if (sig && status == 128 + sig) put("quit " + std::to_string(status));
  put("# the program ended with status " + std::to_string(status));
  put("wait 1");
  if (std::fclose(file_) != 0) failed();
  file_ = nullptr;
}

MachineTime Inbox::change_at(const Item& i) const {
  // Only for button items, since i.a indexes changes_ before the kind is checked. A press handed
  // over at machine time 12 ms with host time 5 ms lets a release of host time 8 ms go at 15 ms.
  const Change& c = changes_[i.a];
  if (i.kind != Item::Up || !c.down) return {};
  return c.machine_time + (i.host_time > c.host_time ? i.host_time - c.host_time : RealTime{});
}

MachineTime Inbox::due_at() const {
  if (items_.empty()) return kNever;
  const Item& i = items_.front();
  return i.kind == Item::Down || i.kind == Item::Up ? change_at(i) : MachineTime{};
}

void Inbox::deliver(Machine& m, MachineTime now, Recorder& rec) {
  size_t n = 0;
  for (; n < items_.size(); ++n) {
    const Item& i = items_[n];
    // Stopping here also holds back everything behind the button change, which keeps the input in
    // order.
    if ((i.kind == Item::Down || i.kind == Item::Up) &&
        (changes_[i.a].service == m.services || change_at(i) > now))
      break;
    if (n == 0) rec.stamp(now, m.services);
    switch (i.kind) {
      case Item::Key:
        m.press_key(i.a, i.b);
        rec.key(i.a, i.b);
        break;
      case Item::Extended:
        m.press_extended(i.b);
        rec.extended(i.b);
        break;
      case Item::Move:
        m.mouse_move(i.x, i.y);
        rec.move(i.x, i.y);
        break;
      case Item::Down:
      case Item::Up:
        // With a script's clock the press counts from its own time: due at 5 ms but delivered at
        // 9, it still lets a release go at 8.
        changes_[i.a] = {i.kind == Item::Down, i.host_time, machine_clock_ ? i.host_time : now,
                         m.services};
        m.mouse_button(i.a, i.kind == Item::Down);
        rec.button(i.a, i.kind == Item::Down);
        break;
      case Item::Quit:  // the machine takes the first
        // This leaves only the switch, so a repeated quit is still removed from the queue,
        // unrecorded.
        if (m.quit_pending) break;
        m.request_quit(i.a);
        rec.line(i.a ? "quit " + std::to_string(i.a) : "quit");
        break;
    }
  }
  items_.erase(items_.begin(), items_.begin() + std::ptrdiff_t(n));
}

}  // namespace pc
