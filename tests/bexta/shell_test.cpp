// The screen, the menu tree, the start and the file dialogs.
#include <malloc.h>

#include "base/tcvn3.h"
#include "fixture.h"
#include "tests/support/program_run.h"

namespace {

using ShellTest = BextaTest;

// From the first bar item: the second item's pull-down, its last entry.
const Keys kExit = {kRightKey, 13, kHomeKey, kDownKey, kDownKey, kDownKey, 13};

// One expected menu entry. sub is the address of a list head rather than the head itself, and a
// null sub means the entry's node link must be null.
struct Entry {
  const char* text;
  int16_t code;
  bx::LIST** sub = nullptr;
};

// One expected list. len is compared with the first node's len field only, while each item of
// entries is compared with one node in chain order.
struct MenuCase {
  const char* what;
  bx::LIST** list;
  int8_t len;
  std::vector<Entry> entries;
};

// The expected texts go through _vn because the menu holds TCVN3 bytes, one per letter, so a plain
// UTF-8 literal with accents would not compare equal.
TEST_F(ShellTest, InitBuildsTheMenuTree) {
  INIT();
  const std::vector<MenuCase> tree = {
      {"HEAD",
       &HEAD,
       5,
       {{" Nhập mới          "_vn, 11, nullptr},
        {" Xem thông tin     "_vn, 12, &L_XEM},
        {" Tìm thông tin     "_vn, 13, &L_TIM},
        {" Sắp xếp           "_vn, 14, &L_XEP},
        {" Tính toán (Count) "_vn, 15, &L_SUM}}},
      {"L_XEM", &L_XEM, 2, {{" Toàn bộ    "_vn, 221}, {" Rút gọn    "_vn, 222}}},
      {"L_TIM",
       &L_TIM,
       3,
       {{" Tên đối tượng        "_vn, 111},
        {" Địa chỉ              "_vn, 112},
        {" Đặc điểm và ghi chú  "_vn, 113}}},
      {"L_XEP",
       &L_XEP,
       4,
       {{" Theo tên tăng   "_vn, 331},
        {" Theo tên giảm   "_vn, 332},
        {" Theo năm tăng   "_vn, 333},
        {" Theo năm giảm   "_vn, 334}}},
      {"L_SUM", &L_SUM, 2, {{" Theo A B C D E ", 441}, {" A/B........... ", 442}}},
      {"TAIL",
       &TAIL,
       4,
       {{" Giới thiệu        "_vn, 21},
        {" Mở  File   (Open) "_vn, 22},
        {" Cất File   (Save) "_vn, 23},
        {" Thoát      (Exit) "_vn, 24}}},
  };
  for (const MenuCase& m : tree) {
    bx::LIST* n = *m.list;
    // Stops the test here, since the next lines read through n.
    ASSERT_NE(n, nullptr) << m.what;
    EXPECT_EQ(n->prev, nullptr) << m.what << " starts at its first node";
    EXPECT_EQ(n->len, m.len) << m.what;
    // Expected position, starting again at 1 for every list. The scan++ below moves it on once per
    // entry, as the check evaluates its arguments once.
    int16_t scan = 1;
    for (const Entry& e : m.entries) {
      ASSERT_NE(n, nullptr) << m.what;
      EXPECT_STREQ(n->str, e.text) << m.what;
      EXPECT_EQ(n->code, e.code) << m.what;
      EXPECT_EQ(n->scan, scan++) << m.what;
      // The link must equal the submenu's own head pointer, so L_XEM and the others have to rest
      // on their first node once INIT returns.
      EXPECT_EQ(n->node, e.sub ? *e.sub : nullptr) << m.what << " " << e.code;
      n = n->next;
    }
    // After the last expected entry the chain must end; a surplus entry would leave n non-null.
    EXPECT_EQ(n, nullptr) << m.what;
  }

  // The bar is a two-item chain linked both ways and closed at both ends, with HEAD and TAIL
  // hanging below it as pull-downs.
  EXPECT_EQ(mainMENU, &MENU1);
  EXPECT_EQ(MENU1.next, &MENU2);
  EXPECT_EQ(MENU2.prev, &MENU1);
  EXPECT_EQ(MENU1.prev, nullptr);
  EXPECT_EQ(MENU2.next, nullptr);
  EXPECT_EQ(MENU1.code, 0);
  EXPECT_EQ(MENU2.code, 1);
  EXPECT_EQ(MENU1.node, HEAD);
  EXPECT_EQ(MENU2.node, TAIL);
  EXPECT_STREQ(MENU1.str, " Các tính năng "_vn);
  EXPECT_STREQ(MENU2.str, " Trợ giúp "_vn);
  EXPECT_EQ(MENU1.x, 23);
  EXPECT_EQ(MENU1.X, 37);
  EXPECT_EQ(MENU2.x, 42);
  EXPECT_EQ(MENU2.X, 55);

  const Screen s = screen();
  // 80 columns by 25 rows give 2000 cells of two bytes each, the character at the even offset and
  // its attribute at the odd one. INIT must have filled them all alike.
  for (int i = 0; i < 2000; ++i) {
    ASSERT_EQ(s[2 * i], 0xB1) << i;
    ASSERT_EQ(s[2 * i + 1], 0x21) << i;
  }
}

TEST_F(ShellTest, QuittingInTheHelpViewerFreesItsText) {
  INIT();
  // Leaves HELP through the pc::Quit exception instead of a key, so the text has to be released
  // while the stack unwinds. The catch keeps the quit inside the driven body.
  auto quit_in_help = [this] {
    drive({{}}, [this] {
      at_step(0, [] { pc::machine().request_quit(1); });
      try {
        HELP();
      } catch (const pc::Quit&) {
      }
    });
    // The captured screens live on the same heap that is measured below, so their storage is given
    // back as well as cleared.
    shots.clear();
    shots.shrink_to_fit();
  };
  quit_in_help();  // whatever the first run keeps for good
  // Starts the second run from a reset machine on the same host, so nothing of the first quit
  // carries over into it.
  pc::reset_machine(pc::machine().host);
  // uordblks is the number of bytes malloc has handed out and not got back.
  const size_t before = mallinfo2().uordblks;
  quit_in_help();
  const size_t after = mallinfo2().uordblks;
  // The limit is the size of one node, so even a single help line left behind reaches it and fails
  // the check, while smaller growth is tolerated.
  EXPECT_LT(after - before, sizeof(bx::LIST)) << "the help lines leaked";
}

// bexta_main in-process with a file name; the returned status, or the quit
// status when the machine time ran out while it was still running.
int run_main(const std::string& name) {
  support::ProgramRun program(bexta_main);
  return program.run("wait 900000\n", {name});
}

TEST_F(ShellTest, StartRefusesAFileNameLongerThanTheBuffer) {
  const std::string dir = folder_.path().string() + "/";
  // Padded to exactly kFileNameSize - 1 characters, which leaves one byte for the terminating
  // null; too_long has one character more. The folder path itself must be shorter than the buffer
  // for the subtraction to work.
  const std::string fits = dir + std::string(kFileNameSize - 1 - dir.size(), 'f');
  const std::string too_long = fits + "g";
  // Interrupt 8 is the PC's timer tick. Its handler is noted first so that both runs can be
  // compared with it.
  const pc::isr timer = pc::getvect(8);

  EXPECT_EQ(run_main(too_long), 2);
  EXPECT_EQ(pc::getvect(8), timer) << "nothing was hooked";
  EXPECT_EQ(ch(screen(), 0, 0), ' ') << "nothing was drawn";

  // A name that fits starts the program; the sample record stands in for the
  // missing file. The machine time runs out in the menu loop.
  EXPECT_EQ(run_main(fits), 124);
  EXPECT_EQ(pc::getvect(8), timer) << "the timer vector is back";
  EXPECT_EQ(DATA, nullptr) << "the records were released";
  const Screen s = screen();
  EXPECT_EQ(at(s, 38, 4, "-**-"), "-**-");
  // Columns 0 and 79 are the two ends of a row, so a bar on row 4 or row 24 that stops short of
  // either edge fails.
  EXPECT_EQ(attr(s, 0, 4), 0xF5);
  EXPECT_EQ(attr(s, 79, 4), 0xF5);
  EXPECT_EQ(attr(s, 0, 24), 0x50);
  EXPECT_EQ(attr(s, 79, 24), 0x50);
  EXPECT_EQ(at(s, 23, 4, " Các tính năng "_vn), " Các tính năng "_vn);
}

TEST_F(ShellTest, ProcedureSuppliesTheSampleRecordOnlyWhenTheFileHasNone) {
  struct Case {
    const char* what;
    std::string bytes;
    int records;
  };
  // A data file here is the letter H followed by records, each made of three CRLF-ended texts, a
  // CRLF-ended number and two raw bytes. The one-record file is therefore 13 bytes: H, then "A"
  // and two empty lines (7), "1" with its line end (3) and the bytes 1 and 1.
  for (const Case& c : {Case{"signature only", "H", 1}, Case{"not a data file", "hello", 1},
                        Case{"one record", "HA\r\n\r\n\r\n1\r\n\1\1", 1},
                        Case{"two records", "HA\r\n\r\n\r\n1\r\n\1\1B\r\n\r\n\r\n1\r\n\1\1", 2}}) {
    // Drops the records of the case before, which would otherwise be counted with this file's.
    bx::freeLIST(&DATA);
    write_file(path("d.txt"), c.bytes);
    INIT();
    drive({kExit}, [&] { Procedure(path("d.txt").c_str()); });
    EXPECT_EQ(count_records(DATA), c.records) << c.what;
    const bool sample =
        std::string(first()->str).find("(Bản ghi mẫu ! Nên ghi bằng tiếng English)"_vn) !=
        std::string::npos;
    // The size separates the cases: the files without a record have 1 and 5 bytes, those with
    // records 13 and 25. Counting alone would not do, since the sample and a one-record file both
    // give 1.
    EXPECT_EQ(sample, c.bytes.size() < 6) << c.what;
  }
}

}  // namespace
