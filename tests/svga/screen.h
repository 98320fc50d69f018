// A fresh virtual PC in mode 101h for the graphics library tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"
#include "platform/run.h"
#include "svga/vbe_svga.h"

namespace svga_test {

using Pixels = std::set<std::pair<int, int>>;

inline std::vector<uint8_t>& vram() {
  return pc::machine().video.vram;
}
inline uint8_t& at(int x, int y) {
  return vram()[uint32_t(y) * 640 + uint32_t(x)];
}

// Every visible pixel that differs from `before`.
inline Pixels changed(const std::vector<uint8_t>& before) {
  Pixels p;
  for (uint32_t i = 0; i < 640 * 480; ++i)
    if (vram()[i] != before[i]) p.insert({int(i % 640), int(i / 640)});
  return p;
}

// A screen where neighbouring pixels and rows differ.
inline void fill_pattern() {
  for (uint32_t i = 0; i < 640 * 480; ++i) vram()[i] = uint8_t(i * 7 + i / 640);
}

class Screen : public ::testing::Test {
 protected:
  void SetUp() override { start(0x101); }

  // Power-on machine and library state, then initGRAPH(mode).
  void start(uint16_t mode, const char* script = "wait 600000\n") {
    std::string err;
    host_ = pc::HeadlessHost::from_script(script, err);
    ASSERT_TRUE(host_) << err;
    pc::reset_machine(host_.get());
    CurrentBank = 0;
    Setviewport(0, 0, 639, 479);
    oldhandler = nullptr;
    initGRAPH(mode);
  }

  std::unique_ptr<pc::HeadlessHost> host_;
};

// A private directory for files, removed afterwards.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/svga-test-XXXXXX";
    path_ = mkdtemp(pattern);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const char* name) const { return (path_ / name).string(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::vector<uint8_t> read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Runs body as a whole program under the headless host with `script`;
// returns its exit status and what it printed.
inline int run_program(int (*body)(int, char**), const std::string& script,
                       std::string* printed = nullptr) {
  TempDir dir;
  const std::string script_file = dir.file("script");
  { std::ofstream(script_file) << script; }
  std::string host_arg = "--host=headless", script_arg = "--script=" + script_file;
  char name[] = "test";
  char* argv[] = {name, host_arg.data(), script_arg.data(), nullptr};
  CurrentBank = 0;
  Setviewport(0, 0, 639, 479);
  testing::internal::CaptureStdout();
  const int status = pc::run(3, argv, {"test", body, "sdl"});
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return status;
}

}  // namespace svga_test
