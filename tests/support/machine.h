// The virtual PC on a headless host, for as long as the object lives, and its temporary
// folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/pc.h"
#include "tests/support/temp_folder.h"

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
  void start(const std::string& script) { ASSERT_TRUE(try_start(script)) << error_; }
  // The same, where a script that does not parse is no failure: false, with the reason.
  bool try_start(const std::string& script) {
    stop();
    host_ = pc::HeadlessHost::from_script(script, error_);
    if (!host_) return false;
    pc::reset_machine(host_.get());
    return true;
  }
  const std::string& error() const { return error_; }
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
  std::string error_;
};

// What is in the folder behind pc::temp_path, where the programs keep the screens they save.
inline std::vector<std::string> platform_temp_files() {
  return file_names(std::filesystem::path(pc::temp_path("x")).parent_path());
}

}  // namespace support
