// The whole program under the headless host: start-up, the main loop and every way out.
#include <cmath>

#include "platform/pc.h"
#include "radar.h"
#include "veko/veko.h"

namespace radar_test {
namespace {

class Program : public ::testing::Test {
 protected:
  // Runs veko_main with the script; returns its status, or the Quit status that ended it.
  int run(const std::string& script) {
    std::string err;
    host_ = pc::HeadlessHost::from_script(script, err);
    EXPECT_TRUE(host_) << err;
    pc::reset_machine(host_.get());
    CurrentBank = 0;
    Setviewport(0, 0, 639, 479);
    reset_radar();
    char name[] = "veko";
    char* argv[] = {name, nullptr};
    try {
      return veko_main(1, argv);
    } catch (const pc::Quit& q) {
      return 1000 + q.status;
    }
  }

  static void expect_restored() {
    EXPECT_EQ(pc::machine().video.mode, 0x03);
    EXPECT_TRUE(pc::timer_vector_is_default(0x1C));
  }

  size_t beeps_of(unsigned hz) const {
    size_t n = 0;
    for (const auto& e : host_->speaker_log()) n += e.second == hz;
    return n;
  }

  std::unique_ptr<pc::HeadlessHost> host_;
};

TEST_F(Program, EveryWayOutRestoresVectorAndMode) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"wait 2500\nkey Esc\nwait 100\n", 0},         // Escape
      {"wait 2500\nkey t\nwait 100\n", 0},           // command 1
      {"wait 2500\nkey z\nwait 500\n", 1000 + 124},  // a key that means nothing: still running
      {"wait 300\n", 1000 + 124},                    // ended during the scroll-in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(run(c.script), c.status);
    expect_restored();
  }
}

TEST_F(Program, StartUpScrollsInWithClicks) {
  run("wait 300\n");
  // One 350 Hz click per line while the bar slides in from line 480.
  EXPECT_GT(beeps_of(350), 100u);
  EXPECT_EQ(beeps_of(400), 0u);
}

TEST_F(Program, BeamCatchesTargetsAndFillsTheTable) {
  EXPECT_EQ(run("wait 12000\nkey Esc\nwait 100\n"), 0);
  EXPECT_GT(beeps_of(400), 0u);
  EXPECT_GE(MT_current, 0);
  EXPECT_EQ(current, MT_current);
  EXPECT_GT(c_muctieu[MT_current].d, 0.0);
}

TEST_F(Program, CommandsReachTheirParts) {
  struct Case {
    const char* keys;
    bool (*check)();
  };
  const Case cases[] = {
      {"key d\n", [] { return t_p[0].rol < 0; }},                              // reverse
      {"key a\nkey a\n", [] { return std::fabs(t_p[5].rol - 2.2f) < 1e-5; }},  // faster
      {"key o\n", [] { return std::fabs(t_p[5].rol - 1.9f) < 1e-5; }},         // slower
      {"key x\n", [] { return showQuet == 3; }},
      {"key r\n", [] { return showQuet == 2; }},
      {"key r\nwait 200\nkey h\n", [] { return showQuet == 1; }},
      {"key 3\n", [] { return BamSat == 2 && m_CanhSong == 5; }},
      {"key 3\nwait 200\nkey f\n", [] { return BamSat == -1 && m_CanhSong == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(run(std::string("wait 2500\n") + c.keys + "wait 200\nkey Esc\nwait 100\n"), 0);
    EXPECT_TRUE(c.check());
  }
}

}  // namespace
}  // namespace radar_test
