// Headless host: machine time is virtual and input comes from a script.
#include "platform/hosts/headless/headless.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "platform/hosts/factories.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "platform/machine/scan_codes.h"

namespace pc {

namespace {

// Gives the button number that the Down and Up actions carry to input_.button. Callers take -1 for
// a name that is not a button.
int button_of(const std::string& s) {
  if (s == "left") return 0;
  if (s == "right") return 1;
  if (s == "middle") return 2;
  return -1;
}

// The whole text must be one decimal number: from_chars alone would accept "12x" and stop at the
// x, so the end is compared too. A leading '+' or space is refused, and so is a value outside
// long. v may have been written even when this returns false.
bool parse_int(const std::string& s, long& v) {
  const char* end = s.data() + s.size();
  const auto [at, ec] = std::from_chars(s.data(), end, v);
  return !s.empty() && ec == std::errc() && at == end;
}

using Action = HeadlessHost::Action;

// One line of a script as its command sees it.
struct ScriptLine {
  // The references point at from_script's own variables. The first three are made afresh for each
  // line, while t, service and actions carry over, so what one command does to them is seen by the
  // next.
  const std::string& cmd;
  const std::vector<std::string>& args;
  const std::string& rest;  // the line after the command word, as written
  uint64_t& t;              // machine time of the line, ns
  uint64_t& service;        // and the service point it waits for, 0 for none
  std::vector<Action>& actions;

  // Stamps the action with the line's present time and service point, so a command that moves
  // either one must do so before adding what comes after the move.
  void add(Action::Kind k, int a = 0, int b = 0, std::string file = {}) {
    actions.push_back({k, MachineTime(t), a, b, std::move(file), service});
  }
  // Moves the script's time on by `ms`; false past the clock's range.
  bool advance(uint64_t ms) {
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    // Dividing the room that is left, instead of multiplying ms first, keeps the test itself from
    // overflowing.
    if (ms > (kMax - t) / 1'000'000) return false;
    t += ms * 1'000'000;
    return true;
  }
};

// A command reads its line and returns why it is wrong, or "".
using Command = std::string (*)(ScriptLine&);

std::string wait_cmd(ScriptLine& l) {
  long n = 0;
  if (l.args.size() != 1 || !parse_int(l.args[0], n) || n < 0) return "wait takes one MS";
  if (!l.advance(uint64_t(n))) return "wait goes past the end of the clock";
  // The service point of an earlier `at` held for that moment only; after a wait the actions
  // depend on time alone.
  l.service = 0;
  return "";
}

// Milliseconds with up to six decimals, as nanoseconds.
enum class Ms { kOk, kBad, kPastTheClock };
// Splits at the point and works in whole numbers, so no rounding occurs: "12.5" gives 12 and "5",
// which becomes 500000, together 12,500,000 ns. ns is written only for kOk. A point needs digits
// on both sides, so "12." and ".5" are bad.
Ms parse_ms(const std::string& s, uint64_t& ns) {
  const size_t point = s.find('.');
  const std::string whole = s.substr(0, point);
  std::string frac = point == std::string::npos ? "" : s.substr(point + 1);
  const auto digits = [](const std::string& d) {
    return !d.empty() && d.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(whole) || frac.size() > 6 || (point != std::string::npos && !digits(frac)))
    return Ms::kBad;
  // Zeros added on the right turn the decimals into nanoseconds: "05" becomes "050000", 50,000 ns.
  frac.resize(6, '0');
  long f = 0;
  parse_int(frac, f);
  uint64_t w = 0;
  const auto [at, ec] = std::from_chars(whole.data(), whole.data() + whole.size(), w);
  // The text is known to be digits only, so an error from from_chars can only mean a number too
  // large. The second test leaves room for the decimals as well.
  if (ec != std::errc() || w > (std::numeric_limits<uint64_t>::max() - uint64_t(f)) / 1'000'000)
    return Ms::kPastTheClock;
  ns = w * 1'000'000 + uint64_t(f);
  return Ms::kOk;
}

// A recorded event's point: machine time, and the service point it came at.
std::string at_cmd(ScriptLine& l) {
  uint64_t at = 0;
  long n = 0;
  const Ms ms = l.args.empty() ? Ms::kBad : parse_ms(l.args[0], at);
  if (ms == Ms::kPastTheClock) return "at goes past the end of the clock";
  if ((l.args.size() != 1 && l.args.size() != 3) || ms != Ms::kOk ||
      (l.args.size() == 3 && (l.args[1] != "service" || !parse_int(l.args[2], n) || n < 0)))
    return "at takes MS [service N]";
  // An equal time is allowed. Refusing an earlier one keeps actions_ in time order, which poll,
  // wait_until and next_event rely on when they look only from the front.
  if (at < l.t) return "at goes back in time";
  l.t = at;
  // Service 0 is met by any service count, so without the service part only the time decides.
  l.service = l.args.size() == 3 ? uint64_t(n) : 0;
  return "";
}

std::string catchup_cmd(ScriptLine& l) {
  uint64_t ns = 0;
  const Ms ms = l.args.size() == 1 ? parse_ms(l.args[0], ns) : Ms::kBad;
  if (ms == Ms::kBad) return "catchup takes one MS";
  // The limit is measured from the script's time; run limits the jump again, because the machine's
  // clock may be further on by then. The script's own time does not move here.
  if (ms == Ms::kPastTheClock || ns > std::numeric_limits<uint64_t>::max() - l.t)
    return "catchup goes past the end of the clock";
  l.add(Action::CatchUp);
  // add has no parameter for the length, so it is set on the action just appended.
  l.actions.back().catch_up = MachineTime(ns);
  return "";
}

std::string ext_cmd(ScriptLine& l) {
  if (l.args.empty()) return "ext needs at least one scan code";
  for (const std::string& a : l.args) {
    long n = 0;
    if (!parse_int(a, n) || n < 0 || n > 255) return "ext takes scan codes 0 to 255";
    // Codes before a bad one have been added by the time it is found. That does no harm, since
    // from_script then drops the whole host.
    l.add(Action::Extended, 0, int(n));
  }
  return "";
}

std::string capture_cmd(ScriptLine& l) {
  if (l.args.size() != 1) return "capture takes FILE or stop";
  // An empty file name is what tells run to stop the capture without starting another.
  l.add(Action::Capture, 0, 0, l.args[0] == "stop" ? "" : l.args[0]);
  return "";
}

std::string key_cmd(ScriptLine& l) {
  if (l.args.empty()) return "key needs at least one key";
  for (const std::string& k : l.args) {
    PcKey key;
    if (!parse_key(k, key)) return "unknown key '" + k + "'";
    l.add(key.extended() ? Action::Extended : Action::Key, key.ascii, key.scan);
  }
  return "";
}

std::string type_cmd(ScriptLine& l) {
  std::vector<PcKey> typed;
  size_t missing = 0;
  // Only the one separator after the command word is dropped; further spaces belong to the text.
  // This is why rest is used and not args, which have lost their spacing.
  append_typed(l.rest.empty() ? "" : l.rest.substr(1), typed, &missing);
  if (missing) return "character outside TCVN3 in type";
  for (const PcKey& k : typed) l.add(Action::Key, k.ascii, k.scan);
  return "";
}

std::string byte_cmd(ScriptLine& l) {
  if (l.args.empty()) return "byte needs at least one value";
  for (const std::string& a : l.args) {
    long n = 0, scan = 0;
    const size_t colon = a.find(':');
    if (!parse_int(a.substr(0, colon), n) || n < 0 || n > 255 ||
        (colon != std::string::npos &&
         (!parse_int(a.substr(colon + 1), scan) || scan < 0 || scan > 255)))
      return "byte takes values 0 to 255, each with an optional :SCAN";
    // "65:30" gives value 65 with scan code 30. Without a scan code, values below 128 get theirs
    // from scan_code_of and the others get 0.
    l.add(Action::Key, int(n),
          colon != std::string::npos ? int(scan)
          : n < 128                  ? scan_code_of(uint8_t(n))
                                     : 0);
  }
  return "";
}

std::string mouse_cmd(ScriptLine& l) {
  long x = 0, y = 0;
  if (l.args.size() != 2 || !parse_int(l.args[0], x) || !parse_int(l.args[1], y))
    return "mouse takes X Y";
  l.add(Action::Move, int(x), int(y));
  return "";
}

std::string button_cmd(ScriptLine& l) {
  // A wrong number of arguments and an unknown name both end as -1, so one test covers them.
  const int b = l.args.size() == 1 ? button_of(l.args[0]) : -1;
  if (b < 0) return l.cmd + " takes left, right or middle";
  l.add(l.cmd == "down" ? Action::Down : Action::Up, b);
  return "";
}

// The button is held for 50 ms.
std::string click_cmd(ScriptLine& l) {
  long x = 0, y = 0;
  if (l.args.size() < 2 || l.args.size() > 3 || !parse_int(l.args[0], x) ||
      !parse_int(l.args[1], y))
    return "click takes X Y [button]";
  const int b = l.args.size() == 3 ? button_of(l.args[2]) : 0;
  if (b < 0) return "click button is left, right or middle";
  l.add(Action::Move, int(x), int(y));
  l.add(Action::Down, b);
  // The script's time itself moves on: a click at 100 ms is released at 150 ms, and the next line
  // counts from 150.
  if (!l.advance(50)) return "click goes past the end of the clock";
  l.add(Action::Up, b);
  return "";
}

// The kind is a template argument so that each use is a plain function pointer that fits in
// kCommands.
template <Action::Kind K>
std::string file_cmd(ScriptLine& l) {
  if (l.args.size() != 1) return l.cmd + " takes one FILE";
  l.add(K, 0, 0, l.args[0]);
  return "";
}

std::string quit_cmd(ScriptLine& l) {
  long n = 0;
  if (l.args.size() > 1 || (l.args.size() == 1 && (!parse_int(l.args[0], n) || n < 0 || n > 255)))
    return "quit takes an optional STATUS";
  l.add(Action::Quit, l.args.empty() ? 0 : int(n));
  return "";
}

struct CommandRow {
  const char* name;
  Command read;
};
// from_script takes the first row whose name matches. Readers shared by two rows, such as
// button_cmd, tell them apart by l.cmd.
constexpr CommandRow kCommands[] = {
    {"wait", wait_cmd},
    {"key", key_cmd},
    {"type", type_cmd},
    {"byte", byte_cmd},
    {"mouse", mouse_cmd},
    {"down", button_cmd},
    {"up", button_cmd},
    {"click", click_cmd},
    {"shot", file_cmd<Action::Shot>},
    {"dump", file_cmd<Action::Dump>},
    {"text", file_cmd<Action::Text>},
    {"palette", file_cmd<Action::Palette>},
    {"frame", file_cmd<Action::FrameDump>},
    {"quit", quit_cmd},
    {"at", at_cmd},
    {"catchup", catchup_cmd},
    {"ext", ext_cmd},
    {"capture", capture_cmd},
};

}  // namespace

// Reads the whole script before anything runs. The first bad line ends it with null and "line N:
// reason" in error; blank lines and lines starting with '#' are skipped but still counted in N.
std::unique_ptr<HeadlessHost> HeadlessHost::from_script(const std::string& text,
                                                        std::string& error) {
  auto h = std::make_unique<HeadlessHost>();
  std::istringstream in(text);
  std::string line;
  uint64_t t = 0, service = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd) || cmd[0] == '#') continue;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    // Only white space can stand before the command word, so the first match is the word itself.
    const std::string rest = line.substr(line.find(cmd) + cmd.size());
    const auto row = std::find_if(std::begin(kCommands), std::end(kCommands),
                                  [&](const CommandRow& r) { return cmd == r.name; });
    ScriptLine l{cmd, args, rest, t, service, h->actions_};
    const std::string why =
        row == std::end(kCommands) ? "unknown command '" + cmd + "'" : row->read(l);
    if (!why.empty()) {
      error = "line " + std::to_string(number) + ": " + why;
      return nullptr;
    }
  }
  // The end includes waits after the last action, so a closing wait gives the program that much
  // more time before poll ends the run.
  h->end_ = MachineTime(t);
  return h;
}

namespace {
// A look at the screen, which is not input: it wakes nothing.
bool observes(Action::Kind k) {
  return k == Action::Shot || k == Action::Dump || k == Action::Text || k == Action::Palette ||
         k == Action::FrameDump || k == Action::Capture;
}
}  // namespace

// The time a wait must not pass: the next action that is real input, or the script's end when none
// is left, or whatever input_ has due sooner. Looks are stepped over without being consumed.
MachineTime HeadlessHost::next_event() const {
  size_t i = next_;
  while (i < actions_.size() && observes(actions_[i].kind)) ++i;
  return std::min(i < actions_.size() ? actions_[i].at : end_, input_.due_at());
}

// Nothing changes the screen during a wait, so a look due within it is
// taken as it starts. It sees what the next service point will see first.
void HeadlessHost::wait_until(MachineTime t) {
  // A wait is cut short at the next event, so the caller may get control back before t.
  const MachineTime target = std::min(t, next_event());
  const Machine& m = machine();
  // Only the front of the list is tried, so a look never overtakes input that stands before it in
  // the script.
  while (next_ < actions_.size() && observes(actions_[next_].kind) &&
         actions_[next_].at <= target && actions_[next_].service <= m.services)
    run(actions_[next_++], m.services + 1);
  // An event still waiting for its service point can lie behind the clock; time must not go back
  // to it.
  now_ = std::max(now_, target);
}

// Every wait already ends at the next input event, so waiting for input needs nothing more.
void HeadlessHost::wait_input_until(MachineTime t) {
  wait_until(t);
}

void HeadlessHost::poll() {
  Machine& m = machine();
  // now_ is read afresh on each pass because a CatchUp action moves it, which can make further
  // actions due in the same poll.
  while (next_ < actions_.size() && actions_[next_].at <= now_ &&
         actions_[next_].service <= m.services) {
    run(actions_[next_++], m.services);
    input_.deliver(m, now_, recorder_);
  }
  // Needed for polls in which no action was due but input_ still holds something.
  input_.deliver(m, now_, recorder_);
  // A script that has run out, with its input delivered and its last wait over, ends the program
  // with status 124, unless a quit is already on its way.
  if (next_ == actions_.size() && input_.empty() && now_ >= end_ && !m.quit_pending) {
    recorder_.stamp(now_, m.services);
    recorder_.line("quit 124");
    m.request_quit(124);
  }
  capture_.sample(m, now_);
}

namespace {
bool write_bytes(const std::string& path, const void* data, size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(data, 1, n, f) == n;
  // Buffered bytes may fail to reach the disk only at the close, so its result counts too. The
  // file is closed whether or not the write succeeded.
  return std::fclose(f) == 0 && ok;
}
}  // namespace

// A look is stamped with its own time, which a capture counts from.
void HeadlessHost::run(const Action& a, uint64_t service) {
  Machine& m = machine();
  Recorder& rec = recorder_;
  rec.stamp(observes(a.kind) ? a.at : now_, service);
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
      // The action's own time is passed on, not now_, so the press and release of a click stay 50
      // ms apart even when one poll runs both.
      input_.button(a.a, a.kind == Action::Down, a.at);
      break;
    case Action::Shot:
      ok = write_screenshot(m, a.file, capture_scale_);
      rec.line("shot " + a.file);
      break;
    case Action::CatchUp:  // machine time may be past the script's: never wrap
      now_ += std::min(a.catch_up, MachineTime::max() - now_);
      rec.catch_up(a.catch_up);
      break;
    case Action::Capture:
      // A new capture first ends the one that is running. Both steps print their own messages and
      // leave ok alone, since the file that failed may not be a.file.
      if (capture_.running()) {
        const std::string file = capture_.path();
        if (!capture_.stop(a.at)) std::fprintf(stderr, "headless: cannot write %s\n", file.c_str());
      }
      if (!a.file.empty()) {
        std::string error;
        if (!capture_.start(m, a.file, capture_scale_, a.at, error))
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
    case Action::FrameDump: {
      Frame f;
      if (frame_source_)
        ok = frame_source_(f);
      else
        render_frame(m, f);
      // Each pixel becomes three bytes, red first: 0x102030 is written as 10 20 30 in hex.
      std::vector<uint8_t> rgb;
      rgb.reserve(f.pixels.size() * 3);
      for (const uint32_t p : f.pixels)
        rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
      ok = ok && write_bytes(a.file, rgb.data(), rgb.size());
      break;
    }
    case Action::Quit:  // the machine takes the first
      // Later quits are neither passed on nor recorded.
      if (m.quit_pending) break;
      m.request_quit(a.a);
      rec.line(a.a ? "quit " + std::to_string(a.a) : "quit");
      break;
  }
  if (!ok) std::fprintf(stderr, "headless: cannot write %s\n", a.file.c_str());
}

void HeadlessHost::speaker(unsigned hz) {
  // A full log loses its older half at once, so entries are moved down only now and then, not on
  // every call.
  if (speaker_log_.size() >= kSpeakerLogMax)
    speaker_log_.erase(speaker_log_.begin(), speaker_log_.begin() + kSpeakerLogMax / 2);
  speaker_log_.push_back({now_micros(), hz});
}

// The capture and the record are closed before the early return, since they must be finished even
// when no state file is wanted. The recorder is asked for its failure after end, so that one from
// the last write is reported too.
void HeadlessHost::finish(int status) {
  if (capture_.running() && !capture_.stop(now_))
    std::fprintf(stderr, "headless: cannot write %s\n", capture_.path().c_str());
  recorder_.end(now_, machine().services, status);
  if (const std::string failure = recorder_.take_failure(); !failure.empty())
    std::fprintf(stderr, "headless: %s\n", failure.c_str());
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
  if (!write_bytes(state_file_, text.data(), text.size()))
    std::fprintf(stderr, "headless: cannot write %s\n", state_file_.c_str());
}

// Reads and checks the whole script first, so a bad one is refused before the record file is
// opened. A script error reads "FILE: line N: reason".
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
  if (!o.record.empty() && !h->recorder().open(o.record, "headless", o.program_args, error))
    return nullptr;
  return h;
}

}  // namespace pc
