// The whole program under the headless host: start-up, the main loop and every way out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>

#include "platform/pc.h"
#include "radar.h"
#include "skip_splash.h"
#include "tests/support/program_run.h"
#include "veko/veko.h"

namespace radar_test {
namespace {

class Program : public ::testing::Test {
 protected:
  // Runs veko_main with the script after the splash has been skipped; returns its status, or
  // 124 when the script ran out first.
  int run(const std::string& script) {
    CurrentBank = 0;
    Setviewport(0, 0, 639, 479);
    reset_radar();
    return program_.run(kSkipSplash + numbered_dumps(script));
  }

  static void expect_restored() {
    EXPECT_EQ(pc::machine().video.mode, 0x03);
    EXPECT_TRUE(pc::timer_vector_is_default(0x1C));
  }

  size_t beeps_of(unsigned hz) const {
    size_t n = 0;
    for (const auto& e : program_.host().speaker_log()) n += e.second == hz;
    return n;
  }

  // A bare "dump" line of the script dumps the screen into the next numbered file of the
  // program's folder.
  std::string numbered_dumps(const std::string& script) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);) {
      if (line == "dump") line.append(" ").append(std::to_string(dumps_++));
      out.append(line).append("\n");
    }
    return out;
  }

  // Puts dump i on the screen of a mode-101h machine, where the screen helpers read it.
  void show(int i) {
    const std::vector<uint8_t> d = program_.bytes(std::to_string(i));
    ASSERT_EQ(d.size(), 640u * 480u) << "dump " << i;
    if (pc::machine().video.mode != 0x101) initGRAPH(0x101);
    std::copy(d.begin(), d.end(), vram().begin());
  }

  // Runs the script, then gives where the beam points in each of its dumps.
  std::vector<double> beam_in_dumps(const std::string& script) {
    EXPECT_EQ(run(script + "key Esc\nwait 100\n"), 0);
    std::vector<double> w;
    for (int i = shown_; i < dumps_; ++i) {
      show(i);
      w.push_back(beam_angle());
    }
    shown_ = dumps_;
    return w;
  }

  support::ProgramRun program_{veko_main};
  int dumps_ = 0;
  int shown_ = 0;  // dumps before this one belong to earlier runs
};

TEST_F(Program, EveryWayOutRestoresVectorAndMode) {
  struct Case {
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"wait 2500\nkey Esc\nwait 100\n", 0},  // Escape
      {"wait 2500\nkey t\nwait 100\n", 0},    // command 1
      {"wait 2500\nkey T\nwait 100\n", 0},    // command 1
      {"wait 2500\nkey z\nwait 500\n", 124},  // a key that means nothing: still running
      {"wait 300\n", 124},                    // ended during the scroll-in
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
  ASSERT_EQ(run("wait 1500\ndump\nkey Esc\nwait 100\n"), 0);
  show(0);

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

// ---- What the main loop shows ----

TEST_F(Program, DReversesTheBeam) {
  // Two dumps 100 ms apart before the first D, after it, and after the second.
  const std::vector<double> w = beam_in_dumps(
      "wait 2500\ndump\nwait 100\ndump\nkey D\nwait 200\ndump\nwait 100\ndump\n"
      "key D\nwait 200\ndump\nwait 100\ndump\n");
  ASSERT_EQ(w.size(), 6u);
  const int sense[] = {-1, 1, -1};  // w falls while the beam turns anticlockwise
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const double turned = turn(w[2 * i], w[2 * i + 1]) * sense[i];
    EXPECT_GT(turned, 6.0);  // a few passes of 2 degrees
    EXPECT_LT(turned, 30.0);
  }
}

TEST_F(Program, SlowDownStopsAtATenthOfADegreeAPass) {
  struct Case {
    int presses;
    double step;
  };
  const Case cases[] = {{18, 0.2}, {19, 0.1}, {20, 0.1}, {26, 0.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses);
    std::string keys = "key";
    for (int i = 0; i < c.presses; ++i) keys += " O";
    // The turn in 200 ms at the start step of 2 degrees measures the pass; then the turn in
    // 3 s at the lowered step.
    const std::vector<double> w = beam_in_dumps("wait 2500\ndump\nwait 200\ndump\n" + keys +
                                                "\nwait 2500\ndump\nwait 3000\ndump\n");
    ASSERT_EQ(w.size(), 4u);
    const double start = -turn(w[0], w[1]) / 200, slow = -turn(w[2], w[3]) / 3000;
    EXPECT_NEAR(2.0 * slow / start, c.step, 0.01);
  }
}

TEST_F(Program, SectorThirtyToNinetySwingsTheBeamOverTheNorthWest) {
  // Item 5 (Ang1) to 30, then item 3 (Ang2) to 90; each edit ends with a notice that takes a
  // key.
  std::string script =
      "wait 2000\nkey ShiftTab ShiftTab ShiftTab ShiftTab ShiftTab\nwait 200\nkey Enter\n"
      "wait 200\nkey Backspace Backspace Backspace 3 0 Enter\nwait 300\nkey Space\n"
      "wait 300\nkey Tab Tab\nwait 200\nkey Enter\nwait 200\n"
      "key Backspace Backspace Backspace 9 0 Enter\nwait 300\nkey Space\nwait 3000\n";
  for (int i = 0; i < 16; ++i) script += "dump\nwait 130\n";
  const std::vector<double> w = beam_in_dumps(script);
  ASSERT_EQ(w.size(), 16u);
  // The compass bearings 270 to 330 are w = 180 to 240; the middle line turns back within a
  // step of 2 degrees past a limit, and the lines spread 3.3 degrees either side of it.
  double lo = 360, hi = 0;
  for (int i = 0; i < 16; ++i) {
    show(shown_ - 16 + i);
    for (double a : beam_angles()) {
      ASSERT_GE(a, 180.0 - 7) << "dump " << i;
      ASSERT_LE(a, 240.0 + 7) << "dump " << i;
    }
    lo = std::min(lo, w[i]);
    hi = std::max(hi, w[i]);
  }
  EXPECT_LT(lo, 190.0);  // it swings from one limit to the other
  EXPECT_GT(hi, 230.0);
}

// Where the blip of target k stands in the dump on the screen: the mean of its colour's
// pixels inside the disc, whose rings use colour 110 of target 2 too. False when not shown.
bool blip(int k, double& x, double& y) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int j = 70; j <= 270; ++j)
    for (int i = 388; i <= 588; ++i) {
      const int dx = i - 488, dy = j - 170;
      if (dx * dx + dy * dy < 99 * 99 && at(i, j) == Q_color[k]) {
        sx += i;
        sy += j;
        ++n;
      }
    }
  if (n == 0) return false;
  x = sx / n;
  y = sy / n;
  return true;
}

TEST_F(Program, TrackingRocksTheBeamOverItsTargetUntilFreed) {
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k + 1);
    std::string script = "wait 2500\ndump\nwait 150\ndump\nwait 150\ndump\n";
    script += "key " + std::to_string(k + 1) + "\nwait 4000\n";
    for (int i = 0; i < 10; ++i) script += "dump\nwait 110\n";
    script += "key F\nwait 300\n";
    for (int i = 0; i < 10; ++i) script += "dump\nwait 110\n";
    const int first = shown_;
    const std::vector<double> w = beam_in_dumps(script);
    double x = 0, y = 0;
    bool seen = false;
    for (int i = 0; i < 3 && !seen; ++i) {
      show(first + i);
      seen = blip(k, x, y);
    }
    ASSERT_TRUE(seen);
    double t = std::atan2(y - 170, x - 488) * 180 / 3.14159265358979;
    if (t < 0) t += 360;
    double lo = 360, hi = -360;  // tracked, it rocks to and fro over the target
    for (size_t i = 3; i < 13; ++i) {
      const double off = turn(t, w[i]);
      EXPECT_LT(std::fabs(off), 8.0) << "dump " << i;
      lo = std::min(lo, off);
      hi = std::max(hi, off);
    }
    EXPECT_GT(hi - lo, 1.5);
    double away = 0;  // freed, it sweeps on
    for (size_t i = 13; i < w.size(); ++i) away = std::max(away, std::fabs(turn(t, w[i])));
    EXPECT_GT(away, 90.0);
  }
}

// Pixels that differ between two pictures of the scan area, leaving out the target marks,
// which move on every catch, and the rows of the straight display's noise.
int scan_differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t p = 0; p < a.size(); ++p) {
    const int y = 32 + int(p / 331);
    if ((y >= 112 && y <= 115) || (y >= 162 && y <= 165)) continue;
    bool mark = false;
    for (int k = 0; k < 6; ++k) mark |= a[p] == Q_color[k] || b[p] == Q_color[k];
    n += !mark && a[p] != b[p];
  }
  return n;
}

TEST_F(Program, ScanDisplayKeysSwitchTheLeftArea) {
  struct Step {
    const char* key;
    int mode;
  };
  const Step steps[] = {{"", 1}, {"X", 3}, {"R", 2}, {"h", 1}, {"X", 3}};
  std::string script = "wait 2500\n";
  for (const Step& s : steps) {
    if (*s.key) script += std::string("key ") + s.key + "\nwait 1500\n";
    script += "dump\nwait 700\ndump\n";
  }
  EXPECT_EQ(run(script + "key Esc\nwait 100\n"), 0);
  std::vector<std::vector<uint8_t>> area;
  for (int i = 0; i < 10; ++i) {
    show(i);
    area.push_back(region(10, 32, 340, 310));
  }
  // Each mode twice, dumped twice: compare all pairs.
  for (int i = 0; i < 10; ++i)
    for (int j = i + 1; j < 10; ++j) {
      SCOPED_TRACE(testing::Message() << "dumps " << i << " and " << j);
      const bool same_mode = steps[i / 2].mode == steps[j / 2].mode;
      const int n = scan_differences(area[i], area[j]);
      if (same_mode) {
        EXPECT_LE(n, 20);
      } else {
        EXPECT_GT(n, 2000);
      }
    }
}

// Rows of the target table: y of row k's text, and whether it has the highlight.
int row_y(int k) {
  return 352 + 20 * k;
}
bool lit(int k) {
  return at(11, row_y(k)) == (194 ^ 224);
}

// The text in the cell of row k at x, read glyph by glyph; checked whole against what
// outtextxyVN draws there. The row's clearing starts one line below the text, which is where
// the placeholder title of the second row leaves the tops of its accents: the text's first
// line is not looked at.
std::string cell_text(int k, int16_t x) {
  const int y = row_y(k);
  const uint8_t flip = lit(k) ? 224 : 0;
  std::string text;
  for (int i = 0; i < 8; ++i) {
    const int16_t cx = int16_t(x + 8 * i);
    char found = 0;
    for (char c : std::string("0123456789.")) {
      const char one[] = {c, 0};
      const std::vector<uint8_t> want =
          drawn_text(cx, int16_t(y), one, Q_color[k], 1, 194, cx + 8, y + 15);
      bool same = true;
      for (int j = 1; j < 16 && same; ++j)
        for (int d = 1; d <= 8 && same; ++d)
          same =
              (want[size_t(j) * 9 + d] == Q_color[k]) == ((at(cx + d, y + j) ^ flip) == Q_color[k]);
      if (same) found = c;
      if (same) break;
    }
    if (!found) break;
    text += found;
  }
  const int X = x + 8 * int(text.size()) + 2, Y = y + 16;
  std::vector<uint8_t> want = drawn_text(x, int16_t(y), text.c_str(), Q_color[k], 1, 194, X, Y);
  want.erase(want.begin(), want.begin() + (X - x + 1));
  for (uint8_t& b : want) b ^= flip;
  EXPECT_EQ(region(x, y + 1, X, Y), want) << "row " << k + 1 << " at " << x << ": " << text;
  return text;
}

TEST_F(Program, CatchWritesTheRowMovesTheHighlightAndSounds) {
  // Dumps half a second apart: the beam catches a target again only after a whole turn.
  std::string script = "wait 2500\n";
  for (int i = 0; i < 10; ++i) script += "dump\nwait 500\n";
  EXPECT_EQ(run(script + "dump\nkey Esc\nwait 100\n"), 0);
  struct Row {
    int k;
    std::string d, p;
  };
  std::vector<Row> rows;  // the highlighted row of each dump
  std::set<int> lit_once;
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    show(i);
    if (i > 0 && !lit(rows.back().k)) {  // it lost the highlight but keeps its values
      EXPECT_EQ(cell_text(rows.back().k, 84), rows.back().d);
      EXPECT_EQ(cell_text(rows.back().k, 142), rows.back().p);
    }
    std::vector<int> ks;
    for (int k = 0; k < 6; ++k)
      if (lit(k)) ks.push_back(k);
    ASSERT_EQ(ks.size(), 1u);
    const int k = ks[0];
    EXPECT_FALSE(bbox(210 ^ 224, 22, row_y(k), 42, row_y(k) + 15).empty());  // the marker
    rows.push_back({k, cell_text(k, 84), cell_text(k, 142)});
    lit_once.insert(k);
  }
  EXPECT_GE(lit_once.size(), 2u);  // the highlight moved

  // The last row written: range in km and bearing clockwise from north, with two decimals,
  // as the target has them now, give or take its motion since the catch.
  const Row& last = rows.back();
  ASSERT_EQ(last.d.find('.') + 3, last.d.size()) << last.d;
  ASSERT_EQ(last.p.find('.') + 3, last.p.size()) << last.p;
  const C_MUCTIEU& t = c_muctieu[last.k];
  EXPECT_NEAR(std::stod(last.d), t.d, 3.0);
  EXPECT_NEAR(turn(std::stod(last.p), 360.0 - t.p), 0.0, 3.0);

  // Every catch sounds 400 Hz until the row and the marks are written.
  const auto& log = program_.host().speaker_log();
  size_t beeps = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].second != 400) continue;
    ++beeps;
    ASSERT_LT(i + 1, log.size());
    EXPECT_EQ(log[i + 1].second, 0u);
  }
  EXPECT_GE(beeps, lit_once.size());
}

}  // namespace
}  // namespace radar_test
