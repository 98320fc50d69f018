// Sorting from the menu, the totals screen and the help viewer.
#include "base/tcvn3.h"
#include "fixture.h"

namespace {

using SortSumTest = BextaTest;

// From the first bar item: the second item's pull-down, its last entry.
const Keys kExit = {kRightKey, 13, kHomeKey, kDownKey, kDownKey, kDownKey, 13};

// Runs each sort through the real menu, so the key path, the dispatch and the sort are checked
// together.
TEST_F(SortSumTest, EachSortEntryOrdersTheWholeList) {
  struct Case {
    // Steps down from the first sort entry: 0 and 1 are by name, up and down, 2 and 3 by year, up
    // and down.
    int entry;
    std::vector<std::string> order;
  };
  const std::string an = "ăn"_vn, da = "Đà"_vn;
  // Names compare without case and then by TCVN3 byte, which puts Đà before ăn and both after Zed.
  // Years compare as signed 16-bit numbers, from Zed at -32768 through ăn at -5 to apple2 at
  // 32767.
  for (const Case& c : {Case{0, {"Apple", "apple2", "banana", "Zed", da, an}},
                        Case{1, {an, da, "Zed", "banana", "apple2", "Apple"}},
                        Case{2, {"Zed", an, da, "banana", "Apple", "apple2"}},
                        Case{3, {"apple2", "Apple", "banana", da, an, "Zed"}}}) {
    bx::freeLIST(&DATA);
    add("banana", "", "", 0, 0, 1999);
    add("Apple", "", "", 0, 0, 2001);
    add(an.c_str(), "", "", 0, 0, -5);
    add(da.c_str(), "", "", 0, 0, 300);
    add("apple2", "", "", 0, 0, 32767);
    add("Zed", "", "", 0, 0, -32768);
    INIT();
    // Enter opens the first pull-down, Home and three steps down reach its fourth entry, the
    // sorting one, and Enter opens that submenu. Each Home fixes the starting entry, so the path
    // does not depend on where the cursor was.
    Keys keys = {13, kHomeKey, kDownKey, kDownKey, kDownKey, 13, kHomeKey};
    for (int i = 0; i < c.entry; ++i) keys.push_back(kDownKey);
    keys.push_back(13);
    // No file called none is written, so the six records added above are the ones sorted.
    drive({keys, kExit, {'k'}}, [&] { Procedure(path("none").c_str()); });
    EXPECT_EQ(names(), c.order) << c.entry;
    int16_t scan = 1;
    // The sort must also renumber the records from 1 in their new order.
    for (bx::LIST* r = first(); r; r = r->next) EXPECT_EQ(r->scan, scan++) << c.entry;
  }
}

// One totals case. An empty string in rows means that the line shows no value.
struct SumCase {
  const char* what;
  std::vector<std::vector<std::string>> records;  // name, address, notes, day, month
  std::vector<std::string> rows;                  // the five values shown
};

// googletest finds this by its name and prints the case's title instead of the raw bytes of the
// struct.
void PrintTo(const SumCase& c, std::ostream* o) {
  *o << c.what;
}

class SumTest : public BextaTest, public ::testing::WithParamInterface<SumCase> {};

// With A, B and C the numbers that begin name, address and notes, and D and E the day and month,
// the rows are the sums of A, of A*B, of A*B+C and of A*B+C+D+E, then A/B of the last record. In
// the first case 3 and 8, then 4 and 9, give 3+4=7, 24+36=60 and 4/9=0.44444. The first record is
// left out unless it is the only one.
TEST_P(SumTest, TotalsScreen) {
  for (const auto& r : GetParam().records)
    add(r[0].c_str(), r[1].c_str(), r[2].c_str(), std::stoi(r[3]), std::stoi(r[4]));
  // Leaves DATA on the last record, so the later check that it stands on the first one proves that
  // SUM moved it.
  bx::tailLIST(&DATA);
  const Screen before = screen();
  drive({{27}}, [] { SUM(); });
  ASSERT_EQ(shots.size(), 1u);
  const Screen& s = shots[0];
  EXPECT_NE(row(s, 5).find("* Tính toán *"_vn), std::string::npos);
  EXPECT_EQ(at(s, 4, 9, "Tổng Địa chỉ * tên   :"_vn), "Tổng Địa chỉ * tên   :"_vn);
  std::vector<std::string> rows;
  // The values stand on every second row from 7 to 15. Each is cut at its first space, so a blank
  // field yields an empty string.
  for (int i = 0; i < 5; ++i) {
    std::string v = row(s, 7 + 2 * i, 29, 76);
    rows.push_back(v.substr(0, v.find(' ')));
  }
  EXPECT_EQ(rows, GetParam().rows);
  EXPECT_EQ(DATA ? DATA->prev : nullptr, nullptr) << "DATA is moved to the first record";
  EXPECT_EQ(screen(), before);
}

// The limits come from the widths used. 300*300 is 90000, which wraps to 24464 in 16 bits. 40000
// wraps to -25536 as a term, yet two of them add up to -51072 because the sum has 32 bits, and the
// quotient still uses the full 40000. A day of 200 is read as the signed byte -56, so 6-56+1 gives
// -49. Text without a leading number counts as 0, which as B leaves the quotient blank.
INSTANTIATE_TEST_SUITE_P(
    Records, SumTest,
    ::testing::Values(
        SumCase{
            "the first record takes no part",
            {{"100", "100", "100", "9", "9"}, {"3", "8", "", "0", "0"}, {"4", "9", "", "0", "0"}},
            {"7", "60", "60", "60", "0.44444"}},
        SumCase{
            "a single record counts", {{"1", "3", "2", "1", "1"}}, {"1", "3", "5", "7", "0.33333"}},
        SumCase{"16-bit products",
                {{"t", "", "", "0", "0"}, {"300", "300", "", "0", "0"}},
                {"300", "24464", "24464", "24464", "1.00000"}},
        SumCase{
            "16-bit terms in 32-bit sums",
            {{"t", "", "", "0", "0"}, {"40000", "1", "", "0", "0"}, {"40000", "1", "", "0", "0"}},
            {"-51072", "-51072", "-51072", "-51072", "40000.00000"}},
        SumCase{"the quotient of 32-bit values",
                {{"t", "", "", "0", "0"}, {"-7", "2", "", "0", "0"}},
                {"-7", "-14", "-14", "-14", "-3.50000"}},
        SumCase{"no quotient when B is 0",
                {{"t", "", "", "0", "0"}, {"5", "x", "1", "2", "3"}},
                {"5", "0", "1", "6", ""}},
        SumCase{"numbers at the start of texts",
                {{"t", "", "", "0", "0"},
                 {"12ab", " 5", "  -3x", "0", "0"},
                 {"abc", "9", "", "0", "0"}},
                {"12", "60", "57", "57", "0.00000"}},
        SumCase{"date bytes are signed",
                {{"t", "", "", "0", "0"}, {"1", "1", "5", "200", "1"}},
                {"1", "1", "6", "-49", "1.00000"}},
        SumCase{"no records", {}, {"0", "0", "0", "0", ""}}),
    [](const auto& info) {
      // Test names may hold only letters, digits and underscores, so "16-bit products" becomes
      // 16_bit_products. The cast keeps isalnum from getting a negative value for a high byte.
      // Titles must stay distinct after this replacement.
      std::string n;
      for (const char* p = info.param.what; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
      return n;
    });

TEST_F(SortSumTest, HelpViewerShowsTheTextWithoutItsEndMarker) {
  const Screen before = screen();
  // Each batch of keys has its own shot, taken before the keys act: the first shows the opening
  // page, the second the page that End leads to.
  drive({{kEndKey}, {27}}, [] { HELP(); });
  ASSERT_EQ(shots.size(), 2u);
  const std::string first_line = " Đây là chương trình tổng hợp dùng cho việc lưu trữ thông tin"_vn;
  EXPECT_EQ(at(shots[0], 9, 7, first_line), first_line);
  EXPECT_EQ(at(shots[0], 9, 12, " Thí dụ:"_vn), " Thí dụ:"_vn);
  // The low four bits of an attribute are the text colour. The line starts at column 9 with a
  // space, so column 10 is its first letter.
  EXPECT_EQ(attr(shots[0], 10, 12) & 0x0F, 4) << "the & marks colour the letters";
  EXPECT_EQ(ch(shots[0], 8, 6), 0xDA) << "framed box";

  const Screen& end = shots[1];
  const std::string line23 = "  Bản ghi cuối có A/B= (thương số của) Tên/Địa chỉ"_vn;
  EXPECT_EQ(at(end, 9, 7, line23), line23) << "End shows lines 23 to 35";
  EXPECT_EQ(at(end, 9, 9, "   Để làm"_vn), "   Để làm"_vn);
  EXPECT_EQ(at(end, 9, 16, "   Địa chỉ            : "_vn), "   Địa chỉ            : "_vn);
  EXPECT_EQ(at(end, 9, 17, "   Thời gian thực hiện: gần 2 ngày"_vn),
            "   Thời gian thực hiện: gần 2 ngày"_vn);
  // Columns 9 to 70 are 62 characters; a row of 62 spaces would mean that the page ran past the
  // text.
  EXPECT_NE(row(end, 19, 9, 70), std::string(62, ' ')) << "the last row is a text line";
  EXPECT_EQ(ch(end, 70, 19), 'a') << "the signature line ends at the right edge";
  EXPECT_EQ(screen(), before);
}

}  // namespace
