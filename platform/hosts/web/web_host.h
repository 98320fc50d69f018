// Web host: a canvas, the page's keys, pointer and Web Audio.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/hosts/host.h"
#include "platform/hosts/view.h"
#include "platform/machine/render.h"
#include "platform/machine/scan_codes.h"

namespace pc {

class HeadlessHost;

class WebHost final : public Host {
 public:
  // With a script, time and input come from it and nothing is paced.
  explicit WebHost(std::unique_ptr<HeadlessHost> script);
  ~WebHost() override;

  MachineTime now() override;
  void wait_until(MachineTime t) override;
  void charge(MachineTime work) override;
  void idle(uint32_t streak) override;
  void poll() override;
  void speaker(unsigned hz) override;
  void finish(int status) override;

  // Presents the frame, then reads the canvas back.
  bool read_canvas(Frame& out);

 private:
  void present();
  void present_if_due();
  MachineTime present_due() const;
  MachineTime next_frame() const;
  // Page time since machine time 0.
  RealTime page_time() const;
  void advance_to_page();
  void pace();
  void yield_now_and_then();

  std::unique_ptr<HeadlessHost> script_;
  MachineTime now_{};
  double next_present_ms_ = 0;  // in the page's time
  double start_ms_ = 0;         // page time of machine time 0
  double last_yield_ms_ = 0;    // page time of the page's last turn
  Frame frame_;
  std::vector<uint8_t> rgba_;  // the canvas's bytes
  int shown_w_ = 0, shown_h_ = 0;
  bool tone_ = false;
};

// The running web host, or null.
WebHost* web_host();

// The frame as canvas bytes: R, G, B and an opaque alpha.
void frame_rgba(const Frame& f, std::vector<uint8_t>& out);

// A key for the program, from the page's handlers.
void web_queue_key(PcKey k);

}  // namespace pc
