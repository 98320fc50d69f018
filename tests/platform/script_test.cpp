#include <gtest/gtest.h>

#include "fixture.h"
#include "platform/pc.h"
#include "tests/support/case_name.h"

namespace {

struct BadLine {
  const char* script;
  const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrors, ReportLineNumber) {
  std::string error;
  EXPECT_EQ(pc::HeadlessHost::from_script(GetParam().script, error), nullptr);
  EXPECT_EQ(error.rfind(GetParam().error, 0), 0u) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrors,
    ::testing::Values(BadLine{"wait\n", "line 1:"}, BadLine{"# c\n\nwait x\n", "line 3:"},
                      BadLine{"key Foo\n", "line 1: unknown key"}, BadLine{"key\n", "line 1:"},
                      BadLine{"byte 256\n", "line 1:"}, BadLine{"click 1\n", "line 1:"},
                      BadLine{"down thumb\n", "line 1:"}, BadLine{"shot\n", "line 1:"},
                      BadLine{"type ☃\n", "line 1:"},
                      BadLine{"jump 3\n", "line 1: unknown command"},
                      BadLine{"wait 18446744073710\n", "line 1: wait goes past"},
                      BadLine{"wait 99999999999999999999\n", "line 1:"},
                      BadLine{"wait 18446744073709\nwait 1\n", "line 2: wait goes past"},
                      BadLine{"wait 18446744073709\nclick 1 2\n", "line 2: click goes past"}),
    [](const auto& info) { return case_name(info.param.script); });

TEST(Script, TheLongestWaitReachesTheEndOfTheClock) {
  std::string error;
  const auto h = pc::HeadlessHost::from_script("wait 18446744073709\n", error);
  ASSERT_TRUE(h) << error;
  EXPECT_EQ(h->end_us(), 18446744073709000u);
}

using ScriptInput = MachineTest;

TEST_F(ScriptInput, KeysTypeAndBytesArriveInOrder) {
  boot(
      "key a Enter Up ShiftTab AltLBracket CtrlZ\nkey Ctrl+Up Alt+F4 Shift+F1 Ctrl+A\n"
      "type đê\nbyte 0 59\nwait 10\n");
  const int want[] = {'a', 13, 0,   72, 0,  15, 0,    26,   26, 0,
                      141, 0,  107, 0,  84, 1,  0xAE, 0xAA, 0,  59};
  for (int w : want) EXPECT_EQ(pc::getch(), w);
}

TEST_F(ScriptInput, ClickHoldsTheButtonFor50ms) {
  boot("click 10 20 right\nwait 100\n");
  pc::delay(10);
  pc::Regs r;
  r.ax = 3;
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 10);
  pc::delay(50);
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 0);
}

TEST_F(ScriptInput, QuitStopsWithStatusZero) {
  boot("wait 5\nquit\nwait 1000\n");
  try {
    pc::delay(100);
    FAIL();
  } catch (const pc::Quit& q) {
    EXPECT_EQ(q.status, 0);
    EXPECT_LT(pc::clock_us(), 6000u);
  }
}

TEST_F(ScriptInput, SpeakerLogKeepsTheLatestChanges) {
  const size_t max = pc::HeadlessHost::kSpeakerLogMax;
  for (size_t i = 0; i <= max; ++i) pc::sound(unsigned(100 + i % 2));
  pc::nosound();
  const auto& log = host().speaker_log();
  EXPECT_LE(log.size(), max);
  EXPECT_GE(log.size(), max / 2);
  EXPECT_EQ(log.back().second, 0u);
  EXPECT_EQ(log[log.size() - 2].second, unsigned(100 + max % 2));
}

}  // namespace
