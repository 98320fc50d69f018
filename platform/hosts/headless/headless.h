// Headless host: a virtual clock and a script of input and dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/gif_capture.h"
#include "platform/hosts/host.h"
#include "platform/hosts/live_clock.h"
#include "platform/hosts/recorder.h"
#include "platform/machine/render.h"

namespace pc {

class HeadlessHost : public Host {
 public:
  // Parses a script; on a bad line returns null with "line N: ..." in error.
  static std::unique_ptr<HeadlessHost> from_script(const std::string& text, std::string& error);

  MachineTime now() override { return now_; }
  void wait_until(MachineTime t) override;
  void wait_input_until(MachineTime t) override;
  void charge(MachineTime work) override { now_ += work; }
  void idle(uint32_t) override { now_ += kIdleStep; }
  void poll() override;
  void speaker(unsigned hz) override;
  void finish(int status) override;

  // The latest speaker changes as (machine time in us, hz), for tests. Past
  // kSpeakerLogMax entries the older half is dropped.
  static constexpr size_t kSpeakerLogMax = 1 << 16;
  const std::vector<std::pair<uint64_t, unsigned>>& speaker_log() const { return speaker_log_; }
  void set_state_file(std::string path) { state_file_ = std::move(path); }
  // Where `frame` takes the presented screen from; by default the machine's
  // own rendering.
  void set_frame_source(std::function<bool(Frame&)> f) { frame_source_ = std::move(f); }
  Recorder& recorder() { return recorder_; }
  void set_capture_scale(int n) { capture_scale_ = n; }
  // Time of the script's end; past it the program is stopped with 124.
  MachineTime end() const { return end_; }

  struct Action {
    enum Kind {
      Key,
      Extended,
      Move,
      Down,
      Up,
      Shot,
      Dump,
      Text,
      Palette,
      FrameDump,
      Quit,
      CatchUp,
      Capture
    } kind;
    MachineTime at;
    int a = 0, b = 0;
    std::string file;
    uint64_t service = 0;  // not before the machine's service point of this number
    MachineTime catch_up{};
  };

 private:
  MachineTime next_event() const;
  // Machine time in the microseconds the speaker log counts.
  uint64_t now_micros() const { return std::chrono::duration_cast<MachineMicros>(now_).count(); }
  // Carries out `a`; the recording stamps it with service point `service`.
  void run(const Action& a, uint64_t service);

  MachineTime now_{};
  MachineTime end_{};
  std::vector<Action> actions_;
  size_t next_ = 0;
  std::vector<std::pair<uint64_t, unsigned>> speaker_log_;
  std::string state_file_;
  std::function<bool(Frame&)> frame_source_;
  Recorder recorder_;
  Inbox input_{true};
  GifCapture capture_;
  int capture_scale_ = 1;
};

}  // namespace pc
