// A fresh virtual PC driven by a headless script.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/hosts/headless/headless.h"
#include "platform/machine/machine.h"

class MachineTest : public ::testing::Test {
 protected:
  void boot(const std::string& script = "") {
    std::string error;
    host_ = pc::HeadlessHost::from_script(script, error);
    ASSERT_TRUE(host_) << error;
    pc::reset_machine(host_.get());
  }
  void SetUp() override { boot("wait 100000\n"); }
  void TearDown() override { pc::machine().host = nullptr; }

  pc::Machine& m() { return pc::machine(); }
  std::unique_ptr<pc::HeadlessHost> host_;
};
