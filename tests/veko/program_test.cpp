// The whole program under the headless host: start-up, the main loop and every way out.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/pc.h"
#include "radar.h"
#include "skip_splash.h"
#include "veko/veko.h"

namespace radar_test {
namespace {

class Program : public ::testing::Test {
 protected:
  // Runs veko_main with the script after the splash has been skipped; returns its status, or
  // the Quit status that ended it.
  int run(const std::string& script) {
    std::string err;
    host_ = pc::HeadlessHost::from_script(kSkipSplash + script, err);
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

TEST_F(Program, FirstPassesShowGridLabelsBeamAndFire) {
  char pattern[] = "/tmp/veko-dump-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  const std::string dump = (dir / "screen").string();
  ASSERT_EQ(run("wait 1500\ndump " + dump + "\nkey Esc\nwait 100\n"), 0);
  std::ifstream in(dump, std::ios::binary);
  const std::vector<uint8_t> d{std::istreambuf_iterator<char>(in), {}};
  std::filesystem::remove_all(dir);
  ASSERT_EQ(d.size(), 640u * 480u);
  std::copy(d.begin(), d.end(), vram().begin());  // the helpers read the screen from there

  // Beam: about 30 passes of 2 degrees anticlockwise from east.
  EXPECT_GT(t_p[0].w, 250.0f);
  EXPECT_LT(t_p[0].w, 320.0f);
  // Disc and grid on the west side, where no trail runs.
  EXPECT_EQ(at(388, 170), 8);
  EXPECT_EQ(at(387, 170), 110);
  EXPECT_EQ(at(386, 170), 115);
  EXPECT_EQ(at(420, 130), 0);
  EXPECT_EQ(at(400, 150), 0);
  // Compass letters.
  for (auto [x, y] :
       {std::pair{484, 40}, std::pair{343, 161}, std::pair{483, 287}, std::pair{616, 162}}) {
    const Box b = bbox(11, x - 4, y - 4, x + 12, y + 20);
    ASSERT_FALSE(b.empty());
    EXPECT_GE(b.x, x + 1);
    EXPECT_LE(b.X, x + 8);
  }
  // Fire in the corner of the title bar.
  int hot = 0;
  for (int y = 7; y <= 19; ++y)
    for (int x = 7; x <= 26; ++x) {
      const uint8_t c = at(x, y);
      ASSERT_TRUE(c == 1 || (c >= 16 && c <= 23)) << x << "," << y;
      hot += c != 1;
    }
  EXPECT_GT(hot, 0);
  for (int x = 27; x < 40; ++x) EXPECT_FALSE(at(x, 10) >= 16 && at(x, 10) <= 27) << x;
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
