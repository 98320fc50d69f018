// The virtual PC on a headless host, for as long as the object lives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"

namespace support {

class ScopedMachine {
 public:
  ScopedMachine() = default;
  explicit ScopedMachine(const std::string& script) { start(script); }
  ~ScopedMachine() { stop(); }
  ScopedMachine(const ScopedMachine&) = delete;
  ScopedMachine& operator=(const ScopedMachine&) = delete;

  // A machine as at power-on, driven by the script; a script that does not parse fails the
  // test and leaves no machine.
  void start(const std::string& script) {
    stop();
    std::string error;
    host_ = pc::HeadlessHost::from_script(script, error);
    ASSERT_TRUE(host_) << error;
    pc::reset_machine(host_.get());
  }
  // The machine lets go of the host, which goes.
  void stop() {
    if (host_ && pc::machine().host == host_.get()) pc::machine().host = nullptr;
    host_.reset();
  }

  explicit operator bool() const { return host_ != nullptr; }
  pc::HeadlessHost& host() const { return *host_; }
  pc::Machine& machine() const { return pc::machine(); }

 private:
  std::unique_ptr<pc::HeadlessHost> host_;
};

}  // namespace support
