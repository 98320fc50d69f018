// SDL host: a window with integer scaling, speaker audio and the mouse.
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/hosts/factories.h"
#include "platform/hosts/gif_capture.h"
#include "platform/hosts/live_clock.h"
#include "platform/hosts/paste.h"
#include "platform/hosts/recorder.h"
#include "platform/hosts/sdl/sdl_keys.h"
#include "platform/hosts/sdl/square_wave.h"
#include "platform/hosts/sdl/x_connection.h"
#include "platform/hosts/selection.h"
#include "platform/hosts/view.h"
#include "platform/machine/machine.h"
#include "platform/machine/render.h"
#include "platform/process.h"

namespace pc {

namespace {

using namespace std::chrono_literals;

constexpr int kBaseWidth = 640, kBaseHeight = 480;
// Window events at service points at most this often; a wait wakes for
// them at once.
constexpr RealTime kPump = 8ms;
// On X: a pump when nothing came, at least this often. An input method's
// answers come over D-Bus, where the host does not look; they follow keys,
// so for a while after a key the host pumps every kPump.
constexpr RealTime kIdlePump = 250ms;
constexpr RealTime kTyping = 1s;
// How long a key waits for the word an input method commits before it.
constexpr RealTime kCommitWait = 100ms;
constexpr RealTime kTitleNote = 1500ms;                   // a note in the title stays this long
constexpr RealTime kLastNote = 4s;                        // and what the program said at its end
constexpr RealTime kSavedNote = 3s;                       // and one that names a file this long
constexpr RealTime kPasteNote = 3s;                       // and what a paste left out
constexpr RealTime kToneFade = 50ms;                      // a tone stopped this lately fades out
constexpr std::chrono::milliseconds kToneFadeOut = 40ms;  // for this long
// SDL waits for events at most this long at once, its timeout being an int.
constexpr std::chrono::milliseconds kLongestEventWait = 1000s;
constexpr int kAudioRate = 48000;
constexpr int16_t kVolume = 1800;  // of 32767

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Whether any sound server or card is there to try: without one the sound
// libraries only fill the terminal with complaints.
bool audio_present() {
  if (env_set("SDL_AUDIODRIVER") || env_set("PULSE_SERVER")) return true;
  std::error_code ec;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    const std::filesystem::path dir(run);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) ||
        std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  return std::filesystem::exists("/dev/snd", ec);
}

std::string program_name() {
  const std::string exe = self_exe_path();
  const std::string name = std::filesystem::path(exe).filename().string();
  return name.empty() ? "pc" : name;
}

// The size of the screen as render_frame draws it.
void screen_size(const Machine& m, int& w, int& h) {
  w = m.video.graphics() ? m.video.width : 640;
  h = m.video.graphics() ? m.video.height : 400;
}

class SdlHost final : public Host {
 public:
  ~SdlHost() override;
  bool open(const HostOptions& o, std::string& error);

  MachineTime now() override { return clock_.now(); }
  void wait_until(MachineTime t) override { wait(t); }
  void wait_input_until(MachineTime t) override { wait(t); }
  void charge(MachineTime work) override;
  void idle(uint32_t streak) override;
  void poll() override;
  void speaker(unsigned hz) override;
  void finish(int status) override;

 private:
  // Real time since power-on; the host's own timing runs on it.
  RealTime real_time() const {
    return std::chrono::duration_cast<RealTime>(std::chrono::steady_clock::now() - start_);
  }
  void wait(MachineTime t);
  RealTime next_frame(RealTime real) const;
  void sleep(RealTime span);
  bool wait_events(RealTime timeout);
  RealTime pump_every(RealTime now) const { return !x_ || now < typing_until_ ? kPump : kIdlePump; }
  bool pump_due(RealTime now);
  bool pump();
  bool handle(const SDL_Event& e);
  bool hold(const SDL_Event& e);
  bool release_held();
  void mouse_at(int x, int y);
  void paste(bool primary);
  void copy_screen();
  void present_if_due(RealTime now);
  void present(bool whole_window);
  void fit_window();
  // A Ctrl+F5 or Ctrl+F7 that came, carried out; the recording stamps it
  // with service point `service`.
  void looks(uint64_t service);
  void screenshot(uint64_t service);
  void toggle_capture(uint64_t service);
  void report_recording();
  void cue_missing();
  void title_note(const std::string& note, RealTime shown = kTitleNote);
  void end_title_note(RealTime now);
  std::string resting_title() const;
  void toggle_fullscreen();
  void open_audio();
  static void audio_callback(void* self, Uint8* stream, int len);

  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  bool sdl_up_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // the window's, owned by SDL
  ViewRect shown_at_;
  std::vector<uint32_t> scaled_;  // for a window of another pixel format
  std::vector<ViewRect> whole_;   // kept, so that a present allocates nothing
  std::vector<SDL_Rect> shown_rects_;
  int scale_option_ = 0;
  int base_w_ = kBaseWidth, base_h_ = kBaseHeight;  // what the window is sized for
  std::string name_;

  KeyTranslator keys_;
  Frame frame_;
  LiveClock clock_;
  Inbox inbox_;
  PasteQueue paste_;
  TextMouse text_mouse_;
  uint16_t mods_ = 0;  // as of the last key event, in the order of events
  Recorder recorder_;
  GifCapture capture_;
  int capture_scale_ = 1;
  int capture_number_ = 0;
  bool shot_due_ = false, capture_due_ = false;
  XConnection x_;
  RealTime last_pump_{}, last_look_{};
  RealTime typing_until_{};
  // An input method's word is open; the key events held until it commits.
  bool composing_ = false;
  std::vector<SDL_Event> held_;
  RealTime held_until_{};
  bool pumped_ = false;
  bool x_sent_ = false;  // X woke a sleep: pump at the next service point
  bool x_gone_told_ = false;
  FramePacer pacer_;
  bool tone_ = false;
  bool maybe_damaged_ = true;  // the program has run since the last look at the screen
  bool force_present_ = false;
  int shot_number_ = 0;
  RealTime title_note_until_{};  // 0: the title is resting_title()
  SDL_Rect windowed_{};          // where the window was before full screen

  SDL_AudioDeviceID audio_ = 0;
  RealTime tone_stopped_{};
  std::unique_ptr<Speaker> speaker_;
};

SdlHost::~SdlHost() {
  if (audio_) {
    // Let a tone that has just stopped fade out rather than be cut.
    if (tone_stopped_.count() && real_time() - tone_stopped_ < kToneFade)
      SDL_Delay(uint32_t(kToneFadeOut.count()));
    SDL_CloseAudioDevice(audio_);
  }
  // With the X server gone, SDL would wait for it forever.
  if (XConnection::gone()) return;
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_up_) SDL_Quit();
}

bool SdlHost::open(const HostOptions& o, std::string& error) {
  if (!env_set("SDL_VIDEODRIVER") && !env_set("DISPLAY") && !env_set("WAYLAND_DISPLAY")) {
    error =
        "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
        "use --host=headless";
    return false;
  }
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The platform's own handlers end the program on SIGTERM, SIGHUP and SIGINT.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The display the environment names, natively, and no other: SDL would
  // otherwise go on to drivers that show nothing.
  const bool chosen = env_set("SDL_VIDEODRIVER");
  if (!chosen)
    SDL_SetHint(SDL_HINT_VIDEODRIVER, env_set("WAYLAND_DISPLAY") ? "wayland,x11" : "x11");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::string where;
    if (!chosen)
      where = std::string(" on display ") +
              std::getenv(env_set("WAYLAND_DISPLAY") ? "WAYLAND_DISPLAY" : "DISPLAY");
    error = "cannot open a window" + where + " (" + SDL_GetError() + "); use --host=headless";
    return false;
  }
  sdl_up_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string name = driver ? driver : "";
  // X11 takes the window surface's pixels straight through shared memory;
  // copying them into a GL texture first costs more, and much more where GL
  // is drawn in software.
  if (name == "x11") SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  scale_option_ = o.scale;
  capture_scale_ = o.capture_scale;
  name_ = program_name();
  if (!o.record.empty() && !recorder_.open(o.record, "sdl", o.program_args, error)) return false;
  window_ = SDL_CreateWindow(name_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kBaseWidth, kBaseHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); use --host=headless";
    return false;
  }
  if (name == "x11") x_.open(window_);
  fit_window();
  SDL_ShowWindow(window_);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  open_audio();
  start_ = std::chrono::steady_clock::now();  // power-on, once the window is up
  return true;
}

// Sized for base_w_ x base_h_ at --scale, or the largest scale that fits
// the usable part of the display.
void SdlHost::fit_window() {
  int scale = scale_option_;
  if (scale <= 0) {
    SDL_Rect usable;
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayUsableBounds(display, &usable) == 0) {
      int top = 0, left = 0, bottom = 0, right = 0;
      SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right);
      scale = fit_scale(base_w_, base_h_, usable.w - left - right, usable.h - top - bottom);
    } else {
      scale = 1;
    }
  }
  SDL_SetWindowSize(window_, base_w_ * scale, base_h_ * scale);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  force_present_ = true;
}

void SdlHost::open_audio() {
  // No audio: run silent.
  if (!audio_present() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want{}, have{};
  want.freq = kAudioRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = audio_callback;
  want.userdata = this;
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!audio_) return;
  speaker_ = std::make_unique<Speaker>(have.freq, kVolume);
  SDL_PauseAudioDevice(audio_, 0);
}

void SdlHost::audio_callback(void* self, Uint8* stream, int len) {
  SdlHost& h = *static_cast<SdlHost*>(self);
  h.speaker_->fill(reinterpret_cast<int16_t*>(stream), len / int(sizeof(int16_t)));
}

void SdlHost::speaker(unsigned hz) {
  // A tone's length is real time: it starts in step with machine time, and
  // machine time keeps in step while it sounds.
  if (hz && !tone_) sleep(clock_.lead(real_time()));
  tone_ = hz != 0;
  if (!speaker_) return;
  if (hz == 0 && speaker_->hz() != 0) tone_stopped_ = real_time();
  speaker_->set(hz);
}

void SdlHost::charge(MachineTime work) {
  const RealTime real = real_time();
  sleep(clock_.advance(real, work, next_frame(real)));
}

// Machine time may run past real time until the next look at the screen;
// not while a tone sounds.
RealTime SdlHost::next_frame(RealTime real) const {
  if (tone_) return {};
  return std::max(pacer_.next(), real);
}

// A sleep that window events end early; they are taken at the next service
// point.
void SdlHost::sleep(RealTime span) {
  if (span.count()) x_sent_ |= wait_events(span);
}

// An empty kbhit costs machine time, as in every host; the clock sleeps
// once machine time runs past real time.
void SdlHost::idle(uint32_t) {
  charge(kIdleStep);
}

void SdlHost::poll() {
  maybe_damaged_ = true;
  const RealTime now = real_time();
  if (pump_due(now)) pump();
  Machine& m = machine();
  const MachineTime before = clock_.now();
  if (const MachineTime jump = clock_.catch_up(real_time()); jump.count()) {
    recorder_.stamp(before, m.services);
    recorder_.catch_up(jump);
  }
  text_mouse_.service(m);
  paste_.feed(m, inbox_);
  const bool waiting = keys_waiting(m);
  inbox_.deliver(m, clock_.now(), recorder_);
  pacer_.keys(now, waiting, keys_waiting(m));
  looks(m.services);
  capture_.sample(m, clock_.now());
  report_recording();
  present_if_due(now);
  end_title_note(now);
}

void SdlHost::finish(int status) {
  if (capture_.running()) toggle_capture(machine().services);
  recorder_.end(clock_.now(), machine().services, status);
  report_recording();
  // What the program leaves to say would reach no terminal: the title says it, and the
  // window stays that long or until it is closed again. A signal ends the program at once.
  if (user_notes().empty() || isatty(2) || quit_signal() || XConnection::gone()) return;
  std::string text;
  for (const std::string& n : user_notes()) text += (text.empty() ? "" : "; ") + n;
  title_note(text, kLastNote);
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e;
  while (real_time() < title_note_until_ && !quit_signal())
    if (SDL_WaitEventTimeout(&e, 100) &&
        (e.type == SDL_QUIT ||
         (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)))
      break;
}

// A recording that can no longer be written is said once, on standard
// error and in the title.
void SdlHost::report_recording() {
  const std::string failure = recorder_.take_failure();
  if (failure.empty()) return;
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), failure.c_str());
  if (!XConnection::gone()) title_note(failure, kSavedNote);
}

// Sleeps until machine time `t` is due, handling window events meanwhile;
// returns early once there is input for the machine or a Ctrl+F5 or Ctrl+F7
// to carry out. A frame due during the wait wakes the host, and the wait
// may then end at once, machine time running on to the next frame.
void SdlHost::wait(MachineTime t) {
  t = inbox_.wait_until(t);
  if (clock_.skip_wait(t, next_frame(real_time()))) return;
  for (;;) {
    const RealTime now = real_time();
    // A screenshot or capture is not input: taken at once, the screen
    // being as it was when the wait began, and as the next service point
    // finds it.
    if (shot_due_ || capture_due_) looks(machine().services + 1);
    if (now >= t || inbox_.due(clock_.now()) || paste_.ready(machine(), inbox_)) {
      clock_.waited(real_time(), t);
      return;
    }
    present_if_due(now);
    // Once the frame is out, machine time may run on to the next.
    if (clock_.skip_wait(t, next_frame(real_time()))) return;
    end_title_note(now);
    RealTime until = t;
    if (title_note_until_.count()) until = std::min(until, std::max(now, title_note_until_));
    if (maybe_damaged_ || force_present_) until = std::min(until, std::max(now, pacer_.next()));
    until = std::min(until, last_pump_ + pump_every(now));
    if (until <= now || wait_events(until - now)) {
      pump();
      continue;
    }
    if (real_time() - last_pump_ >= pump_every(now)) pump();
  }
}

// Whether to pump window events at a service point: on X when a sleep on
// the connection ended with something, or when it has something after
// kPump without one, and every pump_every(); elsewhere every kPump.
bool SdlHost::pump_due(RealTime now) {
  if (!pumped_ || x_sent_ || now - last_pump_ >= pump_every(now)) return true;
  if (!x_ || now - last_look_ < kPump) return false;
  last_look_ = now;
  return x_.wait({});
}

// Sleeps up to `timeout`, or until a window event comes; true when one has.
bool SdlHost::wait_events(RealTime timeout) {
  if (x_) {
    const bool sent = x_.wait(timeout);
    last_look_ = real_time();
    return sent;
  }
  SDL_Event e;
  if (timeout < 1ms) {
    std::this_thread::sleep_for(timeout);
    return SDL_PeepEvents(&e, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
  }
  const auto ms =
      std::min(std::chrono::duration_cast<std::chrono::milliseconds>(timeout), kLongestEventWait);
  return SDL_WaitEventTimeout(nullptr, int(ms.count())) != 0;
}

bool SdlHost::pump() {
  bool input = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) input |= handle(e);
  last_pump_ = last_look_ = real_time();
  if (!held_.empty() && last_pump_ >= held_until_) {
    composing_ = false;  // it committed nothing
    input |= release_held();
  }
  pumped_ = true;
  x_sent_ = false;
  // The program ends through its clean-up, as on a hang-up.
  if (XConnection::gone() && !x_gone_told_) {
    x_gone_told_ = true;
    std::fprintf(stderr, "%s: the X server has gone away\n", name_.c_str());
    inbox_.quit(1);
    input = true;
  }
  return input;
}

// A key that an input method passes on while a word of it is open (Enter,
// Tab, an arrow) makes it commit the word, but SDL on IBus queues the key
// before the word: the key waits for it, and the key events after it too.
bool SdlHost::hold(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) return false;
  if (held_.empty()) {
    // Shift for a capital leaves the word open.
    const SDL_Scancode sc = e.key.keysym.scancode;
    const bool modifier = sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI;
    if (!composing_ || e.type == SDL_KEYUP || modifier) return false;
    held_until_ = real_time() + kCommitWait;
    typing_until_ = real_time() + kTyping;
  }
  held_.push_back(e);
  return true;
}

bool SdlHost::release_held() {
  std::vector<SDL_Event> held;
  held.swap(held_);
  bool input = false;
  for (const SDL_Event& e : held) input |= handle(e);
  return input;
}

// Queues the input of one event for the machine; true when there was some.
bool SdlHost::handle(const SDL_Event& e) {
  if (hold(e)) return false;
  switch (e.type) {
    case SDL_QUIT:
      inbox_.quit();
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          inbox_.quit();
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          force_present_ = true;
          return false;
        default:
          return false;
      }
    case SDL_KEYDOWN: {
      typing_until_ = real_time() + kTyping;
      const SDL_Keysym& k = e.key.keysym;
      mods_ = k.mod;
      const PcKey key = keys_.key_down(k.sym, k.scancode, k.mod);
      if (!key.none()) {
        inbox_.press(key);
        return true;
      }
      if (e.key.repeat) return false;
      switch (window_key(k.scancode, k.mod)) {
        // Taken at the next service point, where a recording can place them.
        case WindowKey::Screenshot:
          shot_due_ = true;
          break;
        case WindowKey::Capture:
          capture_due_ = true;
          break;
        case WindowKey::Fullscreen:
          toggle_fullscreen();
          break;
        case WindowKey::Paste:
          paste(false);
          break;
        case WindowKey::Copy:
          copy_screen();
          break;
        case WindowKey::None:
          break;
      }
      return false;
    }
    case SDL_KEYUP:
      mods_ = e.key.keysym.mod;
      keys_.key_up();
      return false;
    case SDL_TEXTINPUT: {
      size_t missing = 0;
      const std::vector<PcKey> typed = keys_.text(e.text.text, &missing);
      if (missing) cue_missing();
      for (const PcKey& k : typed) inbox_.press(k);
      composing_ = false;
      return release_held() || !typed.empty();
    }
    case SDL_TEXTEDITING:
      // The word an input method is making; the program sees it once committed.
      typing_until_ = real_time() + kTyping;
      composing_ = e.edit.text[0] != '\0';
      return !composing_ && release_held();
    case SDL_MOUSEMOTION:
      mouse_at(e.motion.x, e.motion.y);
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                         : e.button.button == SDL_BUTTON_RIGHT  ? 1
                         : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                : -1;
      if (button < 0) return false;
      mouse_at(e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      std::string copied;
      switch (
          text_mouse_.button(machine(), button, down, e.button.clicks, mods_ & KMOD_CTRL, copied)) {
        case TextMouse::Use::Program:
          inbox_.button(button, down, std::chrono::milliseconds(e.button.timestamp));
          break;
        case TextMouse::Use::Paste:
          paste(true);
          break;
        case TextMouse::Use::Copy:
          SDL_SetClipboardText(copied.c_str());
#if SDL_VERSION_ATLEAST(2, 26, 0)
          SDL_SetPrimarySelectionText(copied.c_str());
#endif
          break;
        case TextMouse::Use::Host:
          break;
      }
      return true;
    }
    default:
      return false;
  }
}

// A window point to a screen pixel.
void SdlHost::mouse_at(int x, int y) {
  int win_w = 0, win_h = 0, w = 0, h = 0;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  screen_size(machine(), w, h);
  const ViewRect r = place_screen(w, h, win_w, win_h);
  int sx = 0, sy = 0;
  screen_point(r, w, h, x, y, sx, sy);
  inbox_.move(int16_t(sx), int16_t(sy));
  text_mouse_.move(machine(), sx, sy);
}

// Shift+Insert, Ctrl+Shift+V, a middle click: the clipboard, or the primary
// selection where SDL has one, typed.
void SdlHost::paste(bool primary) {
  char* raw = nullptr;
#if SDL_VERSION_ATLEAST(2, 26, 0)
  if (primary) raw = SDL_GetPrimarySelectionText();
#endif
  if (!raw) raw = SDL_GetClipboardText();
  const std::string text = raw ? raw : "";
  SDL_free(raw);
  if (text.empty()) {
    title_note("nothing to paste");
    return;
  }
  const PasteKeys p = paste_keys(text);
  paste_.add(p.keys);
  if (const std::string note = paste_note(p); !note.empty()) title_note(note, kPasteNote);
}

// Ctrl+Shift+C: the text screen to the clipboard; graphics have no text.
void SdlHost::copy_screen() {
  if (machine().video.graphics()) {
    title_note("a graphics screen has no text to copy");
    return;
  }
  SDL_SetClipboardText(screen_text(machine()).c_str());
  title_note("the screen's text is on the clipboard");
}

// Looks at the screen when a frame is due, and presents what changed.
void SdlHost::present_if_due(RealTime now) {
  force_present_ |= text_mouse_.take_changed();  // the selection is drawn over the screen
  if (!force_present_ && (!maybe_damaged_ || !pacer_.due(now))) return;
  maybe_damaged_ = false;
  const bool changed = machine().take_damage();
  if (changed || force_present_) present(force_present_);
  pacer_.looked(now, changed || force_present_);
  force_present_ = false;
}

// Draws the changed parts of the screen into the window surface, scaled
// and centred, with black bars around it after the window changed. At a
// whole scale graphics go from the palette indices straight to the window.
void SdlHost::present(bool whole_window) {
  const Machine& m = machine();
  int w = 0, h = 0;
  screen_size(m, w, h);
  if (w <= 0 || h <= 0) return;
  if (w > base_w_ || h > base_h_) {
    base_w_ = std::max(base_w_, w);
    base_h_ = std::max(base_h_, h);
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN)) fit_window();
  }
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) return;
  whole_window |= s != surface_;
  surface_ = s;
  const int out_w = s->w, out_h = s->h;
  const uint32_t format = s->format->format;
  const ViewRect r = place_screen(w, h, out_w, out_h);
  if (r.w <= 0 || r.h <= 0) return;
  whole_window |= !(r == shown_at_);
  shown_at_ = r;
  const bool rgb = format == SDL_PIXELFORMAT_RGB888;
  const int k = r.w / w;
  const bool indexed = rgb && m.video.graphics() && r.w == w * k && r.h == h * k;
  if (!indexed) render_frame(m, frame_);
  text_mouse_.draw(m, frame_);
  if (whole_window) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  uint32_t* pixels = static_cast<uint32_t*>(s->pixels);
  const int pitch = s->pitch / 4;
  whole_.assign(1, ViewRect{0, 0, w, h});
  const std::vector<ViewRect>& areas = whole_window ? whole_ : m.damage.areas();
  std::vector<SDL_Rect>& shown = shown_rects_;
  shown.clear();
  const std::array<uint32_t, 256> lut = indexed ? dac_colours(m.dac) : std::array<uint32_t, 256>{};
  for (const ViewRect& a : areas) {
    if (indexed) {
      draw_indexed(m.damage.indices(), w, lut, r, a, pixels, pitch);
      shown.push_back({r.x + a.x * k, r.y + a.y * k, a.w * k, a.h * k});
      continue;
    }
    const int first = a.y, last = a.y + a.h - 1;
    const ViewRect band = rows_shown(r, h, first, last);
    if (band.h <= 0) continue;
    if (rgb) {
      scale_pixels(frame_.pixels.data(), w, h, r, pixels, pitch, first, last);
    } else {
      scaled_.resize(size_t(r.w) * r.h);
      scale_pixels(frame_.pixels.data(), w, h, {0, 0, r.w, r.h}, scaled_.data(), r.w, first, last);
      uint8_t* at = static_cast<uint8_t*>(s->pixels) + size_t(band.y) * s->pitch +
                    size_t(r.x) * s->format->BytesPerPixel;
      SDL_ConvertPixels(r.w, band.h, SDL_PIXELFORMAT_RGB888,
                        scaled_.data() + size_t(band.y - r.y) * r.w, r.w * 4, s->format->format, at,
                        s->pitch);
    }
    shown.push_back({band.x, band.y, band.w, band.h});
  }
  if (whole_window) shown.assign(1, SDL_Rect{0, 0, out_w, out_h});
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (whole_window)
    SDL_UpdateWindowSurface(window_);
  else if (!shown.empty())
    SDL_UpdateWindowSurfaceRects(window_, shown.data(), int(shown.size()));
}

// Ctrl+F5: the screen as NAME-NNNN.png in the current directory, never over
// an existing file.
void SdlHost::looks(uint64_t service) {
  if (shot_due_) screenshot(service);
  if (capture_due_) toggle_capture(service);
  shot_due_ = capture_due_ = false;
}

void SdlHost::screenshot(uint64_t service) {
  const std::string path = unused_name(name_, "png", shot_number_);
  if (write_screenshot(machine(), path, capture_scale_)) {
    title_note("Saved " + path, kSavedNote);
  } else {
    std::fprintf(stderr, "%s: cannot write %s\n", name_.c_str(), path.c_str());
    title_note("Cannot write " + path, kSavedNote);
  }
  recorder_.stamp(clock_.now(), service);
  recorder_.line("shot " + path);
}

// Ctrl+F7: starts an animated capture as NAME-NNNN.gif, or ends the one
// that runs; the title says so meanwhile.
void SdlHost::toggle_capture(uint64_t service) {
  recorder_.stamp(clock_.now(), service);
  if (capture_.running()) {
    const std::string path = capture_.path();
    const bool ok = capture_.stop(clock_.now());
    recorder_.line("capture stop");
    if (!ok) std::fprintf(stderr, "%s: cannot write %s\n", name_.c_str(), path.c_str());
    title_note(ok ? "Saved " + path : "Cannot write " + path, kSavedNote);
    return;
  }
  const std::string path = unused_name(name_, "gif", capture_number_);
  std::string error;
  if (!capture_.start(machine(), path, capture_scale_, clock_.now(), error)) {
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), error.c_str());
    title_note(error, kSavedNote);
    return;
  }
  recorder_.line("capture " + path);
  title_note_until_ = {};
  SDL_SetWindowTitle(window_, resting_title().c_str());
}

// Typed text with a character TCVN3 lacks: the character is dropped, and the
// title says so for a moment.
void SdlHost::cue_missing() {
  title_note("a typed character has no TCVN3 form and was dropped");
}

// Notes are ASCII: SDL 2.26 on X11 leaves _NET_WM_NAME as it was for any other.
void SdlHost::title_note(const std::string& note, RealTime shown) {
  SDL_SetWindowTitle(window_, (name_ + " - " + note).c_str());
  title_note_until_ = std::max(real_time() + shown, RealTime(1));
}

// The title between notes: the program's name, and the capture that runs.
std::string SdlHost::resting_title() const {
  return capture_.running() ? name_ + " - recording " + capture_.path() : name_;
}

void SdlHost::end_title_note(RealTime now) {
  if (!title_note_until_.count() || now < title_note_until_) return;
  title_note_until_ = {};
  SDL_SetWindowTitle(window_, resting_title().c_str());
}

void SdlHost::toggle_fullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
  if (!full) {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  // Without a window manager nothing grants the request: SDL takes the window for the
  // display's size, so it is made that, at the display's origin.
  SDL_Rect screen;
  if (!full && x_ &&
      SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &screen) == 0)
    x_.place_unmanaged(screen);
  // Without a window manager nothing gives the window its size back.
  if (full && windowed_.w > 0) {
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  force_present_ = true;
}

}  // namespace

std::unique_ptr<Host> make_sdl_host(const HostOptions& o, std::string& error) {
  auto h = std::make_unique<SdlHost>();
  if (!h->open(o, error)) return nullptr;
  return h;
}

}  // namespace pc
