// Headless host: machine time is virtual and input comes from a script.
#include "platform/hosts/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "base/tcvn3.h"
#include "platform/hosts/factories.h"
#include "base/utf8.h"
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

// Milliseconds with up to six decimals, as nanoseconds.
bool parse_ms(const std::string& s, uint64_t& ns) {
  const size_t point = s.find('.');
  const std::string whole = s.substr(0, point);
  std::string frac = point == std::string::npos ? "" : s.substr(point + 1);
  long w = 0, f = 0;
  if (!parse_int(whole, w) || w < 0 || frac.size() > 6 ||
      (point != std::string::npos && frac.empty()))
    return false;
  if (!frac.empty() && (frac[0] == '-' || frac[0] == '+' || !parse_int(frac, f))) return false;
  frac.resize(6, '0');
  parse_int(frac, f);
  ns = uint64_t(w) * 1'000'000 + uint64_t(f);
  return true;
}

}  // namespace

std::string script_key(uint8_t ascii, uint8_t scan) {
  for (const KeyName& k : kKeys)
    if (k.ascii == ascii && k.scan == scan) return std::string("key ") + k.name;
  if (ascii == 0) return "ext " + std::to_string(scan);
  if (ascii > 32 && ascii < 127 && scan == scan_code_of(ascii))
    return std::string("key ") + char(ascii);
  if (ascii >= 128 && scan == 0 && tcvn3_from_unicode(tcvn3_to_unicode(ascii)) == ascii) {
    std::string t = "type ";
    text::append_utf8(t, tcvn3_to_unicode(ascii));
    return t;
  }
  const std::string v = std::to_string(ascii);
  return "byte " +
         (scan == (ascii < 128 ? scan_code_of(ascii) : 0) ? v : v + ":" + std::to_string(scan));
}

std::unique_ptr<HeadlessHost> HeadlessHost::from_script(const std::string& text,
                                                        std::string& error) {
  auto h = std::make_unique<HeadlessHost>();
  std::istringstream in(text);
  std::string line;
  uint64_t t = 0, service = 0;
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
      h->actions_.push_back({k, t, a, b, std::move(file), service});
    };
    long n = 0, n2 = 0;
    if (cmd == "wait") {
      if (args.size() != 1 || !parse_int(args[0], n) || n < 0) return fail("wait takes one MS");
      t += uint64_t(n) * 1'000'000;
      service = 0;
    } else if (cmd == "at") {
      uint64_t at = 0;
      if ((args.size() != 1 && args.size() != 3) || !parse_ms(args[0], at) ||
          (args.size() == 3 && (args[1] != "service" || !parse_int(args[2], n) || n < 0)))
        return fail("at takes MS [service N]");
      if (at < t) return fail("at goes back in time");
      t = at;
      service = args.size() == 3 ? uint64_t(n) : 0;
    } else if (cmd == "catchup") {
      uint64_t ns = 0;
      if (args.size() != 1 || !parse_ms(args[0], ns)) return fail("catchup takes one MS");
      add(Action::CatchUp);
      h->actions_.back().ns = ns;
    } else if (cmd == "ext") {
      if (args.empty()) return fail("ext needs at least one scan code");
      for (const std::string& a : args) {
        if (!parse_int(a, n) || n < 0 || n > 255) return fail("ext takes scan codes 0 to 255");
        add(Action::Extended, 0, int(n));
      }
    } else if (cmd == "capture") {
      if (args.size() != 1) return fail("capture takes FILE or stop");
      add(Action::Capture, 0, 0, args[0] == "stop" ? "" : args[0]);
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
        const size_t colon = a.find(':');
        if (!parse_int(a.substr(0, colon), n) || n < 0 || n > 255 ||
            (colon != std::string::npos &&
             (!parse_int(a.substr(colon + 1), n2) || n2 < 0 || n2 > 255)))
          return fail("byte takes values 0 to 255, each with an optional :SCAN");
        add(Action::Key, int(n),
            colon != std::string::npos ? int(n2)
            : n < 128                  ? scan_code_of(uint8_t(n))
                                       : 0);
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
    } else if (cmd == "shot" || cmd == "dump" || cmd == "text" || cmd == "palette") {
      if (args.size() != 1) return fail(cmd + " takes one FILE");
      const Action::Kind k = cmd == "shot"   ? Action::Shot
                             : cmd == "dump" ? Action::Dump
                             : cmd == "text" ? Action::Text
                                             : Action::Palette;
      add(k, 0, 0, args[0]);
    } else if (cmd == "quit") {
      if (args.size() > 1 || (args.size() == 1 && (!parse_int(args[0], n) || n < 0 || n > 255)))
        return fail("quit takes an optional STATUS");
      add(Action::Quit, args.empty() ? 0 : int(n));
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
  while (next_ < actions_.size() && actions_[next_].at_ns <= now_ns_ &&
         actions_[next_].service <= m.services)
    run(actions_[next_++]);
  if (next_ == actions_.size() && now_ns_ >= end_ns_ && !m.quit_pending) {
    recorder_.stamp(now_ns_, m.services);
    recorder_.line("quit 124");
    m.request_quit(124);
  }
  capture_.sample(m, now_us());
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
  Recorder& rec = recorder_;
  rec.stamp(now_ns_, m.services);
  bool ok = true;
  switch (a.kind) {
    case Action::Key:
      input_.key(uint8_t(a.a), uint8_t(a.b));
      break;
    case Action::Extended:
      input_.extended(uint8_t(a.b));
      break;
    case Action::Move:
      input_.move(int16_t(a.a), int16_t(a.b));
      break;
    case Action::Down:
    case Action::Up:
      input_.button(a.a, a.kind == Action::Down);
      break;
    case Action::Shot:
      ok = write_screenshot(m, a.file, capture_scale_);
      rec.line("shot " + a.file);
      break;
    case Action::CatchUp:
      now_ns_ += a.ns;
      rec.catch_up(a.ns);
      break;
    case Action::Capture:
      if (capture_.running()) {
        const std::string file = capture_.path();
        ok = capture_.stop(now_us());
        if (!ok) std::fprintf(stderr, "headless: cannot write %s\n", file.c_str());
        ok = true;
      }
      if (!a.file.empty()) {
        std::string error;
        if (!capture_.start(m, a.file, capture_scale_, now_us(), error))
          std::fprintf(stderr, "headless: %s\n", error.c_str());
      }
      rec.line(a.file.empty() ? "capture stop" : "capture " + a.file);
      break;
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
    case Action::Quit:
      m.request_quit(a.a);
      rec.line(a.a ? "quit " + std::to_string(a.a) : "quit");
      break;
  }
  input_.deliver(m, now_ns_, rec);
  if (!ok) std::fprintf(stderr, "headless: cannot write %s\n", a.file.c_str());
}

void HeadlessHost::speaker(unsigned hz) {
  speaker_log_.push_back({now_us(), hz});
}

void HeadlessHost::finish(int status) {
  if (capture_.running() && !capture_.stop(now_us()))
    std::fprintf(stderr, "headless: cannot write %s\n", capture_.path().c_str());
  recorder_.end(now_ns_, status);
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
  h->set_capture_scale(o.capture_scale);
  if (!o.record.empty() && !h->recorder().open(o.record, "headless", error)) return nullptr;
  return h;
}

}  // namespace pc
