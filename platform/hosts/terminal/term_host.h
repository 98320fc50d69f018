// Terminal host: the text screen on a character terminal in raw mode, keys
// decoded from what the terminal sends, machine time paced to real time.
#pragma once

#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/hosts/host.h"
#include "platform/hosts/live_clock.h"
#include "platform/hosts/recorder.h"
#include "platform/hosts/terminal/term_info.h"
#include "platform/hosts/terminal/term_keys.h"
#include "platform/hosts/terminal/term_screen.h"

namespace pc {

class TerminalHost final : public Host {
 public:
  static constexpr int kMinCols = 80, kMinRows = 25;

  TerminalHost(int in_fd, int out_fd, const TermInfo& info);
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  // Raw mode, the alternate screen and the signal handlers; false with a
  // reason when `in_fd` is not a terminal.
  bool start(std::string& error);
  // Gives the terminal back as it was found; later calls do nothing.
  void stop();

  MachineTime now() override { return clock_.now(); }
  void wait_until(MachineTime t) override;
  void charge(MachineTime work) override;
  void idle(uint32_t streak) override;
  void poll() override;
  void speaker(unsigned) override {}
  void finish(int status) override;

  Recorder& recorder() { return recorder_; }

  // Brings the terminal up to date now, whatever the frame rate.
  void present();

 private:
  enum class Shown { Screen, TooSmall, Graphics };

  void handle_signals();
  void read_input();
  void take_keys();
  void query_size();
  RealTime real_time() const;
  void sleep_until(RealTime t, bool wake_on_input);
  void screenshot(uint64_t service);  // stamped with service point `service`
  // The window title says `text` for a while, or the bell rings once.
  void title_note(const std::string& text);
  void end_title_note();
  void write_out(const std::string& bytes);

  int in_, out_;
  TermInfo info_;
  TermScreen screen_;
  KeyDecoder keys_;
  std::vector<PcKey> decoded_;
  TermFrame frame_;
  std::string buffer_;
  struct termios saved_ {};
  bool active_ = false;
  bool input_open_ = true;
  Shown shown_ = Shown::Screen;
  int cols_ = kMinCols, rows_ = kMinRows;
  std::chrono::steady_clock::time_point start_;  // power-on
  FramePacer pacer_;
  RealTime held_since_{};
  LiveClock clock_;
  Inbox inbox_;
  Recorder recorder_;
  bool shot_due_ = false;
  int shot_number_ = 0;
  RealTime title_note_until_{};  // 0: none shown
};

}  // namespace pc
