// The entry form, the two views and the search.
#include <algorithm>

#include "base/tcvn3.h"
#include "fixture.h"

namespace {

class EntryTest : public BextaTest {
 protected:
  void SetUp() override {
    BextaTest::SetUp();
    add("Title");
    // The texts overlap between fields: Chi's notes are Binh's name, and Binh's address starts
    // with S like Son's name. So the record that a letter jump or a search lands on shows which
    // field it went by.
    add("Anh", "Ha Noi", "first", 1, 2, 2001);
    add("Binh", "Sa Pa", "second", 3, 4, 2002);
    add("Chi", "Hue", "Binh", 5, 6, 2003);
    add("Son", "Vinh", "fourth", 7, 8, 2004);
    // add() leaves DATA on the last record, while the tests count their steps from the first.
    bx::headLIST(&DATA);
  }
  // Name shown by the full view.
  static std::string shown(const Screen& s) {
    std::string r = row(s, 8, 22, 79);
    // Cuts at the first space, so a name of several words shows as its first: ANH KHOA gives ANH.
    return r.substr(0, r.find(' '));
  }
  // Names in the rows of the compact view.
  static std::vector<std::string> table(const Screen& s) {
    std::vector<std::string> out;
    for (int i = 0; i < 9; ++i) {
      std::string r = row(s, 4 + 2 * i, 3, 24);
      r = r.substr(0, r.find(' '));
      if (!r.empty()) out.push_back(r);
    }
    return out;
  }
};

constexpr uint8_t kBox = 112;  // fill of the boxes
// Colour of the selected field: 112 ^ 81 is 33, and a second XOR with 81 gives 112 back.
constexpr uint8_t kBar = kBox ^ 81;

TEST_F(EntryTest, EntryFormAppendsARecordAfterTheLast) {
  const Screen before = screen();
  // Enter opens a field for typing and closes it again; between fields, Down and Tab move on to
  // the next. The date fields start out as 0, so Backspace clears them before the digits. The last
  // group but one leaves the form, and k answers that no other record follows.
  drive({{13},
         typed("Vu Lan"),
         {13, kDownKey, 13},
         typed("Ha Long"),
         {13, 9, 9, 13, 8},
         typed("10"),
         {13, 9, 13, 8},
         typed("10"),
         {13, 9, 13, 8, 8, 8},
         typed("1999"),
         {13, 27},
         {'k'}},
        [] { NHAP(0); });
  ASSERT_EQ(shots.size(), 12u);
  const Screen& form = shots[0];
  EXPECT_NE(row(form, 5).find("* Nhập Thông Tin *"_vn), std::string::npos);
  EXPECT_EQ(at(form, 4, 11, "Đặc điểm và ...:"_vn), "Đặc điểm và ...:"_vn);
  EXPECT_EQ(at(form, 21, 13, "0  /0  /0   "), "0  /0  /0   ");
  EXPECT_EQ(attr(form, 21, 7), kBar) << "the first field is selected";
  EXPECT_EQ(attr(form, 67, 7), kBar);
  EXPECT_EQ(attr(form, 68, 7), kBox);

  const Screen& asked = shots[11];
  EXPECT_NE(row(asked, 18).find("* Có tiếp nữa không c/k (c,ESC) ? *"_vn), std::string::npos);
  EXPECT_EQ(at(asked, 21, 13, "10 /10 /1999"), "10 /10 /1999");

  EXPECT_EQ(names(), (std::vector<std::string>{"Title", "Anh", "Binh", "Chi", "Son", "Vu Lan"}));
  EXPECT_STREQ(DATA->name, "Ha Long");
  EXPECT_EQ(DATA->key[0], 10);
  EXPECT_EQ(DATA->key[1], 10);
  EXPECT_EQ(DATA->code, 1999);
  EXPECT_EQ(screen(), before) << "the screen under the form is back";
}

TEST_F(EntryTest, EntryFormMovesItsSelectionBetweenTheSixFields) {
  struct Case {
    int key;
    int x, y;
  };
  // The forward keys lead from the first field to the second, and the backward keys wrap round
  // from the first to the last. P and H have the codes 80 and 72, the scan codes of Down and Up,
  // and move the selection as the arrows do.
  for (const Case& c :
       {Case{9, 21, 9}, Case{kDownKey, 21, 9}, Case{kRightKey, 21, 9}, Case{'P', 21, 9},
        Case{15, 29, 13}, Case{kUpKey, 29, 13}, Case{kLeftKey, 29, 13}, Case{'H', 29, 13}}) {
    drive({{c.key}, {27}, {'k'}}, [] { NHAP(0); });
    ASSERT_GE(shots.size(), 2u);
    EXPECT_EQ(attr(shots[1], c.x, c.y), kBar) << c.key;
    EXPECT_EQ(attr(shots[1], c.x + 46, c.y), kBar) << c.key;
    EXPECT_EQ(attr(shots[1], 21, 7) == kBar, c.x == 21 && c.y == 7) << c.key;
  }
}

TEST_F(EntryTest, EveryFormLeavesARecordUntilTheAnswerIsNo) {
  // Escape on the first field ends a form; any answer but k, K or Escape
  // opens the next one.
  drive({{27}, {'c'}, {27}, {13}, {27}, {27}}, [] { NHAP(0); });
  // Five records from SetUp and three forms left empty: the first, one after c and one after
  // Enter.
  EXPECT_EQ(count_records(DATA), 8);
  EXPECT_STREQ(DATA->str, "");
  EXPECT_EQ(DATA->next, nullptr);
}

TEST_F(EntryTest, EntryFormReportsAFullList) {
  bx::tailLIST(&DATA);
  for (int n = count_records(DATA); n < kMaxRecords; ++n) bx::pushLIST(&DATA, "r", 0);
  drive({{27}}, [] { NHAP(0); });
  ASSERT_GE(shots.size(), 1u);
  EXPECT_NE(row(shots[0], 18).find("* Thiếu bộ nhớ do quá nhiều bản ghi ! *"_vn),
            std::string::npos);
  EXPECT_EQ(count_records(DATA), kMaxRecords);
}

// The field that letters search by carries over from group to group and moves on with Backspace:
// one step gives the address, two the notes, three a field where B finds nothing, five the name
// again. A jump looks only at the records after the shown one, so A pressed on Chi stays there.
TEST_F(EntryTest, FullViewKeys) {
  // Each group of keys and the record shown after it.
  const std::vector<std::pair<Keys, std::string>> steps = {
      {{kUpKey}, "Title"},   // the first record can be shown
      {{kUpKey}, "Title"},   // nothing before it
      {{kDelKey}, "Title"},  // never deleted
      {{13}, "Title"},       // never edited
      {{kDownKey}, "Anh"},
      {{'C'}, "Chi"},  // letter jump by name
      {{'A'}, "Chi"},  // no name after it starts with A
      {{kHomeKey}, "Title"},
      {{'S'}, "Son"},                 // S (scan code of Delete) jumps, never deletes
      {{kHomeKey, 8, 'S'}, "Binh"},   // by address
      {{kHomeKey, 8, 'B'}, "Chi"},    // by notes
      {{kHomeKey, 8, 'B'}, "Title"},  // none
      {{8, 8, 'B'}, "Binh"},          // five steps: by name again
      {{kEndKey}, "Son"},
      {{kDownKey}, "Son"},
      {{kDelKey}, "Chi"},  // the last goes, the one before is shown
  };
  std::vector<Keys> keys;
  for (const auto& s : steps) keys.push_back(s.first);
  keys.push_back({27});
  drive(keys, [] { XEM(); });
  ASSERT_EQ(shots.size(), steps.size() + 1);
  EXPECT_NE(row(shots[0], 6).find("* Xem Thông Tin Trên Các Bản Ghi *"_vn), std::string::npos);
  EXPECT_EQ(at(shots[0], 20, 14, "  1 / 2 / 2001"), "  1 / 2 / 2001");
  EXPECT_EQ(shown(shots[0]), "Anh") << "opens on the record after the first";
  for (size_t i = 0; i < steps.size(); ++i)
    EXPECT_EQ(shown(shots[i + 1]), steps[i].second) << "after step " << i;
  EXPECT_EQ(names(), (std::vector<std::string>{"Title", "Anh", "Binh", "Chi"}));
  EXPECT_STREQ(DATA->str, "Chi") << "DATA stays on the record last shown";
}

TEST_F(EntryTest, EnterInAViewEditsTheShownRecord) {
  // Three Backspaces clear Anh before Kim is typed; Escape leaves the form, k declines another,
  // and the last Escape closes the view.
  drive({{13}, {13, 8, 8, 8}, typed("Kim"), {13, 27}, {'k'}, {27}}, [] {
    video.videof(0);
    XEM();
  });
  ASSERT_EQ(shots.size(), 6u);
  EXPECT_NE(row(shots[1], 5).find("* Nhập Thông Tin *"_vn), std::string::npos);
  EXPECT_EQ(shown(shots[5]), "Kim") << "the view draws the edited record again";
  EXPECT_EQ(names(), (std::vector<std::string>{"Title", "Kim", "Binh", "Chi", "Son"}));
}

TEST_F(EntryTest, EntryEditAndDeleteMarkTheRecordsChangedAndViewingDoesNot) {
  struct Case {
    const char* what;
    std::vector<Keys> keys;
    bool changed;
  };
  // In the new year case five Tabs go from the name to the year, where Backspace and 7 turn 2001
  // into 2007. Opening and closing a field without typing must not count as a change.
  for (const Case& c :
       {Case{"viewing", {{kDownKey, kEndKey, kHomeKey}, {27}}, false},
        Case{"an edit that changes nothing", {{13}, {13, 13, 27}, {'k'}, {27}}, false},
        Case{"an edit", {{13}, {13, 8, 13, 27}, {'k'}, {27}}, true},
        Case{"a new year", {{13}, {9, 9, 9, 9, 9, 13, 8, '7', 13, 27}, {'k'}, {27}}, true},
        Case{"a delete", {{kDelKey}, {27}}, true}}) {
    CHANGED = false;
    // XEM leaves DATA on the record last shown, and edits carry over from case to case; going back
    // to the head makes the view open on the second record each time.
    bx::headLIST(&DATA);
    drive(c.keys, [] {
      video.videof(0);
      XEM();
    });
    EXPECT_EQ(CHANGED, c.changed) << c.what;
  }
  CHANGED = false;
  drive({{27}, {'k'}}, [] { NHAP(0); });
  EXPECT_TRUE(CHANGED) << "a new record";
}

TEST_F(EntryTest, FullViewOfAListWithoutRecordsAfterTheFirst) {
  bx::freeLIST(&DATA);
  add("Only");
  // With a single record the view opens with nothing shown, and the keys of the first group have
  // nothing to work on; Home then brings up the record that was passed over.
  drive({{kDownKey, kDelKey, 13}, {kHomeKey}, {27}}, [] { XEM(); });
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(row(shots[1], 6).find("* Xem"), std::string::npos) << "nothing is shown";
  EXPECT_EQ(shown(shots[2]), "Only");
  EXPECT_EQ(count_records(DATA), 1);

  bx::freeLIST(&DATA);
  drive({{kHomeKey, kEndKey, 'A', 13, kDelKey}, {27}}, [] { XEM(); });
  EXPECT_EQ(shots.size(), 2u);
  EXPECT_EQ(DATA, nullptr);
}

TEST_F(EntryTest, CompactViewKeys) {
  for (int i = 0; i < 8; ++i) add("More");
  bx::headLIST(&DATA);
  // Groups and shots run in step: shots[0] is the opening table, shots[2] the one after Tab,
  // shots[3] after Home, shots[4] after Space, and so on. The empty group only takes a picture.
  drive({{}, {9}, {kHomeKey}, {' '}, {'x'}, {8, 8, 8, 8, 'S'}, {kDelKey}, {27}}, [] { XEM_GON(); });
  ASSERT_EQ(shots.size(), 8u);

  const Screen& top = shots[0];
  EXPECT_EQ(table(top), (std::vector<std::string>{"Anh", "Binh", "Chi", "Son", "More", "More",
                                                  "More", "More", "More"}));
  EXPECT_EQ(at(top, 4, 2, "     Name"), "     Name");
  EXPECT_EQ(attr(top, 9, 2) & 0x0F, 4) << "marked letters in colour 4";
  EXPECT_EQ(at(top, 26, 4, "first"), "first") << "second column: notes";
  EXPECT_EQ(at(top, 66, 4, "1 / 2 /2001"), "1 / 2 /2001");
  EXPECT_EQ(ch(top, 3, 5), 196);
  EXPECT_EQ(ch(top, 25, 10), 179);
  EXPECT_EQ(ch(top, 65, 10), 179);

  EXPECT_EQ(at(shots[2], 26, 4, "Ha Noi"), "Ha Noi") << "Tab shows the address";
  EXPECT_EQ(table(shots[3])[0], "Title");

  // Space numbers the rows from 0 for the first record, until a key.
  const Screen& numbered = shots[4];
  EXPECT_EQ(ch(numbered, 0, 4), '0');
  EXPECT_EQ(ch(numbered, 0, 6), '1');
  EXPECT_EQ(ch(numbered, 0, 20), '8');
  EXPECT_EQ(attr(numbered, 2, 21), 0xF1);
  EXPECT_EQ(shots[5], shots[3]) << "the numbers go with the key; the table is not redrawn";
  // The number shown is also stored in the record's scan, counted from 0 at the head.
  EXPECT_EQ(first()->scan, 0);
  EXPECT_EQ(first()->next->next->scan, 2);

  EXPECT_EQ(table(shots[6])[0], "Son") << "four Backspaces: the letter jump is by name again";
  EXPECT_EQ(table(shots[7])[0], "More") << "Delete removes the top row's record";
  EXPECT_EQ(count_records(DATA), 12);
  EXPECT_FALSE(std::filesystem::exists(pc::temp_path("temp6.tmp")));
}

struct SearchCase {
  // Picks the field: 111 the name, 112 the address, 113 the notes.
  int16_t code;
  const char* typed;
  const char* found;  // null: not found
};

TEST_F(EntryTest, SearchOpensTheFullViewOnTheRecordFound) {
  add("ANH KHOA", "Đà Lạt"_vn, "x");
  // The whole text has to match, so An does not find Anh. ASCII letters match in either case,
  // accented ones by their code: Đà LạT finds Đà Lạt and đà lạt does not. An empty text matches
  // the first record with an empty field, here Title.
  for (const SearchCase& c : {SearchCase{111, "anh khoa", "ANH"}, SearchCase{111, "Anh", "Anh"},
                              SearchCase{111, "title", "Title"}, SearchCase{111, "An", nullptr},
                              SearchCase{112, "hue", "Chi"}, SearchCase{112, "Đà LạT"_vn, "ANH"},
                              SearchCase{112, "đà lạt"_vn, nullptr}, SearchCase{113, "BINH", "Chi"},
                              SearchCase{113, "", "Title"}}) {
    const Screen before = screen();
    drive({typed(c.typed), {13}, {27}}, [&] { TIM(c.code); });
    ASSERT_EQ(shots.size(), 3u) << c.typed;
    if (c.found) {
      EXPECT_EQ(shown(shots[2]), c.found) << c.code << " " << c.typed;
    } else {
      EXPECT_NE(row(shots[2], 18).find("* Không tồn tại ! *"_vn), std::string::npos) << c.typed;
      EXPECT_EQ(DATA->next, nullptr) << "DATA is left on the last record";
    }
    EXPECT_EQ(screen(), before) << c.typed;
  }
}

TEST_F(EntryTest, SearchComparesAccentedLettersByTheirCode) {
  add("Đan"_vn);
  drive({typed("đan"_vn), {13}, {27}}, [] { TIM(111); });
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NE(row(shots[2], 18).find("* Không tồn tại ! *"_vn), std::string::npos);
  EXPECT_NE(row(shots[1], 6).find("* Tên cần tìm ? *"_vn), std::string::npos);

  // On an empty list the text is still asked for, and the answer is that nothing was found.
  bx::freeLIST(&DATA);
  drive({{13}, {27}}, [] { TIM(112); });
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(row(shots[1], 18).find("* Không tồn tại ! *"_vn), std::string::npos);
}

}  // namespace
