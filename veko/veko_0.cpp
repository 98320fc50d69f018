// The splash, the about and help screens.
#include "veko/veko_0.h"

#include <cstdio>
#include <filesystem>

#include "base/tcvn3.h"
#include "platform/pc.h"
#include "svga/font.h"
#include "svga/ms_vbe.h"
#include "svga/vbe_pop.h"
#include "svga/workpal.h"
#include "veko/fire.h"
#include "veko/xel.h"

namespace {

// About entry 25: "&M&e&s&s&a&g&e &!" between spaces, then a marked triangle (glyph 16).
constexpr std::array<char, 49> kMessageEntry = [] {
  // The parts take 17 + 17 + 11 + 2 = 47 bytes, so two zeros remain and the text is terminated. A
  // longer word needs a larger array.
  std::array<char, 49> s{};
  const char word[] = "&M&e&s&s&a&g&e &!";
  size_t n = 0;
  for (int i = 0; i < 17; ++i) s[n++] = ' ';
  for (size_t i = 0; word[i]; ++i) s[n++] = word[i];
  for (int i = 0; i < 11; ++i) s[n++] = ' ';
  s[n++] = '&';
  s[n++] = char(16);
  return s;
}();

}  // namespace

const char* help[kHelpLines] = {
    "                   &H&ư&ớ&n&g &d&ẫ&n"_vn,
    "   Có thể dùng mouse hay phím để thao tác"_vn,
    "     Thay đổi thuộc tính của Mục tiêu:"_vn,
    " - color:"_vn,
    "     Lựa chọn mầu của mục tiêu từ bảng color,"_vn,
    "   mầu của mục tiêu sẽ quy định sắc mầu quỹ"_vn,
    "   đạo của mục tiêu theo bảng color."_vn,
    " - Hệ số tốc độ:"_vn,
    "    Nó quy định độ nhanh/chậm của mục tiêu,"_vn,
    "   nó không phải là tốc độ của mục tiêu, bởi"_vn,
    "   vì tốc độ các thao tác trong chương trình"_vn,
    "   này phụ thuộc vào tốc độ máy tính của bạn."_vn,
    "     Giá trị của hệ số này càng lớn thì tốc độ"_vn,
    "   của mục tiêu càng nhỏ."_vn,
    "   Để chương trình chạy trong thời gian thực"_vn,
    "   (đúng như thực tế) thì cần phải hiệu chỉnh"_vn,
    "   lại đôi chút ở chương trình nguồn của tôi"_vn,
    "   cho phù hợp với tốc độ cụ thể của bộ vi xử"_vn,
    "   lý của bạn."_vn,
    "      Thay đổi thuộc tính của đài radar:"_vn,
    " - Độ rộng cánh sóng:"_vn,
    "    Nó là hệ số tỷ lệ với độ rộng của cánh"_vn,
    "   sóng, ta cũng có thể coi nó tỷ lệ với độ"_vn,
    "   nhạy của đài radar."_vn,
    "                    &C&h&ú& &ý&:"_vn,
    "    Nếu độ rộng của cánh sóng quá lớn thì công"_vn,
    "   suất của đài radar sẽ phải rất lớn ------>>"_vn,
    "   có thể không phù hợp với thực tế."_vn,
    "    Nếu độ rộng của cánh sóng càng nhỏ thì khả"_vn,
    "   năng phát hiện mục tiêu càng kém, nhất là"_vn,
    "   khi tốc độ quét của cánh sóng lớn. Vì vậy"_vn,
    "   bạn không nên cho độ rộng cánh sóng nhỏ khi"_vn,
    "   tốc độ quét của cánh sóng lớn."_vn,
    " - Đa hiển thị:"_vn,
    "   Đây là một cơ chế thông minh cuả đài radar."_vn,
    "   Dựa vào các thông số của mục tiêu mà đài"_vn,
    "   radar đo được, radar sẽ tự động phỏng đoán"_vn,
    "   các thông số của mục tiêu trong tương lai;"_vn,
    "   Thông số của các mục tiêu sẽ được hiển thị"_vn,
    "   đồng thời khi có mục tiêu trong cánh sóng."_vn,
    "   Chỉ các thông số của các mục tiêu nằm trong"_vn,
    "   cánh sóng là giá trị đo thực, còn các thông"_vn,
    "   số của các mục tiêu còn lại là phỏng đoán."_vn,
    "    Chế độ đa hiển thị khi có đánh dấu vào ô"_vn,
    "   đa hiển thị."_vn,
    "      Version mới nhất 10/2001          &*&.&k&e&l"_vn,
    "         --------- &M&e&s&s&a&g&e ---------"_vn,
    "  Trên bảng hiển thị các thông số của mục tiêu"_vn,
    " độ cao h(km/h) đặt mặc định hay không xác"_vn,
    " định, do vậy khi 2 mục tiêu cùng phương vị và"_vn,
    " cự ly thì chưa chắc chúng đã cùng độ cao, tức"_vn,
    " là chưa chắc đã đâm nhau. Vì vậy ở đây ta bỏ"_vn,
    " qua hiện tượng đâm nhau giữa 2 mục tiêu."_vn,
    "  Do thời gian có hạn nên chương trình còn"_vn,
    " thiếu một số chức năng cao cấp như :"_vn,
    "   - Người sử dụng tự vẽ quỹ đạo cho mục tiêu."_vn,
    "   - Thay đổi độ cao của mục tiêu -> đâm ?."_vn,
    "   - Thay đổi gia tốc mục tiêu."_vn,
    "   - Hiệu ứng đâm nhau của 2 mục tiêu làm fire"_vn,
    "   - ... (làm hết thì !!! :-))"_vn,
    " Chúc các bạn thành công !"_vn,
    "                                    &*&.&k&e&l"_vn,
    " ( Program only one ... :-O ! )"_vn,
    "     Nhóm phát triển chương trình *.kel"_vn,
    "         Bộ phận mô phỏng và đồ họa"_vn,
    "          ----------------------- "_vn,
    "                &B&à&i &T&ậ&p &L&ớ&n"_vn,
    "Chương trình mô phỏng hiển thị mục tiêu radar"_vn,
    " "_vn,
    "   Môn học: lập trình đồ họa trên máy PC"_vn,
    "   Hướng dẫn: nhóm phát triển chương trình"_vn,
    "   Thực hiện: nhóm phát triển *.kel"_vn,
    "   Nhóm: mô phỏng đài radar"_vn,
    " -------------------------------------------"_vn,
    "           &Thời gian thực hiện:"_vn,
    "   cuối tháng 8/2001 -> đầu tháng 10/2001"_vn,
    "                 &Mã nguồn:"_vn,
    "      C++ thuần, không dùng thư viện ngoài"_vn,
    "                &Công nghệ:"_vn,
    "          lập trình cổ điển DOS"_vn,
    "         đồ họa VESA 640x480x256"_vn,
    "      thư viện đồ hoạ tự viết từ đầu"_vn,
    "            &Cấu hình máy tính:"_vn,
    "màn hình làm tươi nhanh kịp tốc độ vi xử lý !"_vn,
    "             &Yêu cầu bài tập:"_vn,
    "   đề bài do nhóm phát triển tự đặt ra"_vn,
    " -------------------------------------------"_vn,
    kMessageEntry.data(),
    " -------------------------------------------"_vn,
    "               &N&h&ó&m &p&h&á&t &t&r&i&ể&n"_vn,
    "   Góp ý xin gửi về nhóm phát triển"_vn,
    "   Mã nguồn và tài liệu đi kèm chương trình"_vn,
    "   Cảm ơn bạn đã dùng chương trình !"_vn,
    "               Version mới nhất"_vn,
    "  &C&h&ủ &n&h&ậ&t &1&7&/&1&0&/&2&0&0&1 &*&.&k&e&l"_vn,
    " ",
};

namespace {
// A plain array cannot be returned from a function, so this wrapper carries the 768 bytes out of
// kel_pal. KEL_PAL can then refer to a true array of unsigned char.
struct Palette768 {
  unsigned char v[768];
};
constexpr Palette768 kel_pal() {
  Palette768 p{};
  const std::array<uint8_t, 768> a = splash::palette();
  for (size_t i = 0; i < a.size(); ++i) p.v[i] = a[i];
  return p;
}
constexpr Palette768 kKelPal = kel_pal();
}  // namespace

// Bound to a compile-time constant, so the palette is ready before any start-up code runs, in
// whatever order the globals are built.
const unsigned char (&KEL_PAL)[768] = kKelPal.v;
RGB_PALETTE pall[256];
vk::LIST* HEAD = nullptr;
vk::LIST* TAIL = nullptr;

namespace {

// The last 640 x 480 bytes of the file, when it is a regular file that long.
void show_picture(const char* path) {
  namespace fs = std::filesystem;
  // The overloads taking ec report errors without throwing, so a missing or unreadable file just
  // means no picture.
  std::error_code ec;
  if (!path || !fs::is_regular_file(path, ec)) return;
  const std::uintmax_t size = fs::file_size(path, ec);
  // ec is tested first because a failed file_size returns the largest possible value, which would
  // pass the length test. The length test in turn keeps the seek below from going before the start
  // of the file.
  if (ec || size < std::uintmax_t(kSplashBytes)) return;
  FILE* f = std::fopen(path, "rb");
  if (!f) return;
  // Counted from the end, so whatever precedes the picture, such as the program itself, is
  // skipped: a file of 400000 bytes is read from offset 92800.
  if (std::fseek(f, -long(kSplashBytes), SEEK_END) != 0) {
    std::fclose(f);
    return;
  }
  putbox(0, 0, 639, 479, f);
}

// Reads one key if one is waiting.
void take_key() {
  // Takes one key and never waits. The flights and the curtain only test for a key and leave it
  // unread, so one press cuts short every such stage up to the next call of this function.
  if (pc::kbhit()) pc::getch();
}

// The craft slows down as it crosses; a click on it low on the screen sets it on fire.
void first_flight(VIDEOF& store) {
  const int16_t DY = pc::random(100);
  // A lower start gets fewer steps: DY = 40 gives 400 steps, the last at left 598 and top 439.
  for (int16_t i = 0; i < 420 - DY / 2; ++i) {
    if (pc::kbhit()) {
      store.videof(-2);
      return;
    }
    const int16_t left = int16_t(3 * i / 2), top = int16_t(i + DY);
    // The old background must go back before the new one is saved, or the craft itself would be
    // saved and then left behind on the screen.
    store.videof(-2);
    store.videof(left, top, -1);
    outXEL35(left, top, XEL35);
    Msshow();
    // The wait grows with i: nothing for the first five steps, 80 ms at i = 400.
    pc::delay(unsigned(i / 5));
    if (MsClick(left, top, int16_t(left + 34), int16_t(top + 34))) {
      Mshide();
      if (top > 300) {
        store.videof(-2);
        FIRE_XEL(300.0f, int16_t(left - 20), int16_t(top - 10), 60, 50, 16, 0);
        return;
      }
    }
    pc::sound(unsigned(20 + pc::random(30)));
    Mshide();
  }
}

// The craft at full speed, drawn 4 pixels above the background it saves, so it leaves a
// trail.
void fast_flight(VIDEOF& store, int16_t steps) {
  for (int16_t i = 0; i < steps; ++i) {
    // The key stays unread, so a press during the first of the two fast flights ends the second at
    // its first step as well.
    if (pc::kbhit()) return;
    store.videof(-2);
    // The save box covers rows i + 94 and below, so the top four rows of the craft at i + 90 are
    // never restored and form the trail.
    store.videof(int16_t(3 * i / 2), int16_t(i + 94), -1);
    outXEL35(int16_t(3 * i / 2), int16_t(i + 90), XEL35);
  }
}

void credit_panel() {
  pc::sound(20);
  // Loads entries 241 to 255 with a dark violet ramp for the panel, up to (28, 14, 56) at 255.
  // This replaces the white there, so the lines in colour 255 appear in that shade until KEL_PAL
  // is set again.
  for (int i = 0; i <= 14; ++i)
    setrgbpalette(uint8_t(241 + i), uint8_t(2 * i), uint8_t(i), uint8_t(4 * i));
  setcolorbarxor(140, 175, 500, 406, 241);
  struct Line {
    int16_t x, y;
    const char* text;
    int16_t color;
  };
  static const Line lines[] = {
      {370, 400, "     Version 3.1 - 9/2001", 255},
      {370, 460, "  Nhóm phát triển *.kel"_vn, 255},
      // The closing " *.kel" at (280, 200) completes this line.
      {120, 200, "     Nhóm phát triển"_vn, 230},
      {120, 220, "          Bộ phận mô phỏng và đồ họa"_vn, 230},
      {120, 238, "            --------------------- ", 230},
      {120, 260, "    Chương Trình Mô Phỏng Đài Radar Tự Động"_vn, 230},
      {120, 326, "     Hướng dẫn: nhóm phát triển chương trình"_vn, 230},
      {120, 346, "     Thực hiện: nhóm phát triển *.kel"_vn, 230},
      {120, 366, "     Nhóm: mô phỏng đài radar"_vn, 230},
  };
  for (const Line& l : lines) outtextxyVN(l.x, l.y, l.text, l.color, 16, 80);
}

// The dark tint sweeps in from the right while the tower picture slides to x = 264.
void curtain(VIDEOF& store) {
  for (int16_t i = 0; i < 315; ++i) {
    const int16_t x = int16_t(640 - 2 * i);
    // Two columns per step, because x moves by 2. They lie just left of the box restored below, so
    // the restore cannot wipe them, and drawing them before the picture keeps its left edge
    // untinted.
    setcolorbarxor(x, 0, x, 480, 241);
    setcolorbarxor(int16_t(x - 1), 0, int16_t(x - 1), 480, 241);
    if (i < 189) {
      store.videof(-2);
      store.videof(x, 60, -1);
      outXEL132x92(x, 60, XEL132x92);
    } else {
      // The picture rests after 189 steps, at i = 188. The remaining 126 steps wait 52 ms each, so
      // the tint needs about 6.5 seconds more to reach x = 12.
      pc::delay(50);
    }
    pc::delay(2);
    if (pc::kbhit()) return;
  }
}

// Pushes help lines first..last onto *list; false when memory ran out.
bool push_lines(vk::LIST** list, int first, int last) {
  // Both ends are included. On failure the lines already pushed stay in the list, so the caller
  // must free it in either case.
  for (int l = first; l <= last; ++l)
    if (!vk::pushLIST(list, help[l], 0)) return false;
  return true;
}

}  // namespace

void TRU_COLOR(int16_t x, int16_t y, int16_t X, int16_t Y, uint8_t color, int16_t type) {
  // The offset is added in int, so color + offset does not wrap at 255. With color 121 over ten
  // columns, type 1 runs from 121 at the left to 130 at the right, and type -1 the other way
  // round.
  if (type == 2 || type == -2) {
    for (int16_t i = y; i <= Y; ++i)
      linecolor(x, i, X, i, int16_t(color + (type == 2 ? i - y : Y - i)), 0);
  } else {
    for (int16_t i = x; i <= X; ++i)
      linecolor(i, y, i, Y, int16_t(color + (type == -1 ? X - i : i - x)), 0);
  }
}

void LoadXEL(const char* argv) {
  VIDEOF store(0, 0, 35, 35, pc::temp_path("x04.img").c_str());
  // Must come before KEL_PAL is loaded; otherwise pall would hold the splash palette and the
  // closing setallpalette would bring back the wrong colours.
  getpalette(pall);
  setfullpalette(KEL_PAL);
  show_picture(argv);

  first_flight(store);
  Msshow();
  pc::nosound();
  DARK(3);
  // Drops the key that may have ended the first flight, so that it does not end the fast flights
  // too.
  take_key();
  setfullpalette(KEL_PAL);

  fast_flight(store, 197);
  credit_panel();
  fast_flight(store, 195);
  FIRE_XEL(70.0f, 300, 400, 300, 50, 16, 0);
  pc::nosound();
  DARK(2);
  // Also undoes the violet ramp which credit_panel put into entries 241 to 255.
  setfullpalette(KEL_PAL);

  // The box becomes 93 x 133 for the tower picture and starts just beyond the right edge. Saving
  // it here gives the curtain's first restore something to put back.
  store.moveto(640, 150, 732, 282);
  store.videof(-1);
  for (int i = 0; i <= 14; ++i)
    setrgbpalette(uint8_t(241 + i), uint8_t(2 * i), uint8_t(2 * i), uint8_t(4 * i));
  // Without this, a key pressed during the flights would stop the curtain at its first step.
  take_key();
  curtain(store);

  // Entry 240 turns bright green only now, after the curtain, for the text that follows.
  setrgbpalette(240, 10, 63, 10);
  outtextxyVN(280, 200, " *.kel", 240, 242, 80);
  DARK(1);
  // Hidden before the clear, so that the pixels it kept do not come back on the black screen.
  Mshide();
  clrscr(0, 0, 9);
  setdisplaystart(0, 0);
  // Set after the clear, so that the remains of the splash are not seen in the caller's colours.
  setallpalette(pall);
  FireStatus = 1;
}

void GioiThieu(int16_t a, int16_t b) {
  MENU window(a, b, int16_t(a + 400), int16_t(b + 242), "");
  window.dround = 0;
  // The saved box reaches 30 lines below the window because the side bands run down to Y + 28.
  // Both screens use the same temporary file, so one must not be opened while the other is up.
  VIDEOF under(int16_t(window.x - 10), int16_t(window.y - 10), int16_t(window.X + 10),
               int16_t(window.Y + 30), pc::temp_path("trogiup.img").c_str());
  vk::initLIST(&HEAD);
  vk::initLIST(&TAIL);
  bool built = push_lines(&HEAD, 46, 62);
  vk::headLIST(&HEAD);
  codeLIST(&HEAD, 100);
  scanLIST(&HEAD);
  // Rewound once more because the assignment to node below copies the pointer as it stands, and
  // the message list has to be entered at its first line.
  vk::headLIST(&HEAD);
  for (int l = 63; built && l <= 94; ++l) {
    built = vk::pushLIST(&TAIL, help[l], 0) != 0;
    if (built && l == 87) TAIL->node = HEAD;
  }
  scanLIST(&TAIL);
  vk::headLIST(&TAIL);
  if (built) {
    // The pointer is hidden before the save, or it would be stored with the background and
    // reappear when that is put back.
    Mshide();
    under.videof(-1);
    window.fix = 1;
    window.dround = 1;
    // The bands mirror each other: both have 130 next to the window and fall to 121 at the outer
    // edge.
    TRU_COLOR(int16_t(window.x - 10), int16_t(window.y - 8), int16_t(window.x - 1),
              int16_t(window.Y + 28), 121, 1);
    TRU_COLOR(int16_t(window.X + 1), int16_t(window.y - 8), int16_t(window.X + 10),
              int16_t(window.Y + 28), 121, -1);
    int16_t result = 0;
    popMENU(window, &TAIL, &result, 5);
    Mshide();
    under.videof(-2);
  }
  // Reached also when building failed, so partly filled lists are released and the shared pointers
  // can be used by the next screen.
  vk::freeLIST(&HEAD);
  vk::freeLIST(&TAIL);
}

void TroGiup(int16_t a, int16_t b) {
  MENU window(a, b, int16_t(a + 385), int16_t(b + 250), "");
  window.dround = 0;
  VIDEOF under(int16_t(window.x - 10), int16_t(window.y - 10), int16_t(window.X + 10),
               int16_t(window.Y + 10), pc::temp_path("trogiup.img").c_str());
  vk::initLIST(&TAIL);
  // Pushes 47 lines. If one fails, nothing is drawn and only the freeing at the end takes place.
  const bool built = push_lines(&TAIL, 0, 46);
  scanLIST(&TAIL);
  vk::headLIST(&TAIL);
  if (built) {
    Mshide();
    under.videof(-1);
    TRU_COLOR(int16_t(window.x - 10), int16_t(window.y - 8), int16_t(window.x - 1),
              int16_t(window.Y + 8), 151, 1);
    // Starts on column X itself, unlike the about screen's band at X + 1, and ends at X + 9,
    // inside the saved box.
    TRU_COLOR(window.X, int16_t(window.y - 8), int16_t(window.X + 9), int16_t(window.Y + 8), 151,
              -1);
    textLIST(window, &TAIL);
    Mshide();
    under.videof(-2);
  }
  vk::freeLIST(&TAIL);
}
