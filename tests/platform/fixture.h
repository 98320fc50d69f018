// A fresh virtual PC driven by a headless script.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/machine.h"

class MachineTest : public ::testing::Test {
 protected:
  void boot(const std::string& script = "") { machine_.start(script); }
  void SetUp() override { boot("wait 100000\n"); }

  pc::Machine& m() { return pc::machine(); }
  pc::HeadlessHost& host() { return machine_.host(); }

 private:
  support::ScopedMachine machine_;
};
