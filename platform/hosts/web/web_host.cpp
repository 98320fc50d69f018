// Web host: the program runs in a page. Machine time is virtual and paced to
// the page's clock; every wait sleeps through Asyncify, so a blocking getch
// or delay hands the page back to the browser until it is due.
#include "platform/hosts/web/web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/hosts/factories.h"
#include "platform/hosts/headless/headless.h"
#include "platform/hosts/recorder.h"
#include "platform/hosts/view.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"

namespace pc {

namespace {

// clang-format off
EM_JS(void, page_present, (const uint8_t* rgba, int w, int h, int x, int y, int aw, int ah), {
  Module.pcPresent(HEAPU8.subarray(rgba, rgba + w * h * 4), w, h, x, y, aw, ah);
});
EM_JS(void, page_speaker, (int hz), { Module.pcSpeaker(hz); });
EM_JS(void, page_finished, (int status), { Module.pcFinished(status); });
EM_JS(void, page_read_canvas, (uint8_t* rgba, int w, int h), {
  HEAPU8.set(Module.pcReadCanvas(w, h), rgba);
});
EM_JS(void, page_text, (const char* utf8), { Module.pcText(UTF8ToString(utf8)); });
// Sleeps up to `ms`; the page's input handlers wake it at once (Module.pcWake).
EM_JS(void, page_sleep, (double ms), {
  Asyncify.handleSleep((wake) => {
    let woken = false;
    const done = () => {
      if (woken) return;
      woken = true;
      clearTimeout(timer);
      Module.pcWake = null;
      wake();
    };
    const timer = setTimeout(done, ms);
    Module.pcWake = () => queueMicrotask(done);
  });
});
// clang-format on

// 60 presents a second of the page's time at the most.
constexpr double kPresentEveryMs = 1000.0 / 60;
// Machine time that may fall behind the page before it is let go.
constexpr MachineTime kMaxLag = std::chrono::milliseconds(100);
// A scripted run lets the page draw at most this often, in page time.
constexpr double kScriptYieldMs = 50;

// A time in the milliseconds the page counts in.
double in_ms(MachineTime t) {
  return double(t.count()) / 1e6;
}
// The page gets a turn at least this often, in page time.
constexpr double kYieldMs = 16;

// The page's input, which its handlers queue while the program sleeps.
Inbox& inbox() {
  static Inbox q;
  return q;
}

// The page records nothing.
Recorder& no_recording() {
  static Recorder r;
  return r;
}

}  // namespace

void frame_rgba(const Frame& f, std::vector<uint8_t>& out) {
  out.resize(f.pixels.size() * 4);
  for (size_t i = 0; i < f.pixels.size(); ++i) {
    const uint32_t p = f.pixels[i];
    out[i * 4] = uint8_t(p >> 16);
    out[i * 4 + 1] = uint8_t(p >> 8);
    out[i * 4 + 2] = uint8_t(p);
    out[i * 4 + 3] = 255;
  }
}

void web_queue_key(PcKey k) {
  inbox().press(k);
}

WebHost::WebHost(std::unique_ptr<HeadlessHost> script) : script_(std::move(script)) {
  if (script_) script_->set_frame_source([this](Frame& f) { return read_canvas(f); });
  start_ms_ = emscripten_get_now();
  last_yield_ms_ = start_ms_;
}

WebHost::~WebHost() = default;

MachineTime WebHost::now() {
  return script_ ? script_->now() : now_;
}

void WebHost::wait_until(MachineTime t) {
  if (script_) {
    script_->wait_until(t);
    yield_now_and_then();
    return;
  }
  // Sleeps until the target; input cuts the sleep short. A wait that ends
  // before the next frame takes no page time: machine time runs on to it.
  const MachineTime target = inbox().wait_until(t);
  for (;;) {
    const RealTime page = page_time();
    if (page >= target || inbox().due(now_)) {
      now_ = std::max(now_, std::min(target, page));
      return;
    }
    present_if_due();
    if (target < next_frame()) {
      now_ = std::max(now_, target);
      return;
    }
    page_sleep(in_ms(std::min<MachineTime>(target, std::max(present_due(), page)) - page));
    last_yield_ms_ = emscripten_get_now();
    advance_to_page();
  }
}

void WebHost::charge(MachineTime work) {
  if (script_) {
    script_->charge(work);
    return;
  }
  now_ += work;
  pace();
}

void WebHost::idle(uint32_t streak) {
  if (script_) {
    script_->idle(streak);
    return;
  }
  now_ += kIdleStep;
  pace();
}

void WebHost::poll() {
  Machine& m = machine();
  if (script_) {
    script_->poll();
  } else {
    inbox().deliver(m, now_, no_recording());
  }
  present_if_due();
}

// By the page's clock: a scripted run's machine time runs far ahead of it, and the page
// shows no more frames than it draws.
void WebHost::present_if_due() {
  if (const double ms = emscripten_get_now(); ms >= next_present_ms_) {
    next_present_ms_ = ms + kPresentEveryMs;
    present();
  }
}

// The machine time of the next present.
MachineTime WebHost::present_due() const {
  const double ms = next_present_ms_ - start_ms_;
  return ms <= 0 ? MachineTime{} : MachineTime(uint64_t(ms * 1e6));
}

// Machine time may run past the page's until the next frame, so that the page sleeps about
// once a frame; not while a tone sounds.
MachineTime WebHost::next_frame() const {
  return tone_ ? MachineTime{} : present_due();
}

void WebHost::speaker(unsigned hz) {
  if (script_) {
    script_->speaker(hz);
  } else if (hz && !tone_) {
    // A tone starts when machine time says, not up to a frame early.
    const RealTime page = page_time();
    if (now_ > page) page_sleep(in_ms(now_ - page));
  }
  tone_ = hz != 0;
  page_speaker(int(hz));
}

void WebHost::finish(int status) {
  present();
  if (script_) script_->finish(status);
  page_finished(status);
}

// Only what changed goes to the canvas: in graphics the changed areas, from
// the palette indices; in text mode the whole screen.
void WebHost::present() {
  Machine& m = machine();
  if (!m.take_damage()) return;
  if (!m.video.graphics()) {
    page_text(text_lines(m).c_str());
    render_frame(m, frame_);
    frame_rgba(frame_, rgba_);
    page_present(rgba_.data(), frame_.width, frame_.height, 0, 0, frame_.width, frame_.height);
    shown_w_ = frame_.width;
    shown_h_ = frame_.height;
    return;
  }
  const int w = m.video.width, h = m.video.height;
  std::array<uint32_t, 256> lut = dac_colours(m.dac);
  for (uint32_t& c : lut)  // canvas bytes R, G, B, A as a little-endian word
    c = 0xFF000000u | (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  rgba_.resize(size_t(w) * h * 4);
  const bool resized = w != shown_w_ || h != shown_h_;
  if (resized) page_text("");  // no text screen
  const std::vector<ViewRect> whole{{0, 0, w, h}};
  const ViewRect all{0, 0, w, h};
  for (const ViewRect& a : resized ? whole : m.damage.areas()) {
    draw_indexed(m.damage.indices(), w, lut, all, a, reinterpret_cast<uint32_t*>(rgba_.data()), w);
    page_present(rgba_.data(), w, h, a.x, a.y, a.w, a.h);
  }
  shown_w_ = w;
  shown_h_ = h;
}

bool WebHost::read_canvas(Frame& out) {
  present();
  if (shown_w_ <= 0) return false;
  std::vector<uint8_t> rgba(size_t(shown_w_) * shown_h_ * 4);
  page_read_canvas(rgba.data(), shown_w_, shown_h_);
  out.width = shown_w_;
  out.height = shown_h_;
  out.pixels.resize(rgba.size() / 4);
  for (size_t i = 0; i < out.pixels.size(); ++i)
    out.pixels[i] = uint32_t(rgba[i * 4]) << 16 | uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
  return true;
}

RealTime WebHost::page_time() const {
  const double ms = emscripten_get_now() - start_ms_;
  return RealTime(ms > 0 ? uint64_t(ms * 1e6) : 0);
}

// Machine time that fell far behind the page (a stalled tab) is let go.
void WebHost::advance_to_page() {
  const RealTime page = page_time();
  if (page > now_ + kMaxLag) start_ms_ += in_ms(page - now_ - kMaxLag);
}

// Sleeps once machine time is past the page's and its next frame, input
// cutting the sleep short, and gives the page a turn at least every kYieldMs.
void WebHost::pace() {
  const double now = emscripten_get_now();
  const double lead = start_ms_ + in_ms(now_) - now;
  if (lead >= 1 && now_ >= next_frame()) {
    page_sleep(lead);
  } else if (now - last_yield_ms_ >= kYieldMs) {
    emscripten_sleep(0);
  } else {
    return;
  }
  last_yield_ms_ = emscripten_get_now();
  advance_to_page();
}

// A scripted run is not paced; it only lets the page draw now and then.
void WebHost::yield_now_and_then() {
  const double now = emscripten_get_now();
  if (now - last_yield_ms_ < kScriptYieldMs) return;
  emscripten_sleep(0);
  last_yield_ms_ = emscripten_get_now();
}

WebHost* web_host() {
  return dynamic_cast<WebHost*>(machine().host);
}

std::unique_ptr<Host> make_web_host(const HostOptions& o, std::string& error) {
  if (o.script.empty()) return std::make_unique<WebHost>(nullptr);
  std::unique_ptr<Host> headless = make_headless_host(o, error);
  if (!headless) return nullptr;
  return std::make_unique<WebHost>(
      std::unique_ptr<HeadlessHost>(static_cast<HeadlessHost*>(headless.release())));
}

}  // namespace pc

// Input from the page's event handlers, which run while the program sleeps.
extern "C" {

EMSCRIPTEN_KEEPALIVE void web_mouse(int x, int y) {
  pc::inbox().move(int16_t(x), int16_t(y));
}

// `at_ms`: the event's timeStamp.
EMSCRIPTEN_KEEPALIVE void web_button(int button, int down, double at_ms) {
  pc::inbox().button(button, down != 0, pc::RealTime(at_ms > 0 ? uint64_t(at_ms * 1e6) : 0));
}

// 1 while the program has work a closed page would lose.
EMSCRIPTEN_KEEPALIVE int web_unsaved() {
  const pc::UnsavedWork& w = pc::machine().unsaved_work;
  return w.unsaved && w.unsaved() ? 1 : 0;
}

// The page is hidden, perhaps for good: the program keeps its work.
EMSCRIPTEN_KEEPALIVE void web_keep_work() {
  const pc::UnsavedWork& w = pc::machine().unsaved_work;
  if (w.keep) w.keep();
}
}
