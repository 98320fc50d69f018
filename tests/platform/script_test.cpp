/*
 * Tests the text scripts that drive the headless host, from parsing to the input a program reads.
 * A script either becomes a host or is refused with an error naming its line. Once a machine runs
 * on that host, its input arrives as the program calls in through functions such as getch, kbhit,
 * delay and int86, which also move machine time on. Keys written by the recorder are read back as
 * a script too, so the two must agree on how each key is spelled.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "fixture.h"
#include "platform/hosts/recorder.h"
#include "platform/pc.h"
#include "tests/support/case_name.h"

namespace {

// A script that must be refused, and how its error must begin.
struct BadLine {
  const char* script;
  const char* error;
};

class ScriptErrors : public ::testing::TestWithParam<BadLine> {};

// A refused script gives no host at all, even when the lines before the bad one were good.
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
                      BadLine{"type ☃\n", "line 1:"}, BadLine{"at 5\nat 4.9\n", "line 2:"},
                      BadLine{"at 1.5 serv 3\n", "line 1:"}, BadLine{"at 1.1234567\n", "line 1:"},
                      BadLine{"at 1.-5\n", "line 1:"}, BadLine{"catchup\n", "line 1:"},
                      BadLine{"ext 300\n", "line 1:"}, BadLine{"byte 65:x\n", "line 1:"},
                      BadLine{"quit now\n", "line 1:"}, BadLine{"capture\n", "line 1:"},
                      BadLine{"jump 3\n", "line 1: unknown command"},
                      BadLine{"wait 18446744073710\n", "line 1: wait goes past"},
                      BadLine{"wait 99999999999999999999\n", "line 1:"},
                      BadLine{"wait 18446744073709\nwait 1\n", "line 2: wait goes past"},
                      BadLine{"wait 18446744073709\nclick 1 2\n", "line 2: click goes past"},
                      BadLine{"at 18446744073710\n", "line 1: at goes past"},
                      BadLine{"at 99999999999999999999.5\n", "line 1: at goes past"},
                      BadLine{"at 18446744073709\ncatchup 1000\n", "line 2: catchup goes past"},
                      BadLine{"catchup 18446744073710\n", "line 1: catchup goes past"}),
    [](const auto& info) { return case_name(info.param.script); });

TEST(Script, TheLongestWaitReachesTheEndOfTheClock) {
  std::string error;
  const auto h = pc::HeadlessHost::from_script("wait 18446744073709\n", error);
  ASSERT_TRUE(h) << error;
  // In nanoseconds. The largest 64-bit value is 18446744073709551615, so 551615 ns remain, less
  // than the 1 ms a further wait would need.
  EXPECT_EQ(h->end().count(), 18446744073709000000u);
}

using ScriptInput = MachineTest;

TEST_F(ScriptInput, KeysTypeAndBytesArriveInOrder) {
  boot(
      "key a Enter Up ShiftTab AltLBracket CtrlZ\nkey Ctrl+Up Alt+F4 Shift+F1 Ctrl+A\n"
      "type đê\nbyte 0 59\nwait 10\n");
  // Plain keys give one value, extended keys 0 and then a scan code: Up is 0, 72 and Ctrl+Up is 0,
  // 141. The letters đ and ê arrive as the single bytes 0xAE and 0xAA. The final 0, 59 comes from
  // the byte command, which passes its numbers on as they are.
  const int want[] = {'a', 13, 0,   72, 0,  15, 0,    26,   26, 0,
                      141, 0,  107, 0,  84, 1,  0xAE, 0xAA, 0,  59};
  for (int w : want) EXPECT_EQ(pc::getch(), w);
}

TEST_F(ScriptInput, ClickHoldsTheButtonFor50ms) {
  boot("click 10 20 right\nwait 100\n");
  // 10 ms into the 50 ms hold, so the button is still down.
  pc::delay(10);
  pc::Regs r;
  // Function 3 of the mouse interrupt returns the buttons in bx and the column in cx; the right
  // button is bit 1, hence 2.
  r.ax = 3;
  pc::int86(0x33, r);
  EXPECT_EQ(r.bx, 2);
  EXPECT_EQ(r.cx, 10);
  // Now at 60 ms, past the release at 50 ms and still within the script's wait of 100.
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
    // The quit is due at 5 ms and must cut the delay of 100 short, not wait for its end.
    EXPECT_LT(pc::clock_us(), 6000u);
  }
}

TEST_F(ScriptInput, SpeakerLogKeepsTheLatestChanges) {
  const size_t max = pc::HeadlessHost::kSpeakerLogMax;
  // Makes max + 1 changes; the pitch alternates between 100 and 101, so no two in a row are equal.
  // With nosound that is two more than the log may hold.
  for (size_t i = 0; i <= max; ++i) pc::sound(unsigned(100 + i % 2));
  pc::nosound();
  const auto& log = host().speaker_log();
  EXPECT_LE(log.size(), max);
  // Old entries may be dropped in bulk, but at least half the limit must remain.
  EXPECT_GE(log.size(), max / 2);
  EXPECT_EQ(log.back().second, 0u);
  // The last pitch set, from i == max, stands just before the silence.
  EXPECT_EQ(log[log.size() - 2].second, unsigned(100 + max % 2));
}

// What a recording writes for every key the machine can receive, each of
// the 65,536 bytes with a scan code and each extended key, reads back as
// the same key.
TEST(ScriptKeys, EveryKeyReadsBackAsRecorded) {
  // The process id keeps test processes running at the same time from sharing the file.
  const std::string path = ::testing::TempDir() + "keys_" + std::to_string(getpid()) + ".txt";
  std::vector<std::pair<int, int>> keys;  // ascii, scan; -1 for an extended key
  {
    // Lives in its own block, so the recorder is gone before its file is read.
    pc::Recorder rec;
    std::string error;
    ASSERT_TRUE(rec.open(path, "headless", {}, error)) << error;
    for (int a = 0; a < 256; ++a)
      for (int scan = 0; scan < 256; ++scan) {
        rec.key(uint8_t(a), uint8_t(scan));
        keys.push_back({a, scan});
      }
    for (int scan = 0; scan < 256; ++scan) {
      rec.extended(uint8_t(scan));
      keys.push_back({-1, scan});
    }
    rec.end(pc::MachineTime(2), 1, 0);
  }
  std::ifstream in(path);
  const std::string script{std::istreambuf_iterator<char>(in), {}};
  std::remove(path.c_str());
  const support::ScopedMachine machine(script);
  ASSERT_TRUE(machine);
  pc::machine().service();
  const auto& bytes = pc::machine().keyboard.bytes;
  // Mismatches are counted and checked once at the end, instead of printing a failure for each of
  // thousands of keys.
  size_t i = 0, wrong = 0;
  for (const auto& [a, scan] : keys) {
    // An extended key takes two entries, so its second one must be in range as well: a < 0 adds 1
    // to the index.
    ASSERT_LT(i + (a < 0), bytes.size());
    if (a < 0) {
      wrong += bytes[i].value != 0 || bytes[i + 1].value != scan;
      i += 2;
    } else {
      wrong += bytes[i].value != a || bytes[i].scan != scan;
      ++i;
    }
  }
  EXPECT_EQ(wrong, 0u);
  // No entries are left over: 65,536 single ones and 256 pairs make 66,048.
  EXPECT_EQ(i, bytes.size());
}

// A key reads back as written under any of its names.
TEST(ScriptKeys, UsualNamesOfKeys) {
  const std::pair<const char*, const char*> same[] = {
      {"Escape", "Esc"},           {"Return", "Enter"},      {"Delete", "Del"},
      {"Insert", "Ins"},           {"PageUp", "PgUp"},       {"Prior", "PgUp"},
      {"PageDown", "PgDn"},        {"Next", "PgDn"},         {"BackSpace", "Backspace"},
      {"Ctrl+Escape", "Ctrl+Esc"}, {"Alt+Delete", "Alt+Del"}};
  for (const auto& [alias, name] : same) {
    SCOPED_TRACE(alias);
    pc::PcKey a, b;
    ASSERT_TRUE(pc::parse_key(alias, a));
    ASSERT_TRUE(pc::parse_key(name, b));
    EXPECT_EQ(a, b);
    // Both names must also be recorded as the same script text.
    EXPECT_EQ(pc::script_key(a.ascii, a.scan), pc::script_key(b.ascii, b.scan));
  }
  pc::PcKey k;
  // A name cut short is not accepted, nor are two names in one.
  EXPECT_FALSE(pc::parse_key("Escap", k));
  EXPECT_FALSE(pc::parse_key("Prior Next", k));
}

// Stamps place input at a machine time and service point; a catch-up moves
// machine time on; quit takes the status.
TEST_F(ScriptInput, StampsPlaceInputAtItsServicePoint) {
  // The key is due at time 0 but only at the fourth service point. At 2 ms the catch-up adds 7.5,
  // which gives 9.5 ms, and the quit follows one nanosecond later.
  boot("at 0 service 4\nkey a\nat 2\ncatchup 7.5\nat 9.500001\nquit 3\nwait 10\n");
  // Each kbhit is one service point, so the first three come too early for the key.
  for (int i = 1; i < 4; ++i) EXPECT_FALSE(pc::kbhit()) << "service point " << i;
  EXPECT_TRUE(pc::kbhit());
  pc::delay(2);
  EXPECT_EQ(pc::clock_us(), 9500u) << "at 2 ms, the catch-up of 7.5";
  try {
    // Would run to 10.5 ms, but meets the quit at 9.500001 on the way.
    pc::delay(1);
    ADD_FAILURE() << "no quit";
  } catch (const pc::Quit& q) {
    EXPECT_EQ(q.status, 3);
  }
  // The clock stopped at the quit: 9,500,001 ns, rounded down to 9500 µs.
  EXPECT_EQ(std::chrono::floor<std::chrono::microseconds>(host().now()).count(), 9500);
}

}  // namespace
