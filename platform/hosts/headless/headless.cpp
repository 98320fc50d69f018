// Headless host: machine time is virtual and input comes from a script.
#include "platform/hosts/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "platform/hosts/factories.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"

namespace pc {

namespace {

struct KeyName {
  const char* name;
  uint8_t ascii, scan;  // ascii 0: an extended key
};
constexpr KeyName kKeys[] = {
    {"Enter", 13, 28},      {"Esc", 27, 1},    {"Tab", 9, 15},  {"ShiftTab", 0, 15},
    {"Backspace", 8, 14},   {"Space", 32, 57}, {"Up", 0, 72},   {"Down", 0, 80},
    {"Left", 0, 75},        {"Right", 0, 77},  {"Home", 0, 71}, {"End", 0, 79},
    {"PgUp", 0, 73},        {"PgDn", 0, 81},   {"Ins", 0, 82},  {"Del", 0, 83},
    {"F1", 0, 59},          {"F2", 0, 60},     {"F3", 0, 61},   {"F4", 0, 62},
    {"F5", 0, 63},          {"F6", 0, 64},     {"F7", 0, 65},   {"F8", 0, 66},
    {"F9", 0, 67},          {"F10", 0, 68},    {"F11", 0, 133}, {"F12", 0, 134},
    {"AltLBracket", 0, 26}, {"CtrlZ", 26, 44}};

int button_of(const std::string& s) {
  if (s == "left") return 0;
  if (s == "right") return 1;
  if (s == "middle") return 2;
  return -1;
}

bool parse_int(const std::string& s, long& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtol(s.c_str(), &end, 10);
  return *end == 0;
}

}  // namespace

std::unique_ptr<HeadlessHost> HeadlessHost::from_script(const std::string& text,
                                                        std::string& error) {
  auto h = std::make_unique<HeadlessHost>();
  std::istringstream in(text);
  std::string line;
  uint64_t t = 0;
  int number = 0;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return nullptr;
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    auto add = [&](Action::Kind k, int a = 0, int b = 0, std::string file = {}) {
      h->actions_.push_back({k, t, a, b, std::move(file)});
    };
    long n = 0, n2 = 0;
    if (cmd == "wait") {
      if (args.size() != 1 || !parse_int(args[0], n) || n < 0) return fail("wait takes one MS");
      t += uint64_t(n) * 1'000'000;
    } else if (cmd == "key") {
      if (args.empty()) return fail("key needs at least one key");
      for (const std::string& k : args) {
        const KeyName* found = nullptr;
        for (const KeyName& kn : kKeys)
          if (k == kn.name) found = &kn;
        if (found) {
          add(found->ascii ? Action::Key : Action::Extended, found->ascii, found->scan);
        } else if (k.size() == 1 && k[0] > 32 && k[0] < 127) {
          add(Action::Key, uint8_t(k[0]), scan_code_of(uint8_t(k[0])));
        } else {
          return fail("unknown key '" + k + "'");
        }
      }
    } else if (cmd == "type") {
      const size_t at = line.find("type") + 4;
      std::string rest = at < line.size() ? line.substr(at + 1) : "";
      for (size_t i = 0; i < rest.size();) {
        const char32_t c = text::next_utf8(rest, i);
        const int b = tcvn3_from_unicode(c);
        if (b < 0) return fail("character outside TCVN3 in type");
        add(Action::Key, b, b < 128 ? scan_code_of(uint8_t(b)) : 0);
      }
    } else if (cmd == "byte") {
      if (args.empty()) return fail("byte needs at least one value");
      for (const std::string& a : args) {
        if (!parse_int(a, n) || n < 0 || n > 255) return fail("byte takes values 0 to 255");
        add(Action::Key, int(n), n < 128 ? scan_code_of(uint8_t(n)) : 0);
      }
    } else if (cmd == "mouse") {
      if (args.size() != 2 || !parse_int(args[0], n) || !parse_int(args[1], n2))
        return fail("mouse takes X Y");
      add(Action::Move, int(n), int(n2));
    } else if (cmd == "down" || cmd == "up") {
      const int b = args.size() == 1 ? button_of(args[0]) : -1;
      if (b < 0) return fail(cmd + " takes left, right or middle");
      add(cmd == "down" ? Action::Down : Action::Up, b);
    } else if (cmd == "click") {
      if (args.size() < 2 || args.size() > 3 || !parse_int(args[0], n) || !parse_int(args[1], n2))
        return fail("click takes X Y [button]");
      const int b = args.size() == 3 ? button_of(args[2]) : 0;
      if (b < 0) return fail("click button is left, right or middle");
      add(Action::Move, int(n), int(n2));
      add(Action::Down, b);
      t += 50'000'000;
      add(Action::Up, b);
    } else if (cmd == "shot" || cmd == "dump" || cmd == "text" || cmd == "palette" ||
               cmd == "frame") {
      if (args.size() != 1) return fail(cmd + " takes one FILE");
      const Action::Kind k = cmd == "shot"    ? Action::Shot
                             : cmd == "dump"  ? Action::Dump
                             : cmd == "text"  ? Action::Text
                             : cmd == "frame" ? Action::FrameDump
                                              : Action::Palette;
      add(k, 0, 0, args[0]);
    } else if (cmd == "quit") {
      if (!args.empty()) return fail("quit takes nothing");
      add(Action::Quit);
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  h->end_ns_ = t;
  return h;
}

uint64_t HeadlessHost::next_event_ns() const {
  return next_ < actions_.size() ? actions_[next_].at_ns : end_ns_;
}

void HeadlessHost::wait_until_us(uint64_t t) {
  const uint64_t target = std::min(t * 1000, next_event_ns());
  now_ns_ = std::max(now_ns_, target);
}

void HeadlessHost::wait_input_until_us(uint64_t t) {
  wait_until_us(t);
}

void HeadlessHost::poll() {
  Machine& m = machine();
  while (next_ < actions_.size() && actions_[next_].at_ns <= now_ns_) run(actions_[next_++]);
  if (next_ == actions_.size() && now_ns_ >= end_ns_) m.request_quit(124);
}

namespace {
bool write_bytes(const std::string& path, const void* data, size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, n, f) == n;
  return std::fclose(f) == 0 && ok;
}
}  // namespace

void HeadlessHost::run(const Action& a) {
  Machine& m = machine();
  bool ok = true;
  switch (a.kind) {
    case Action::Key:
      m.press_key(uint8_t(a.a), uint8_t(a.b));
      break;
    case Action::Extended:
      m.press_extended(uint8_t(a.b));
      break;
    case Action::Move:
      m.mouse_move(int16_t(a.a), int16_t(a.b));
      break;
    case Action::Down:
    case Action::Up:
      m.mouse_button(a.a, a.kind == Action::Down);
      break;
    case Action::Shot: {
      Frame f;
      render_frame(m, f);
      ok = write_png(a.file, f);
      break;
    }
    case Action::Dump: {
      const std::vector<uint8_t> d = dump_screen(m);
      ok = write_bytes(a.file, d.data(), d.size());
      break;
    }
    case Action::Text: {
      const std::string t = text_lines(m);
      ok = write_bytes(a.file, t.data(), t.size());
      break;
    }
    case Action::Palette:
      ok = write_bytes(a.file, m.dac.rgb.data(), m.dac.rgb.size());
      break;
    case Action::FrameDump: {
      Frame f;
      if (frame_source_)
        ok = frame_source_(f);
      else
        render_frame(m, f);
      std::vector<uint8_t> rgb;
      rgb.reserve(f.pixels.size() * 3);
      for (const uint32_t p : f.pixels)
        rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
      ok = ok && write_bytes(a.file, rgb.data(), rgb.size());
      break;
    }
    case Action::Quit:
      m.request_quit(0);
      break;
  }
  if (!ok) std::fprintf(stderr, "headless: cannot write %s\n", a.file.c_str());
}

void HeadlessHost::speaker(unsigned hz) {
  speaker_log_.push_back({now_us(), hz});
}

void HeadlessHost::finish(int status) {
  if (state_file_.empty()) return;
  const Machine& m = machine();
  std::ostringstream s;
  s << "status " << status << "\n";
  char mode[16];
  std::snprintf(mode, sizeof mode, "0x%X", m.video.mode);
  s << "mode " << mode << "\n";
  s << "vector08 " << (timer_vector_is_default(0x08) ? "default" : "hooked") << "\n";
  s << "vector1C " << (timer_vector_is_default(0x1C) ? "default" : "hooked") << "\n";
  s << "speaker " << m.speaker_hz << "\n";
  const std::string text = s.str();
  write_bytes(state_file_, text.data(), text.size());
}

std::unique_ptr<Host> make_headless_host(const HostOptions& o, std::string& error) {
  if (o.script.empty()) {
    error = "the headless host needs --script=FILE";
    return nullptr;
  }
  std::ifstream in(o.script, std::ios::binary);
  if (!in) {
    error = "cannot read script " + o.script;
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  auto h = HeadlessHost::from_script(text.str(), why);
  if (!h) {
    error = o.script + ": " + why;
    return nullptr;
  }
  h->set_state_file(o.state_file);
  return h;
}

}  // namespace pc
