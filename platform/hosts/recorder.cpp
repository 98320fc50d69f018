#include "platform/hosts/recorder.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/process.h"

namespace pc {

std::string script_ms(uint64_t ns) {
  std::string s = std::to_string(ns / 1'000'000);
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

bool Recorder::open(const std::string& path, const std::string& host, std::string& error) {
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
  const std::string name = exe.substr(exe.find_last_of('/') + 1);
  std::fprintf(file_,
               "# A run of %s on the %s host, recorded %s.\n"
               "# Replay it with: %s --host=headless --script=%s\n"
               "# \"at MS service N\": what follows reached the machine at machine time MS,\n"
               "# at its N-th service point.\n",
               name.c_str(), host.c_str(), when, name.c_str(), path.c_str());
  if (std::fflush(file_) != 0) {
    error = "cannot write the recording " + path + " (" + std::strerror(errno) + ")";
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void Recorder::failed() {
  if (broken_) return;
  broken_ = true;
  failure_ =
      "cannot write the recording " + path_ + " (" + std::strerror(errno) + "); it ends here";
}

std::string Recorder::take_failure() {
  return std::exchange(failure_, std::string());
}

void Recorder::stamp(uint64_t at_ns, uint64_t service) {
  if (at_ns == at_ns_ && service == service_) return;
  at_ns_ = at_ns;
  service_ = service;
  stamped_ = false;
}

void Recorder::put(const std::string& text) {
  if (!file_ || broken_) return;
  if (!stamped_) {
    if (std::fprintf(file_, "at %s service %llu\n", script_ms(at_ns_).c_str(),
                     static_cast<unsigned long long>(service_)) < 0)
      return failed();
    stamped_ = true;
  }
  // A crash must not lose the input that led to it.
  if (std::fprintf(file_, "%s\n", text.c_str()) < 0 || std::fflush(file_) != 0) failed();
}

void Recorder::key(uint8_t ascii, uint8_t scan) {
  put(script_key(ascii, scan));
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

void Recorder::catch_up(uint64_t ns) {
  put("catchup " + script_ms(ns));
}

void Recorder::line(const std::string& text) {
  put(text);
}

void Recorder::end(uint64_t at_ns, uint64_t service, int status) {
  if (!file_) return;
  const int sig = quit_signal();
  stamp(at_ns, sig && status == 128 + sig ? service : service_);
  if (sig && status == 128 + sig) put("quit " + std::to_string(status));
  put("# the program ended with status " + std::to_string(status));
  put("wait 1");
  if (std::fclose(file_) != 0) failed();
  file_ = nullptr;
}

void Inbox::deliver(Machine& m, uint64_t now_ns, Recorder& rec) {
  if (items_.empty()) return;
  rec.stamp(now_ns, m.services);
  for (const Item& i : items_) {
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
        m.mouse_button(i.a, i.kind == Item::Down);
        rec.button(i.a, i.kind == Item::Down);
        break;
      case Item::Quit:
        m.request_quit(i.a);
        rec.line(i.a ? "quit " + std::to_string(i.a) : "quit");
        break;
    }
  }
  items_.clear();
}

}  // namespace pc
