// A run written down as a headless script (--record=FILE), and the queue
// through which the hosts that run in real time hand input to the machine.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/scan_codes.h"

namespace pc {

// Machine time as the script writes it: milliseconds with the nanoseconds
// as six decimals ("1523.004100"); trailing zeros are left out.
std::string script_ms(MachineTime t);

class Recorder {
 public:
  Recorder() = default;
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder();

  // Starts FILE (replacing it) with a heading that says how to replay it,
  // with the program's arguments `args`.
  bool open(const std::string& path, const std::string& host, const std::vector<std::string>& args,
            std::string& error);
  bool on() const { return file_ != nullptr; }

  // The machine time and service point of the lines that follow.
  void stamp(MachineTime at, uint64_t service);
  void key(uint8_t ascii, uint8_t scan);
  void extended(uint8_t scan);
  void move(int16_t x, int16_t y);
  void button(int button, bool down);
  void catch_up(MachineTime jump);
  // Any other command: "shot FILE", "capture stop", "quit".
  void line(const std::string& text);
  // The program has ended at `at`, in service point `service`: the script
  // runs on a moment past it, so that the replay ends the same way. An end
  // by a signal is written as a quit with its status.
  void end(MachineTime at, uint64_t service, int status);
  // Why the recording could not be written on, once, the first time a write
  // failed (a full disk); empty otherwise. Nothing more is written then.
  std::string take_failure();

 private:
  void put(const std::string& text);
  void failed();

  FILE* file_ = nullptr;
  std::string path_;
  std::string failure_;
  bool broken_ = false;
  MachineTime at_{};
  uint64_t service_ = 0;
  bool stamped_ = true;  // the stamp of the coming lines is written
};

// Input of a host, queued as it comes and handed to the machine at the next
// service point, where the recording notes it.
//
// A button changes at most once a service point, and its release reaches
// the machine no sooner in machine time than the button was held by the
// host's clock (`host_time`, any origin): a press and release that came in
// one batch are still seen down by a program that polls. What follows a
// change that must wait, waits behind it.
class Inbox {
 public:
  static constexpr MachineTime kNever = MachineTime::max();

  // `machine_clock`: the host's clock is machine time (a script's), so a
  // release is due at its own time, however late its press went in.
  explicit Inbox(bool machine_clock = false) : machine_clock_(machine_clock) {}

  void key(uint8_t ascii, uint8_t scan) { items_.push_back({Item::Key, ascii, scan, 0, 0, {}}); }
  void extended(uint8_t scan) { items_.push_back({Item::Extended, 0, scan, 0, 0, {}}); }
  void press(PcKey k) { k.extended() ? extended(k.scan) : key(k.ascii, k.scan); }
  void move(int16_t x, int16_t y) { items_.push_back({Item::Move, 0, 0, x, y, {}}); }
  void button(int b, bool down, RealTime host_time) {
    items_.push_back({down ? Item::Down : Item::Up, uint8_t(b), 0, 0, 0, host_time});
  }
  void quit(int status = 0) { items_.push_back({Item::Quit, uint8_t(status), 0, 0, 0, {}}); }
  bool empty() const { return items_.empty(); }

  // The machine time from which the next deliver hands something over (at a
  // new service point); kNever when nothing waits.
  MachineTime due_at() const;
  // Whether input waits to be handed over at machine time `now`.
  bool due(MachineTime now) const { return due_at() <= now; }
  // A wait for machine time `t`, ended sooner, on the microsecond, for a
  // release that waits.
  MachineTime wait_until(MachineTime t) const {
    const MachineTime d = due_at();
    return d == kNever ? t : std::min(t, MachineTime(std::chrono::ceil<MachineMicros>(d)));
  }

  // Into the machine at machine time `now`, and into the recording.
  void deliver(Machine& m, MachineTime now, Recorder& rec);

 private:
  struct Item {
    enum Kind : uint8_t { Key, Extended, Move, Down, Up, Quit } kind;
    uint8_t a, b;
    int16_t x, y;
    RealTime host_time;
  };
  // The last change handed over, per button.
  struct Change {
    bool down = false;
    RealTime host_time{};
    MachineTime machine_time{};
    uint64_t service = UINT64_MAX;  // none
  };
  // The machine time from which the button change `i` may go.
  MachineTime change_at(const Item& i) const;

  std::vector<Item> items_;
  Change changes_[3];
  bool machine_clock_;
};

}  // namespace pc
