// The splash, the about and help screens and the gradient bands.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/list_veko.h"
#include "tests/support/case_name.h"
#include "tests/svga/dialog_fixture.h"
#include "veko/fire.h"
#include "veko/veko_0.h"

namespace dialogs_test {
namespace {

// ---- Gradient bands ----

struct Band {
  int16_t type;
  int (*color)(int i, int j);  // colour of the pixel at column i, row j of the band
};

class Bands : public DialogTest, public ::testing::WithParamInterface<Band> {};

TEST_P(Bands, OneLinePerRowOrColumn) {
  boot("");
  pattern();
  const Screen before = screen();
  TRU_COLOR(10, 20, 14, 23, 100, GetParam().type);
  EXPECT_EQ(changed(before, screen()), (Box{10, 20, 14, 23}));
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(px(10 + i, 20 + j), GetParam().color(i, j)) << i << "," << j;
}

INSTANTIATE_TEST_SUITE_P(Types, Bands,
                         ::testing::Values(Band{2, [](int, int j) { return 100 + j; }},
                                           Band{-2, [](int, int j) { return 103 - j; }},
                                           Band{-1, [](int i, int) { return 104 - i; }},
                                           Band{1, [](int i, int) { return 100 + i; }},
                                           Band{7, [](int i, int) { return 100 + i; }}),
                         [](const auto& info) { return "type_" + case_number(info.param.type); });

// ---- Help and about screens ----

// A list of help lines first..last, freed with the object.
struct HelpList {
  HelpList(int first, int last) {
    for (int l = first; l <= last; ++l) vk::pushLIST(&list, help[l], 0);
    vk::headLIST(&list);
  }
  ~HelpList() { vk::freeLIST(&list); }
  vk::LIST* at(int i) const {
    vk::LIST* p = list;
    while (p && i-- > 0) p = p->next;
    return p;
  }
  vk::LIST* list = nullptr;
};

TEST_F(DialogTest, HelpShowsItsFirstFourteenLinesBetweenBands) {
  boot("wait 5\n" + dump("open") + "key Esc\n");
  pattern();
  const Screen before = screen();
  TroGiup(150, 100);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(TAIL, nullptr);

  // The same screen drawn piece by piece.
  TRU_COLOR(140, 92, 149, 358, 151, 1);
  TRU_COLOR(535, 92, 544, 358, 151, -1);
  MENU window(150, 100, 535, 350, "");
  window.dround = 0;
  window.show(-1, 0);
  HelpList lines(0, 46);
  vk::LIST* head = lines.list;
  vk::LIST* tail = lines.at(14);
  showTEXT(window, &head, &tail, -1);
  EXPECT_EQ(changed(dumped("open"), screen()), (Box{640, 480, -1, -1}));
}

TEST_F(DialogTest, HelpLinesEndWithASpaceLineThenNone) {
  boot("");
  for (int l = 0; l < 95; ++l) ASSERT_NE(help[l], nullptr) << l;
  EXPECT_STREQ(help[95], " ");
  EXPECT_EQ(help[96], nullptr);
  // Entry 25 of the about list: the word, spaces, and a marked triangle.
  EXPECT_EQ(std::string(help[87]), std::string(17, ' ') + "&M&e&s&s&a&g&e &!" +
                                       std::string(11, ' ') + "&" + std::string(1, char(16)));
}

TEST_F(DialogTest, AboutEntry25OpensTheSeventeenLineSubList) {
  boot("wait 5\n" + dump("open") + keys({"End", "Up", "Up", "Up", "Up", "Up", "Up", "Up"}) +
       "wait 5\n" + dump("entry25") + keys({"Right"}) + "wait 5\n" + dump("sub") + keys({"End"}) +
       "wait 5\n" + dump("sub_end") + "key Esc\n");
  pattern();
  const Screen before = screen();
  GioiThieu(130, 50);
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(HEAD, nullptr);
  EXPECT_EQ(TAIL, nullptr);

  // Bands of greens 121 to 130, brightest next to the window.
  const Screen open = dumped("open");
  const auto at = [&open](int x, int y) { return open[size_t(y) * 640 + size_t(x)]; };
  for (int y : {42, 200, 320}) {
    EXPECT_EQ(at(120, y), 121);
    EXPECT_EQ(at(127, y), 128);
    EXPECT_EQ(at(533, y), 128);
    EXPECT_EQ(at(540, y), 121);
  }
  // The panel's outline covers the innermost columns beside it, not above or below it.
  EXPECT_EQ(at(129, 42), 130);
  EXPECT_EQ(at(531, 320), 130);
  EXPECT_EQ(at(129, 200), 0);
  // The window's rectangle with the 20-pixel margin and the panel outline.
  EXPECT_EQ(changed(before, open), (Box{120, 42, 540, 320}));

  // The sub-list opens from the row of entry 25 (row 4, top 130), left of the parent; its
  // 17 lines get 16 rows, down to 450.
  size_t longest = 0;
  for (int l = 46; l <= 62; ++l) longest = std::max(longest, std::strlen(help[l]));
  const int W = int(longest + 4) * 8;
  const Box sub = changed(dumped("entry25"), dumped("sub"));
  EXPECT_EQ(sub, (Box{1, 128, W + 5, 472}));

  // Its second row shows line 47; after End its last row shows line 62.
  const auto row = [&](const Screen& s, int k) {
    return region(s, 19, 130 + 20 * k + 10, W + 3 - 5, 130 + 20 * k + 26);
  };
  const auto drawn = [&](int line) {
    barcolor(3, 130, int16_t(W + 3), 470, 7, 0);
    outtextxyVN(19, 140, help[line], 0, 7, int16_t((W - 5) / 8 - 2));
    return region(screen(), 19, 140, W + 3 - 5, 156);
  };
  EXPECT_EQ(row(dumped("sub"), 1), drawn(47));
  const Screen at_end = dumped("sub_end");
  Screen last_row = row(at_end, 15);
  for (uint8_t& p : last_row) p ^= 5;  // under the bar
  EXPECT_EQ(last_row, drawn(62));
}

// ---- Splash ----

class Splash : public DialogTest {
 protected:
  fs::path write_picture(const std::string& name, size_t junk, size_t bytes) {
    const fs::path p = dir_ / name;
    std::ofstream f(p, std::ios::binary);
    for (size_t i = 0; i < junk; ++i) f.put(char(0xEE));
    for (size_t i = 0; i < bytes; ++i) f.put(char(picture(int(i % 640), int(i / 640))));
    return p;
  }
  static uint8_t picture(int x, int y) { return uint8_t((x / 8 + y / 8) % 90 + 101); }

  // The pixels away from the craft's first frames.
  static bool outside_craft(int x, int y) { return x >= 80 || y >= 160; }

  size_t frames_of_first_flight() const {
    size_t n = 0;
    for (const auto& e : host().speaker_log()) {
      if (e.second == 0) break;
      ++n;
    }
    return n;
  }
  uint64_t first_silence_us() const {
    for (const auto& e : host().speaker_log())
      if (e.second == 0) return e.first;
    return 0;
  }
};

TEST_F(Splash, ShowsTheLastPictureBytesOfTheFile) {
  struct Case {
    const char* name;
    size_t junk;
  } cases[] = {{"raw picture", 0}, {"picture after other bytes", 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = write_picture("pic.raw", c.junk, size_t(kSplashBytes));
    boot("wait 30\n" + dump("first") + "palette " + (dir_ / "pal").string() + "\nkey a b c\n");
    LoadXEL(file.c_str());
    const Screen first = dumped("first");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (outside_craft(x, y)) {
          ASSERT_EQ(first[size_t(y) * 640 + x], picture(x, y)) << x << "," << y;
        }
    EXPECT_EQ(read_file(dir_ / "pal"), std::string(reinterpret_cast<const char*>(KEL_PAL), 768));
    EXPECT_EQ(pc::getch(), 'c');
  }
}

TEST_F(Splash, SourceWithoutAPictureLeavesTheScreenAndTheSplashGoesOn) {
  const fs::path missing = dir_ / "missing.raw";
  struct Case {
    const char* name;
    fs::path path;
  } cases[] = {
      {"missing", missing},
      {"directory", dir_},
      {"short by a byte", write_picture("short.raw", 0, size_t(kSplashBytes) - 1)},
      {"tiny", write_picture("tiny.raw", 0, 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boot("wait 30\n" + dump("first") + "wait 1000\nkey a\n");
    pattern();
    const Screen before = screen();
    LoadXEL(c.path.c_str());
    const Screen first = dumped("first");
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x)
        if (outside_craft(x, y)) {
          ASSERT_EQ(first[size_t(y) * 640 + x], before[size_t(y) * 640 + x]) << x << "," << y;
        }
    // One key ended the first flight only: the rest took its full time.
    EXPECT_GT(pc::clock_us(), 20'000'000u);
    EXPECT_FALSE(pc::kbhit());
  }
}

TEST_F(Splash, PlaysAtAWatchablePaceAndEndsClean) {
  boot("");
  const std::vector<uint8_t> start_palette(pc::machine().dac.rgb.begin(),
                                           pc::machine().dac.rgb.end());
  pattern();
  FireStatus = 0;
  LoadXEL(nullptr);
  const auto& log = host().speaker_log();
  ASSERT_FALSE(log.empty());
  const uint64_t end = pc::clock_us();
  const uint64_t flown = first_silence_us();  // end of the first flight
  const uint64_t burnt = log.back().first;    // silence after the fire
  EXPECT_GT(flown, 10'000'000u);              // the craft slows down as it crosses
  EXPECT_GT(burnt - flown, 2'000'000u);       // fade, two fast flights, the panel, the fire
  EXPECT_LT(burnt - flown, 12'000'000u);
  EXPECT_GT(end - burnt, 12'000'000u);  // fade, curtain, last fade
  EXPECT_LT(end, 60'000'000u);
  EXPECT_EQ(log.back().second, 0u);

  const auto& vram = pc::machine().video.vram;
  EXPECT_TRUE(
      std::all_of(vram.begin(), vram.begin() + 10 * 65536, [](uint8_t v) { return v == 0; }));
  EXPECT_EQ(pc::machine().video.start_y, 0);
  EXPECT_EQ(std::vector<uint8_t>(pc::machine().dac.rgb.begin(), pc::machine().dac.rgb.end()),
            start_palette);
  EXPECT_EQ(FireStatus, 1);
}

TEST_F(Splash, KeysEndEachStepAndAtMostTwoAreRead) {
  boot("wait 10\nkey a b c\n");
  LoadXEL(nullptr);
  EXPECT_LT(pc::clock_us(), 300'000u);
  EXPECT_EQ(pc::getch(), 'c');
  EXPECT_FALSE(pc::kbhit());
}

TEST_F(Splash, ClickOnTheCraftLowOnTheScreenShootsItDown) {
  // The craft's height offset is the machine's first random number.
  boot("");
  const int DY = pc::random(100);
  const int full = 420 - DY / 2;
  struct Case {
    const char* name;
    int frame;  // the button is held on the middle of the craft at this frame
    bool shot;
  } cases[] = {{"high", 200 - DY, false}, {"low", 380 - DY, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int x = 3 * c.frame / 2 + 17, y = c.frame + DY + 17;
    boot("mouse " + std::to_string(x) + " " + std::to_string(y) + "\ndown left\n");
    LoadXEL(nullptr);
    const size_t frames = frames_of_first_flight();
    if (c.shot) {
      EXPECT_LT(frames, size_t(c.frame));
      EXPECT_GT(int(frames) + DY, 300);  // the craft's top when it was hit
    } else {
      EXPECT_EQ(frames, size_t(full));
    }
  }
}

}  // namespace
}  // namespace dialogs_test
