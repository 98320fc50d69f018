// Box files, the stream forms, bank files and the VIDEOF codes.
#include <fcntl.h>

#include <functional>

#include "screen.h"

namespace svga_test {
namespace {

// Each test starts with a patterned screen and keeps a copy of it in pattern. The copy serves as
// the expected content, and assigning it back to vram() resets the screen between the cases of one
// test.
class Files : public Screen {
 protected:
  void SetUp() override {
    Screen::SetUp();
    fill_pattern();
    pattern = vram();
  }
  std::string file(const char* name) const { return dir.file(name); }
  // The screen bytes of a rectangle, row by row.
  static std::vector<uint8_t> box(const pc::HugeBytes& screen, int x1, int y1, int x2, int y2) {
    // This is also the layout of a box file: one byte for each pixel, rows from top to bottom,
    // with no header or padding.
    std::vector<uint8_t> b;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) b.push_back(screen[uint32_t(y) * 640 + x]);
    return b;
  }
  support::TempFolder dir;
  pc::HugeBytes pattern;
};

TEST_F(Files, SavedSquareComesBackElsewhere) {
  const std::string kel = file("kel.img");
  getbox(0, 0, 400, 400, kel.c_str());
  const std::vector<uint8_t> saved = read_bytes(kel);
  // Both corners are included, so 0 to 400 makes 401 pixels each way.
  EXPECT_EQ(saved.size(), 401u * 401);
  EXPECT_EQ(saved, box(pattern, 0, 0, 400, 400));
  // Banks 0 to 4 hold 327680 bytes and so cover the 307200 visible ones. The pixels checked just
  // outside the box must keep this 9.
  clrscr(9, 0, 4);
  putbox(200, 50, 600, 450, kel.c_str());
  EXPECT_EQ(box(vram(), 200, 50, 600, 450), saved);
  EXPECT_EQ(at(199, 50), 9);
  EXPECT_EQ(at(601, 450), 9);
  EXPECT_EQ(at(200, 49), 9);
  EXPECT_EQ(at(600, 451), 9);
}

TEST_F(Files, RectangleIsClampedToScreen) {
  struct Case {
    int16_t x1, y1, x2, y2;
    int cx1, cy1, cx2, cy2;  // clamped; cx2 < cx1: no file
  };
  // Clamping comes before the test for emptiness. For x from 700 to 800 the right edge becomes
  // 639, which is left of 700, so nothing is saved. For x from 600 to 700, 40 pixels remain.
  const Case cases[] = {
      {-10, -10, 9, 9, 0, 0, 9, 9},
      {600, 0, 700, 0, 600, 0, 639, 0},
      {630, 470, 900, 900, 630, 470, 639, 479},
      {5, 5, 4, 10, 1, 0, 0, 0},
      {700, 0, 800, 10, 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2);
    const std::string name = file("clamp.img");
    // The cases share one file name, so a file left by the previous case would spoil the check
    // that an empty box creates none.
    std::remove(name.c_str());
    getbox(c.x1, c.y1, c.x2, c.y2, name.c_str());
    if (c.cx2 < c.cx1) {
      EXPECT_FALSE(std::filesystem::exists(name));
      continue;
    }
    EXPECT_EQ(read_bytes(name), box(pattern, c.cx1, c.cy1, c.cx2, c.cy2));
    std::fill(vram().begin(), vram().end(), 0);
    // The unclamped corners are passed again. The bytes fit only because putbox clamps them in the
    // same way as getbox did.
    putbox(c.x1, c.y1, c.x2, c.y2, name.c_str());
    EXPECT_EQ(box(vram(), c.cx1, c.cy1, c.cx2, c.cy2), box(pattern, c.cx1, c.cy1, c.cx2, c.cy2));
    vram() = pattern;
  }
}

TEST_F(Files, RowsAcrossBankEndsRoundTrip) {
  // With 640 bytes a row, banks end inside rows 102, 204, 307 and 409. Row 102, for example, has
  // 256 pixels in bank 0 and 384 in bank 1. The ranges meet such a row at the end, alone, or in
  // the middle.
  for (auto [y1, y2] : {std::pair{100, 102}, {102, 102}, {203, 205}, {307, 307}, {405, 412}}) {
    SCOPED_TRACE(testing::Message() << "rows " << y1 << "-" << y2);
    const std::string name = file("rows.img");
    getbox(0, int16_t(y1), 639, int16_t(y2), name.c_str());
    EXPECT_EQ(read_bytes(name), box(pattern, 0, y1, 639, y2));
    std::fill(vram().begin(), vram().end(), 0);
    putbox(0, int16_t(y1), 639, int16_t(y2), name.c_str());
    pc::HugeBytes want(vram().size(), 0);
    std::copy(pattern.begin() + y1 * 640, pattern.begin() + (y2 + 1) * 640,
              want.begin() + y1 * 640);
    // Comparing the whole memory also catches bytes written outside the restored rows.
    EXPECT_EQ(vram(), want);
    vram() = pattern;
  }
}

TEST_F(Files, OnlyBankEndRowsAreClippedOnRestore) {
  const std::string name = file("clip.img");
  getbox(0, 101, 639, 103, name.c_str());
  std::fill(vram().begin(), vram().end(), 0);
  // The viewport stops at x = 100. Rows 101 and 103 lie within one bank and come back at full
  // width, while row 102 crosses from bank 0 to bank 1 and obeys the viewport, so its last 539
  // pixels stay 0.
  Setviewport(0, 0, 100, 479);
  putbox(0, 101, 639, 103, name.c_str());
  EXPECT_EQ(box(vram(), 0, 101, 639, 101), box(pattern, 0, 101, 639, 101));
  EXPECT_EQ(box(vram(), 0, 103, 639, 103), box(pattern, 0, 103, 639, 103));
  EXPECT_EQ(box(vram(), 0, 102, 100, 102), box(pattern, 0, 102, 100, 102));
  EXPECT_EQ(box(vram(), 101, 102, 639, 102), std::vector<uint8_t>(539, 0));
}

TEST_F(Files, MissingOrShortFileTouchesOnlyWhatItHolds) {
  putbox(0, 0, 639, 479, file("never-saved.img").c_str());
  EXPECT_EQ(vram(), pattern);

  // 1000 bytes for rows 101-103: row 101 whole, row 102 up to x = 359.
  std::vector<uint8_t> bytes(1000);
  // A period of 251 is out of step with the 640-byte rows, so a row taken from the wrong file
  // position would differ.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i % 251);
  write_file(file("short.img"), bytes);
  putbox(0, 101, 639, 103, file("short.img").c_str());
  pc::HugeBytes want = pattern;
  // A single copy is enough because rows of full width follow each other in memory without a gap.
  std::copy(bytes.begin(), bytes.end(), want.begin() + 101 * 640);
  EXPECT_EQ(vram(), want);

  // A short block row keeps the rest of its pixels.
  write_file(file("short2.img"), std::vector<uint8_t>(700, 0xAB));
  putbox(10, 10, 409, 12, file("short2.img").c_str());
  // The box is 400 pixels wide, so 700 bytes fill row 10 and 300 pixels of row 11, up to x = 309.
  // Row 12 gets nothing.
  EXPECT_EQ(box(vram(), 10, 10, 409, 10), std::vector<uint8_t>(400, 0xAB));
  EXPECT_EQ(box(vram(), 10, 11, 309, 11), std::vector<uint8_t>(300, 0xAB));
  EXPECT_EQ(box(vram(), 310, 11, 409, 12), box(pattern, 310, 11, 409, 12));
}

TEST_F(Files, UnwritableFileIsIgnored) {
  getbox(0, 0, 10, 10, file("no-such-dir/x.img").c_str());
  EXPECT_FALSE(std::filesystem::exists(file("no-such-dir")));
  VIDEOF v(file("no-such-dir/y.img").c_str());
  // The save can't open its file and the restore finds none. Both return quietly and leave the
  // screen as it was.
  v.videof(1);
  v.videof(2);
  EXPECT_EQ(vram(), pattern);
}

// Whether the stream's descriptor has been closed.
bool closed(int fd) {
  // F_GETFD fails on a descriptor that isn't open. The number must not have been reused by another
  // open in the meantime, so each check follows directly after the transfer.
  return fcntl(fd, F_GETFD) == -1;
}

TEST_F(Files, StreamForms) {
  // Saving after a header at the stream's position; the stream is closed.
  const std::string name = file("stream.img");
  FILE* f = std::fopen(name.c_str(), "wb");
  // Taken now, because the FILE may not be touched once getbox has closed it.
  const int fd = fileno(f);
  std::fputs("HDR", f);
  getbox(-5, 0, 639, 479, static_cast<FILE*>(nullptr));  // nothing, no crash
  // Ownership depends on the call: getbox closes the stream after a save but leaves it to the
  // caller when the box is empty. putbox closes it in both cases, as the end of this test shows.
  getbox(10, 10, 5, 5, f);                               // empty: stream stays open
  ASSERT_FALSE(closed(fd));
  EXPECT_EQ(std::fputs("!", f), 1);
  getbox(0, 0, 639, 479, f);
  EXPECT_TRUE(closed(fd));
  std::vector<uint8_t> bytes = read_bytes(name);
  // The four bytes are HDR and the exclamation mark, then the picture follows at the position
  // where the stream stood.
  ASSERT_EQ(bytes.size(), 4u + 307200);
  EXPECT_EQ(bytes[3], '!');
  EXPECT_TRUE(std::equal(pattern.begin(), pattern.begin() + 307200, bytes.begin() + 4));

  // A picture read from the tail of a longer file.
  std::vector<uint8_t> picture(307200);
  // 307200 / 1200 is 256, so the picture runs through the values 0 to 255 without wrapping.
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i / 1200);
  std::vector<uint8_t> program(5000 + picture.size(), 0x90);
  std::copy(picture.begin(), picture.end(), program.end() - 307200);
  write_file(name, program);
  f = std::fopen(name.c_str(), "rb");
  const int tail_fd = fileno(f);
  // putbox reads from the current position, so the caller must seek to the picture first.
  std::fseek(f, -307200, SEEK_END);
  putbox(0, 0, 639, 479, f);
  EXPECT_TRUE(closed(tail_fd));
  EXPECT_TRUE(std::equal(picture.begin(), picture.end(), vram().begin()));

  // An empty rectangle reads nothing but still closes the stream.
  vram() = pattern;
  f = std::fopen(name.c_str(), "rb");
  const int empty_fd = fileno(f);
  putbox(100, 100, 99, 200, f);
  EXPECT_TRUE(closed(empty_fd));
  EXPECT_EQ(vram(), pattern);
  putbox(0, 0, 9, 9, static_cast<FILE*>(nullptr));
  EXPECT_EQ(vram(), pattern);
}

TEST_F(Files, EachTransferCostsOneCharge) {
  // Both objects live outside the table because their destructors delete the files that the
  // restore cases need.
  VIDEOF banks(file("banks.img").c_str());
  VIDEOF region(5, 5, 50, 50, file("region.img").c_str());
  struct Case {
    const char* name;
    std::function<void()> op;
    uint64_t us;
  };
  // The order matters: putbox reads the a.img that getbox wrote, and each restore needs the save
  // before it. The charge is the same for a full screen and for a region of 46 x 46, and a
  // transfer that moves nothing is free.
  const Case cases[] = {
      {"getbox", [&] { getbox(0, 0, 639, 479, file("a.img").c_str()); }, 2000},
      {"putbox", [&] { putbox(0, 0, 639, 479, file("a.img").c_str()); }, 2000},
      {"putbox of a missing file", [&] { putbox(0, 0, 9, 9, file("none.img").c_str()); }, 0},
      {"empty box", [&] { getbox(9, 9, 0, 0, file("b.img").c_str()); }, 0},
      {"bank save", [&] { banks.videof(1); }, 2000},
      {"bank restore", [&] { banks.videof(2); }, 2000},
      {"region save", [&] { region.videof(-1); }, 2000},
      {"region restore", [&] { region.videof(-3); }, 2000},
  };
  for (const Case& c : cases) {
    const uint64_t t = pc::clock_us();
    c.op();
    EXPECT_EQ(pc::clock_us() - t, c.us) << c.name;
  }
}

TEST_F(Files, BankFileSavesAndRestoresWholeScreen) {
  {
    VIDEOF v(file("videof.img").c_str());
    // Code 0 means the code the object already holds, which for a new object is the bank save.
    v.videof(0);  // the default code: banks
    const std::vector<uint8_t> saved = read_bytes(file("videof.img"));
    // Whole banks are stored, so the file has 327680 bytes, 20480 more than the visible screen.
    ASSERT_EQ(saved.size(), 5u * 65536);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), pattern.begin()));
    clrscr(3, 0, 9);
    v.videof(2);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), vram().begin()));
  }
  EXPECT_FALSE(std::filesystem::exists(file("videof.img")));
}

TEST_F(Files, BankFileCoversFullWidthRowsOfTheRegion) {
  // Row 100 starts at offset 64000 in bank 0, and the region's last pixel is at 70710 in bank 1.
  // The x limits play no part in a bank file.
  VIDEOF v(300, 100, 310, 110, file("part.img").c_str());  // banks 0 and 1
  v.videof(1);
  EXPECT_EQ(read_bytes(file("part.img")).size(), 2u * 65536);
  std::fill(vram().begin(), vram().end(), 0);
  v.videof(-9);
  EXPECT_TRUE(std::equal(pattern.begin(), pattern.begin() + 2 * 65536, vram().begin()));
  EXPECT_EQ(vram()[2 * 65536], 0);
}

TEST_F(Files, RegionCodesAndMovingIcon) {
  VIDEOF v(0, 0, 19, 9, file("icon.img").c_str());
  // The region moves so that its top left corner is at (10, 20) and keeps its size of 20 x 10,
  // which puts the far corner at (29, 29). The code -1 is remembered in type.
  v.videof(10, 20, -1);  // save the background at (10, 20)
  EXPECT_EQ((std::vector<int>{v.x, v.y, v.X, v.Y}), (std::vector<int>{10, 20, 29, 29}));
  EXPECT_EQ(v.type, -1);
  barcolor(10, 20, 29, 29, 1, 0);  // the icon
  v.videof(-2);                    // background back
  EXPECT_EQ(vram(), pattern);
  barcolor(0, 0, 639, 479, 2, 0);
  // Code 0 repeats the last code given, now -2, so the background is restored a second time from
  // the same file.
  v.videof(0);  // code -2 kept: restore again
  EXPECT_EQ(box(vram(), 10, 20, 29, 29), box(pattern, 10, 20, 29, 29));
  EXPECT_EQ(at(9, 20), 2);
}

TEST_F(Files, DestructorDeletesFileEvenWhenOnlyRestored) {
  const std::string name = file("gone.img");
  // Written by the test and not by the object. VIDEOF still treats the file as its own and deletes
  // it at the end of the scope, so it must not be given a file that has to survive.
  write_file(name, std::vector<uint8_t>(100, 4));
  {
    VIDEOF v(0, 0, 9, 9, name.c_str());
    v.videof(-2);
    EXPECT_EQ(at(9, 9), 4);
  }
  EXPECT_FALSE(std::filesystem::exists(name));
  { VIDEOF never_saved(file("nothing.img").c_str()); }  // no file: no error
}

}  // namespace
}  // namespace svga_test
