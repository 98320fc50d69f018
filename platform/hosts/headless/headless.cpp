// Headless host: machine time is virtual and input comes from a script.
#include "platform/hosts/headless/headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/hosts/factories.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"

namespace pc {

namespace {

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
        PcKey key;
        if (!parse_key(k, key)) return fail("unknown key '" + k + "'");
        add(key.extended() ? Action::Extended : Action::Key, key.ascii, key.scan);
      }
    } else if (cmd == "type") {
      const size_t at = line.find("type") + 4;
      std::string rest = at < line.size() ? line.substr(at + 1) : "";
      std::vector<PcKey> typed;
      size_t missing = 0;
      append_typed(rest, typed, &missing);
      if (missing) return fail("character outside TCVN3 in type");
      for (const PcKey& k : typed) add(Action::Key, k.ascii, k.scan);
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
    } else if (cmd == "shot" || cmd == "dump" || cmd == "text" || cmd == "palette") {
      if (args.size() != 1) return fail(cmd + " takes one FILE");
      const Action::Kind k = cmd == "shot"   ? Action::Shot
                             : cmd == "dump" ? Action::Dump
                             : cmd == "text" ? Action::Text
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
