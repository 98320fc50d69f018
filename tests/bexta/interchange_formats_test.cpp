// The three formats each way, the dates and the conversion of a text field.
#include <gtest/gtest.h>

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "bexta/bexta.h"
#include "bexta/interchange.h"

namespace interchange {

// Stands outside the unnamed namespace, next to Entry, where gtest finds it by the argument's
// type. Day and month are cast because a uint8_t would print as a character.
void PrintTo(const Entry& e, std::ostream* o) {
  *o << "{" << e.name << "|" << e.address << "|" << e.notes << "|" << int(e.day) << "/"
     << int(e.month) << "/" << e.year << (e.bad_date ? " bad date" : "") << "}";
}

namespace {

using Entries = std::vector<Entry>;

// What a reader gives when a date cannot be read: the record stays with its name, the date is left
// at zero and bad_date is set, with no exception.
Entry bad(std::string name) {
  Entry e{std::move(name)};
  e.bad_date = true;
  return e;
}

// A read case: the input, what it gives, or the start of the error message.
struct ReadCase {
  const char* what;
  std::string input;
  Entries entries;
  // Empty means the input must read without an error; otherwise entries is not looked at. The
  // default lets the good cases leave it out.
  std::string error = {};
};

void PrintTo(const ReadCase& c, std::ostream* o) {
  *o << c.what;
}

// Punctuation, blanks and other bytes turn into underscores, so "3.0 with" becomes "3_0_with". Two
// names in a suite must not differ in those characters alone, as gtest refuses duplicate names.
std::string case_name(const char* what) {
  std::string n;
  for (const char* p = what; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
  return n;
}

// Runs the read cases of one format.
template <Format F>
class ReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void check() {
    const ReadCase& c = GetParam();
    if (c.error.empty()) {
      EXPECT_EQ(read(F, c.input), c.entries);
      return;
    }
    try {
      read(F, c.input);
      // Reached just when read returns normally. An exception of another type is not caught here
      // and fails the test through gtest.
      ADD_FAILURE() << "read without an error";
    } catch (const FormatError& e) {
      // Compares as many characters as the case gives, so a case can pin the line number and the
      // first words and leave the rest of the message free.
      EXPECT_EQ(std::string(e.what()).substr(0, c.error.size()), c.error);
    }
  }
};

// The cases come in as variadic arguments because the preprocessor splits at commas inside braces;
// __VA_ARGS__ puts them together again. Each format needs a class of its own, since TEST_P takes
// the suite's name from it.
#define READ_CASES(Suite, F, ...)                                        \
  class Suite : public ReadTest<F> {};                                   \
  TEST_P(Suite, Reads) {                                                 \
    check();                                                             \
  }                                                                      \
  INSTANTIATE_TEST_SUITE_P(Cases, Suite, ::testing::Values(__VA_ARGS__), \
                           [](const auto& info) { return case_name(info.param.what); })

// ---------------------------------------------------------------------------
// CSV

TEST(CsvWrite, QuotesOnlyWhatNeedsItAndWritesTheDateAsStored) {
  // A comma, a quote, a CR or an LF puts a field in quotes, and quotes inside are doubled; blanks
  // alone do not. The numbers are written unchecked, so 255/0/-32768 comes back as it was stored.
  const Entries es = {{"Nguyễn Văn An", "Số 1, phố Huế", "nói \"chào\"", 17, 5, 1990},
                      {"", "", "", 255, 0, -32768},
                      {"a\r\nb", "x", "", 10, 10, 32767},
                      {"a\rb", "\r", "\n"}};
  EXPECT_EQ(write_csv(es),
            "name,address,notes,day,month,year\r\n"
            "Nguyễn Văn An,\"Số 1, phố Huế\",\"nói \"\"chào\"\"\",17,5,1990\r\n"
            ",,,255,0,-32768\r\n"
            "\"a\r\nb\",x,,10,10,32767\r\n"
            "\"a\rb\",\"\r\",\"\n\",0,0,0\r\n");
  // The line breaks inside quoted fields have to return byte for byte, a lone CR included.
  EXPECT_EQ(read_csv(write_csv(es)), es);
}

TEST(CsvRead, ALineEndingInACommaReadsNoFurther) {
  // The text ends at the comma: a view of a longer buffer whose next byte is a quote.
  const std::string buffer = "name,notes\r\nAn,\"";
  // A reader that looked one byte too far would take the quote for the start of a field that never
  // closes and throw, instead of giving empty notes.
  EXPECT_EQ(read_csv(std::string_view(buffer).substr(0, buffer.size() - 1)),
            (Entries{{"An", "", ""}}));
}

// Columns are found by their header. Any stored date column shuts out the birthday as a whole: day
// 3 beside 1990-05-17 gives 3/0/0 and no mix of the two. Slashed dates are day first, so 5/17/1990
// has month 17 and is bad, and a year of two digits is refused except in 0/0/00, which means no
// date. An unclosed quote is reported at the line where it opens, 3 in the case here, though the
// field runs on to the end of the text.
READ_CASES(
    CsvRead, Format::csv,
    ReadCase{"own columns",
             "name,address,notes,day,month,year\r\nAn,Hà Nội,x,17,5,1990\r\n",
             {{"An", "Hà Nội", "x", 17, 5, 1990}}},
    ReadCase{"byte order mark, LF line ends and no line end at the end",
             "\xEF\xBB\xBFname,year\nAn,1990\nBình,-5",
             {{"An", "", "", 0, 0, 1990}, {"Bình", "", "", 0, 0, -5}}},
    ReadCase{"headers in any case and order, extra columns ignored",
             "Extra,YEAR, Notes ,NAME\r\n1,2001,n,An\r\n",
             {{"An", "", "n", 0, 0, 2001}}},
    ReadCase{"quoted fields with commas, doubled quotes and line breaks",
             "name,notes\r\n\"a, b\",\"say \"\"hi\"\"\r\nline 2\"\r\n\"\",\"\"\r\n",
             {{"a, b", "", "say \"hi\"\r\nline 2"}, {""}}},
    ReadCase{"short rows, long rows and blank lines",
             "name,address\r\n\r\nAn\r\nBình,Huế,extra\r\n\r\n",
             {{"An"}, {"Bình", "Huế"}}},
    ReadCase{"address-book names and the birthday",
             "Display Name,Address 1 - Formatted,Note,Birthday\r\n"
             "An,Huế,x,1990-05-17\r\nBình,,,--02-29\r\nChi,,,20010930\r\nDũng,,,\r\n",
             {{"An", "Huế", "x", 17, 5, 1990},
              {"Bình", "", "", 29, 2, 0},
              {"Chi", "", "", 30, 9, 2001},
              {"Dũng"}}},
    ReadCase{"the first filled of the names of a column",
             "Full Name,Name,Home Address,Address\r\n,An,a,b\r\nBình,,,\r\n",
             {{"An", "b"}, {"Bình"}}},
    ReadCase{"stored date columns before the birthday",
             "name,birthday,day\r\nAn,1990-05-17,3\r\n",
             {{"An", "", "", 3, 0, 0}}},
    ReadCase{"dates that cannot be read",
             "name,day,month,year,x\r\nA,32x,1,1\r\nB,256,1,1\r\nC,1,1,40000\r\nD,1.5,,\r\n",
             {bad("A"), bad("B"), bad("C"), bad("D")}},
    ReadCase{
        "birthdays in the Vietnamese order, and Outlook's none",
        "name,birthday\r\nA,17/5/1990\r\nB,07/05/1990\r\nC,7.5.1990\r\nD,0/0/00\r\n",
        {{"A", "", "", 17, 5, 1990}, {"B", "", "", 7, 5, 1990}, {"C", "", "", 7, 5, 1990}, {"D"}}},
    ReadCase{"birthdays that cannot be read",
             "name,birthday\r\nA,2001-02-29\r\nB,5/17/1990\r\nC,--1332\r\nD,17/5/90\r\n"
             "E,17/5.1990\r\n",
             {bad("A"), bad("B"), bad("C"), bad("D"), bad("E")}},
    ReadCase{"name parts family name first, address parts joined",
             "First Name,Middle Name,Last Name,Home Street,Home City,Home Country/Region\r\n"
             "An,Văn,Nguyễn,1 Lê Lợi,Huế,Việt Nam\r\nBình,,Trần,,,\r\n,,Lê,,Huế,\r\n",
             {{"Nguyễn Văn An", "1 Lê Lợi, Huế, Việt Nam"}, {"Trần Bình"}, {"Lê", "Huế"}}},
    ReadCase{"the whole name before its parts; given and family names",
             "Given Name,Family Name,Name\r\nAn,Nguyễn,\r\nAn,Nguyễn,An Nguyễn\r\n",
             {{"Nguyễn An"}, {"An Nguyễn"}}},
    ReadCase{"birth day, month and year as stored, a comma ending each line",
             "First Name,Last Name,Birth Year,Birth Month,Birth Day,Notes,\r\n"
             "An,Nguyễn,1990,5,17,x,\r\nBình,Lê,,2,29,,\r\n",
             {{"Nguyễn An", "", "x", 17, 5, 1990}, {"Lê Bình", "", "", 29, 2, 0}}},
    ReadCase{"header only", "name,address\r\n", {}},
    ReadCase{"empty input", "", {}, "no header row"},
    ReadCase{"no known column", "Nick,E-mail\r\nAn,a@b\r\n", {}, "the header names no"},
    ReadCase{
        "a quoted field that does not end", "name\r\nAn\r\n\"Bình\r\n", {}, "line 3: a quoted"},
    ReadCase{"text after a closing quote", "name,notes\r\n\"An\"x,y\r\n", {}, "line 2: text after"},
    ReadCase{
        "vCard given as CSV", "BEGIN:VCARD\r\nFN:An\r\nEND:VCARD\r\n", {}, "the header names no"});

// ---------------------------------------------------------------------------
// vCard

TEST(VcardWrite, CardWithTheNameSplitEscapesAndTheBirthday) {
  // The address has a comma and a semicolon, which separate parts in a vCard, and the notes a
  // backslash, so all three escapes are needed.
  const Entries es = {{"Nguyễn Thị Minh Khai", "Số 1, phố Huế; Hà Nội", "a\\b", 17, 5, 1990}};
  // The address is stored as one text, so it goes whole into the third part of ADR, the street,
  // and the other six stay empty.
  EXPECT_EQ(write_vcard(es),
            "BEGIN:VCARD\r\n"
            "VERSION:3.0\r\n"
            "FN:Nguyễn Thị Minh Khai\r\n"
            "N:Nguyễn;Khai;Thị Minh;;\r\n"
            "ADR:;;Số 1\\, phố Huế\\; Hà Nội;;;;\r\n"
            "NOTE:a\\\\b\r\n"
            "BDAY:1990-05-17\r\n"
            "END:VCARD\r\n");
}

// The first word is the family name, the last the given name and what lies between the middle
// names: "Tôn Nữ Thị Hà" gives Tôn;Hà;Nữ Thị. A single word is a given name, with the family part
// left empty. Extra blanks are dropped, and each part is escaped after the split.
TEST(VcardWrite, NameSplitInVietnameseOrder) {
  struct Case {
    std::string name, n;
  };
  for (const Case& c :
       {Case{"", "N:;;;;"}, Case{"An", "N:;An;;;"}, Case{"Lê  An ", "N:Lê;An;;;"},
        Case{"Trần Văn Bình", "N:Trần;Bình;Văn;;"}, Case{"Tôn Nữ Thị Hà", "N:Tôn;Hà;Nữ Thị;;"},
        Case{"A,B C;D", "N:A\\,B;C\\;D;;;"}}) {
    const std::string card = write_vcard({{c.name}});
    // The line ends on both sides make the whole line match and not just a part of it.
    EXPECT_NE(card.find("\r\n" + c.n + "\r\n"), std::string::npos) << c.name << "\n" << card;
  }
}

// BDAY takes real dates with a year from 1 to 9999, padded to four digits. 1900 is no leap year,
// being divisible by 100 and not by 400, so 29/2/1900 goes into the program's own X-BEXTA-DATE
// line, as does a date without a year. A date of all zeros writes neither line.
TEST(VcardWrite, RealDatesGoInBdayOthersAsStored) {
  struct Case {
    uint8_t day, month;
    int16_t year;
    const char* line;  // null: no date line
  };
  for (const Case& c :
       {Case{29, 2, 2000, "BDAY:2000-02-29"}, Case{1, 1, 1, "BDAY:0001-01-01"},
        Case{29, 2, 1900, "X-BEXTA-DATE:29/2/1900"}, Case{31, 4, 2001, "X-BEXTA-DATE:31/4/2001"},
        Case{17, 5, 0, "X-BEXTA-DATE:17/5/0"}, Case{255, 13, -32768, "X-BEXTA-DATE:255/13/-32768"},
        Case{1, 1, 10000, "X-BEXTA-DATE:1/1/10000"}, Case{0, 0, 0, nullptr}}) {
    const std::string card = write_vcard({{"A", "", "", c.day, c.month, c.year}});
    if (c.line) {
      EXPECT_NE(card.find(std::string("\r\n") + c.line + "\r\n"), std::string::npos) << card;
    } else {
      EXPECT_EQ(card.find("BDAY"), std::string::npos) << card;
      EXPECT_EQ(card.find("X-BEXTA"), std::string::npos) << card;
    }
  }
}

TEST(VcardWrite, LongLinesFoldBefore75OctetsBetweenCharacters) {
  std::string notes;
  // The notes are 40 + 39 * 3 = 157 octets. After "NOTE:" come 17 pairs of 4 octets and one "a",
  // 74 in all; the next letter needs 3, so a cut made at exactly 75 would split it.
  for (int i = 0; i < 79; ++i) notes += i % 2 ? "ữ" : "a";  // 1 and 3 octets in turn
  const std::string card = write_vcard({{"A", "", notes}});
  std::string unfolded;
  size_t at = 0;
  for (size_t end; (end = card.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = card.substr(at, end - at);
    EXPECT_LE(line.size(), 75u) << line;
    // next_utf8 moves i forward and gives U+FFFD for a broken sequence, so a letter split by a
    // fold would show up in one of the two lines.
    size_t i = 0;
    while (i < line.size()) EXPECT_NE(text::next_utf8(line, i), U'\uFFFD') << line;
    // A line that starts with a blank continues the one before and loses that blank; any other
    // line begins anew after a line feed. The notes can then be searched for as one line.
    unfolded += line[0] == ' ' ? line.substr(1) : "\n" + line;
  }
  EXPECT_NE(unfolded.find("\nNOTE:" + notes + "\n"), std::string::npos) << card;
  // The reader must undo the folds too, with no blank left over at the joins.
  EXPECT_EQ(read_vcard(card), (Entries{{"A", "", notes}}));
}

// 0x80 can only continue a UTF-8 character. A fold that steps back to the start of a character
// finds none here, and must still cut somewhere and go on to the end.
TEST(VcardWrite, FoldingEndsOnBytesThatStartNoCharacter) {
  const std::string card = write_vcard({{std::string(160, '\x80')}});
  size_t at = 0, octets = 0;
  for (size_t end; (end = card.find("\r\n", at)) != std::string::npos; at = end + 2) {
    EXPECT_LE(end - at, 75u);
    octets += std::count(card.begin() + long(at), card.begin() + long(end), '\x80');
  }
  // The name is a single word and stands once in each of the two properties, so 320 octets mean
  // that folding has lost none and doubled none.
  EXPECT_EQ(octets, 2u * 160) << "FN and N hold them all";
}

// Version 3.0 unfolds by dropping the line end and one blank, so "Nguyễn" needs a second blank in
// the next line to keep the words apart; version 2.1 drops just the line end. Quoted-printable is
// decoded where the property says so: "Hu=E9" in the plain ADR stays as it is. A nested card is
// skipped up to its own END, after which the outer card goes on. A card that never ends is
// reported at the line of its BEGIN.
READ_CASES(
    VcardRead, Format::vcard,
    ReadCase{"3.0 with folding, escapes and LF line ends",
             "BEGIN:VCARD\nVERSION:3.0\nFN:Nguyễn\n  Văn An\nNOTE:a\\, b\\; c\\\\d\\ne\n"
             "ADR;TYPE=home:;;Số 1\\, phố\n  Huế;;;;\nBDAY:19900517\nEND:VCARD\n",
             {{"Nguyễn Văn An", "Số 1, phố Huế", "a, b; c\\d\ne", 17, 5, 1990}}},
    ReadCase{"2.1 quoted-printable with soft breaks and charsets",
             "BEGIN:VCARD\r\nVERSION:2.1\r\n"
             "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Nguy=E1=BB=85n =\r\nV=C4=83n\r\n"
             "NOTE;QUOTED-PRINTABLE;CHARSET=ISO-8859-1:Caf=E9=0D=0Ania\r\n"
             "ADR;HOME:;;Hu=E9;;;;\r\nEND:VCARD\r\n",
             {{"Nguyễn Văn", "Hu=E9", "Café\r\nnia"}}},
    ReadCase{"2.1 keeps the blank of a fold",
             "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Trần\r\n Bình\r\nEND:VCARD\r\n",
             {{"Trần Bình"}}},
    ReadCase{"4.0 dates and several cards",
             "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:A\r\nBDAY:--0415\r\nEND:VCARD\r\n"
             "\r\nbegin:vcard\r\nversion:4.0\r\nfn:B\r\nbday:1996-04-15T10:00:00Z\r\n"
             "end:vcard\r\n",
             {{"A", "", "", 15, 4, 0}, {"B", "", "", 15, 4, 1996}}},
    ReadCase{"N when there is no FN, in the Vietnamese order",
             "BEGIN:VCARD\r\nN:Nguyễn;Khai;Thị,Minh;Bà;\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nFN:\r\nN:Lê;An;;;\r\nEND:VCARD\r\n",
             {{"Bà Nguyễn Thị Minh Khai"}, {"Lê An"}}},
    ReadCase{"ADR parts joined, the first ADR taken, NOTEs joined",
             "BEGIN:VCARD\r\nFN:A\r\nitem1.ADR:PO 5;Tầng 2;1 Lê Lợi;Huế;;530000;Việt Nam\r\n"
             "ADR:;;other;;;;\r\nNOTE:một\r\nNOTE:\r\nNOTE:hai\r\nEND:VCARD\r\n",
             {{"A", "PO 5, Tầng 2, 1 Lê Lợi, Huế, 530000, Việt Nam", "một; hai"}}},
    ReadCase{"the stored date before BDAY",
             "BEGIN:VCARD\r\nFN:A\r\nBDAY:1990-05-17\r\nX-BEXTA-DATE:30/2/-5\r\nEND:VCARD\r\n",
             {{"A", "", "", 30, 2, -5}}},
    ReadCase{"dates that cannot be read",
             "BEGIN:VCARD\r\nFN:A\r\nBDAY;VALUE=text:circa 1800\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nFN:B\r\nBDAY:1990-13-01\r\nEND:VCARD\r\n"
             "BEGIN:VCARD\r\nFN:C\r\nX-BEXTA-DATE:1/2\r\nEND:VCARD\r\n",
             {bad("A"), bad("B"), bad("C")}},
    ReadCase{"a card inside a card is passed over",
             "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:A\r\nAGENT:\r\nBEGIN:VCARD\r\nFN:B\r\n"
             "END:VCARD\r\nNOTE:n\r\nEND:VCARD\r\n",
             {{"A", "", "n"}}},
    ReadCase{"quoted parameter values may hold colons",
             "BEGIN:VCARD\r\nFN;X-P=\"a:b\":An\r\nEND:VCARD\r\n",
             {{"An"}}},
    ReadCase{"no card", "\r\n\r\n", {}},
    ReadCase{"a card that does not end", "BEGIN:VCARD\r\nFN:A\r\n", {}, "line 1: the card"},
    ReadCase{
        "a line outside a card", "BEGIN:VCARD\r\nEND:VCARD\r\nFN:A\r\n", {}, "line 3: outside"},
    ReadCase{
        "a line without a colon", "BEGIN:VCARD\r\nFN A\r\nEND:VCARD\r\n", {}, "line 2: no colon"},
    ReadCase{"CSV given as vCard", "name,address\r\nAn,Huế\r\n", {}, "line 1: no colon"});

// ---------------------------------------------------------------------------
// JSON

TEST(JsonWrite, ArrayOfObjectsInFieldOrderOneALine) {
  EXPECT_EQ(write_json({{"Nguyễn \"An\"", "Huế", "a\\b", 255, 0, -32768}, {"", "", "", 1, 2, 3}}),
            R"([
  {"name":"Nguyễn \"An\"","address":"Huế","notes":"a\\b","day":255,"month":0,"year":-32768},
  {"name":"","address":"","notes":"","day":1,"month":2,"year":3}
]
)");
  // An empty list is still a valid array, which the reader takes back as no records.
  EXPECT_EQ(write_json({}), "[]\n");
}

// A date member of the wrong type or range marks the record bad and keeps it, while a text member
// of the wrong type throws; null counts as missing. The last year is 2^64 - 1, which would pass
// for -1 if it were narrowed before the range check. Records are counted from 1 in the messages.
READ_CASES(JsonRead, Format::json,
           ReadCase{"all members",
                    R"([{"name":"An","address":"Huế","notes":"x","day":17,"month":5,"year":-5}])",
                    {{"An", "Huế", "x", 17, 5, -5}}},
           ReadCase{"byte order mark, missing and null members, extra ones",
                    "\xEF\xBB\xBF [ {\"name\": \"An\", \"notes\": null, \"other\": [1]}, {} ]",
                    {{"An"}, {}}},
           ReadCase{"escapes", R"([{"name":"\u0041\u1ec5\n\"\\"}])", {{"Aễ\n\"\\"}}},
           ReadCase{"dates that cannot be read",
                    R"([{"name":"A","day":"17"},{"name":"B","month":1.5},{"name":"C","day":256},)"
                    R"({"name":"D","year":-32769},{"name":"E","year":18446744073709551615}])",
                    {bad("A"), bad("B"), bad("C"), bad("D"), bad("E")}},
           ReadCase{"empty array", "[]", {}},
           ReadCase{"not JSON", "[{\"name\": \"An\",}]", {}, "parse error at line 1"},
           ReadCase{"not an array", R"({"name":"An"})", {}, "not an array"},
           ReadCase{
               "an item that is not an object", R"([{"name":"An"}, 5])", {}, "record 2 is not"},
           ReadCase{"a text that is not a text",
                    R"([{"name":"An"},{"address":5}])",
                    {},
                    "record 2: \"address\" is not a text"},
           ReadCase{"invalid UTF-8", "[{\"name\": \"\xC3\"}]", {}, "parse error"});

// ---------------------------------------------------------------------------
// Dates, fields and formats

TEST(Dates, DatesAsAddressBooksWriteThem) {
  struct Case {
    const char* text;
    int day, month, year;  // day 0: not read
    bool iso;              // read_iso_date reads it too
  };
  // The refused ones are near misses: 199005170 has nine digits, -1990517 has eight characters but
  // a sign among them, --0001 has month 0, 17/5.1990 mixes its separators and 017 has a digit too
  // many. --0229 is accepted because without a year the day may be real.
  for (const Case& c : {Case{"1990-05-17", 17, 5, 1990, true},
                        Case{"19900517", 17, 5, 1990, true},
                        Case{"--0517", 17, 5, 0, true},
                        Case{"--05-17", 17, 5, 0, true},
                        Case{" 2000-02-29T23:10:00Z ", 29, 2, 2000, true},
                        Case{"--0229", 29, 2, 0, true},
                        Case{"17/5/1990", 17, 5, 1990, false},
                        Case{" 07/05/1990 ", 7, 5, 1990, false},
                        Case{"7.5.1990", 7, 5, 1990, false},
                        Case{"29/2/2000", 29, 2, 2000, false},
                        Case{"1900-02-29", 0, 0, 0, true},
                        Case{"2001-04-31", 0, 0, 0, true},
                        Case{"0000-01-01", 0, 0, 0, true},
                        Case{"1990-5-17", 0, 0, 0, true},
                        Case{"199005170", 0, 0, 0, true},
                        Case{"1990", 0, 0, 0, true},
                        Case{"--0001", 0, 0, 0, true},
                        Case{"-1990517", 0, 0, 0, true},
                        Case{"", 0, 0, 0, true},
                        Case{"29/2/1900", 0, 0, 0, true},
                        Case{"5/17/1990", 0, 0, 0, true},
                        Case{"17/5/90", 0, 0, 0, true},
                        Case{"17/5.1990", 0, 0, 0, true},
                        Case{"017/5/1990", 0, 0, 0, true},
                        Case{"1/1/-990", 0, 0, 0, true}}) {
    Entry e;
    EXPECT_EQ(read_date(c.text, e), c.day != 0) << c.text;
    // A text that cannot be read must leave the entry untouched, so the expected date is then all
    // zeros.
    EXPECT_EQ(e, (Entry{"", "", "", uint8_t(c.day), uint8_t(c.month), int16_t(c.year)})) << c.text;
    Entry iso;
    EXPECT_EQ(read_iso_date(c.text, iso), c.day != 0 && c.iso) << c.text;
  }
  // Starts from 1/2/3 to show that the empty birthday counts as read and clears the date that was
  // there; a fresh entry could not show the difference.
  Entry none{"", "", "", 1, 2, 3};
  EXPECT_TRUE(read_date("0/0/00", none)) << "Outlook's empty birthday";
  EXPECT_EQ(none, Entry{});
}

TEST(Fields, ConvertedToTcvn3CountedAndCut) {
  struct Case {
    const char* what;
    std::string utf8, tcvn;
    // replaced counts characters turned into a question mark and lowered the toned capitals
    // written as small letters. cut counts shortened fields, not the characters lost.
    int32_t replaced, lowered, cut;
  };
  // 79 is the longest field kept. With two more letters behind it cut is still 1, and the € beyond
  // the cut counts as replaced all the same.
  const std::string a79(79, 'a');
  std::string u80;
  // 80 letters of three octets each. They are counted after the conversion, where each is one
  // byte, so 79 remain; a limit on the UTF-8 octets would keep 26.
  for (int i = 0; i < 80; ++i) u80 += "ự";
  // The letters are composed first, so e with two combining marks becomes one byte. Đ and Ă have
  // capitals in TCVN3, À and Ậ do not, hence 2 lowered in "ĐOÀN VĂN HẬU". A CR LF pair becomes one
  // space and not two. The text with the NUL is built with its length of 5, as it would otherwise
  // end after the a.
  for (const Case& c : {
           Case{"composed", "Nguyễn Đăng", "Nguyễn Đăng"_vn, 0, 0, 0},
           Case{"decomposed into NFC", "Nguye\xCC\x82\xCC\x83n", "Nguyễn"_vn, 0, 0, 0},
           Case{"toned capitals to small letters", "ĐOÀN VĂN HẬU", "ĐOàN VĂN HậU"_vn, 0, 2, 0},
           Case{"no TCVN3 form", "a€✓b", "a??b", 2, 0, 0},
           Case{"glyphs bexta draws back to their bytes", "Ç☺⌂É│\u00A0", "\x80\x01\x7F\x90\xB3\xFF",
                0, 0, 0},
           Case{"a glyph of two bytes to the first", "◄", "\x11", 0, 0, 0},
           Case{"line breaks and tabs as spaces", "a\r\nb\nc\rd\te", "a b c d e", 0, 0, 0},
           Case{"other controls replaced", std::string("a\0b\x1b\x7f", 5), "a?b??", 3, 0, 0},
           Case{"invalid UTF-8 replaced", "a\xC3(", "a?(", 1, 0, 0},
           Case{"79 characters kept whole", a79, a79, 0, 0, 0},
           Case{"cut at 79 characters", a79 + "ễ€", a79, 1, 0, 1},
           Case{"cut counted in characters, not octets", u80, std::string(79, char(0xF9)), 0, 0, 1},
       }) {
    // New for each case, as field_from_utf8 reports through it and the numbers expected are those
    // of one field.
    Counts counts;
    EXPECT_EQ(field_from_utf8(c.utf8, counts), c.tcvn) << c.what;
    EXPECT_EQ(counts.replaced, c.replaced) << c.what;
    EXPECT_EQ(counts.lowered, c.lowered) << c.what;
    EXPECT_EQ(counts.cut, c.cut) << c.what;
  }
}

TEST(Formats, AutoPicksByExtensionThenByContent) {
  struct Case {
    const char* name;
    std::string text;
    Format f;
  };
  // A known extension wins over the content, so a.CSV holding "[" is CSV. A bare "json" has no dot
  // and is no extension. For the rest a byte order mark and blanks are passed over, a bracket or
  // brace means JSON, BEGIN:VCARD in any case a vCard, and other text falls back to CSV.
  for (const Case& c :
       {Case{"a.CSV", "[", Format::csv}, Case{"a.vcf", "", Format::vcard},
        Case{"x/a.Vcard", "", Format::vcard}, Case{"a.json", "", Format::json},
        Case{"", "\xEF\xBB\xBF\r\n [{}]", Format::json}, Case{"a.txt", "{}", Format::json},
        Case{"a", "begin:vcard\r\n", Format::vcard}, Case{"-", "name,address\r\n", Format::csv},
        Case{"json", "name\r\n", Format::csv}}) {
    EXPECT_EQ(detect(c.name, c.text), c.f) << c.name << " " << c.text;
  }
}

// ---------------------------------------------------------------------------
// Calendars

TEST(Upcoming, TheDaysToComeSoonestFirst) {
  struct Case {
    const char* what;
    Day today;
    int days;
    Entries entries;
    std::string lines;
  };
  // The last day is included: 7 days from 27 February reach 6 March and leave out the 7th. In a
  // common year a birthday on 29 February falls on the 28th, where it stands with the other one in
  // the order of the input. No age is shown for year 0 or for a birth year still to come. In the
  // second case 3 days of December, 31 of January and 29 of February make 63.
  for (const Case& c : std::initializer_list<Case>{
           {"a week from 27 February of a common year",
            {27, 2, 2027},
            7,
            {{"Sáu", "", "", 6, 3, 2020},
             {"Hôm nay", "", "", 27, 2, 1990},
             {"Nhuận", "", "", 29, 2, 2000},
             {"Mai", "", "", 28, 2, 2026},
             {"Không năm", "", "", 1, 3, 0},
             {"Tám ngày", "", "", 7, 3, 1999},
             {"Qua rồi", "", "", 26, 2, 1990},
             {"Tương lai", "", "", 2, 3, 2030},
             {"Không phải ngày", "", "", 30, 2, 2001},
             {"Không ngày"}},
            "27/02/2027  today        Hôm nay, 37 years\n"
            "28/02/2027  tomorrow     Nhuận, 27 years\n"
            "28/02/2027  tomorrow     Mai, 1 year\n"
            "01/03/2027  in 2 days    Không năm\n"
            "02/03/2027  in 3 days    Tương lai\n"
            "06/03/2027  in 7 days    Sáu, 7 years\n"},
           {"29 February in a leap year, over the end of a year",
            {28, 12, 2027},
            70,
            {{"Nhuận", "", "", 29, 2, 2000}, {"Năm mới", "", "", 1, 1, 2000}},
            "01/01/2028  in 4 days    Năm mới, 28 years\n"
            "29/02/2028  in 63 days   Nhuận, 28 years\n"},
           {"today alone",
            {1, 1, 2027},
            0,
            {{"A", "", "", 1, 1, 0}, {"B", "", "", 2, 1, 0}},
            "01/01/2027  today        A\n"},
           {"nothing to come", {1, 1, 2027}, 7, {{"A", "", "", 9, 1, 0}}, ""},
       })
    EXPECT_EQ(upcoming(c.entries, c.today, c.days), c.lines) << c.what;
}

TEST(Dates, NextDay) {
  // Besides the ends of months and of a year, the three Februaries test the leap year rule: 2000
  // has a 29th, being divisible by 400, while 1900 and 2001 do not.
  for (auto [day, next] :
       std::initializer_list<std::pair<Day, Day>>{{{17, 5, 1990}, {18, 5, 1990}},
                                                  {{30, 4, 1990}, {1, 5, 1990}},
                                                  {{28, 2, 2001}, {1, 3, 2001}},
                                                  {{28, 2, 2000}, {29, 2, 2000}},
                                                  {{29, 2, 2000}, {1, 3, 2000}},
                                                  {{28, 2, 1900}, {1, 3, 1900}},
                                                  {{31, 12, 1990}, {1, 1, 1991}}})
    EXPECT_EQ(next_day(day), next) << day.day << "/" << day.month << "/" << day.year;
}

// The UID lines of an iCalendar text, in order.
std::vector<std::string> uids(const std::string& ics) {
  std::vector<std::string> out;
  // "\r\nUID:" is 6 characters long, so the value starts at at + 6 and its length is the next line
  // end minus at minus 6. The step of 6 keeps the search from finding the same line again.
  for (size_t at = 0; (at = ics.find("\r\nUID:", at)) != std::string::npos; at += 6)
    out.push_back(ics.substr(at + 6, ics.find("\r\n", at + 6) - at - 6));
  return out;
}

TEST(IcsWrite, AYearlyAllDayEventForEachDayOfTheCalendarWithStableUids) {
  // Two records share a name, one of them born on 29 February with no year; the other two have no
  // date or one that does not exist and must give no event.
  const Entries es = {{"Nguyễn Văn An", "Huế", "bạn, học", 17, 5, 1990},
                      {"Không ngày"},
                      {"Nguyễn Văn An", "", "", 29, 2, 0},
                      {"Sai", "", "", 30, 2, 2001}};
  const std::string ics = write_ics(es);
  EXPECT_TRUE(ics.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n")) << ics;
  // DTEND is the day after, because the end of an all-day event is not part of it. With no year
  // stored the event starts in 2000, a leap year that has the 29th. BYMONTHDAY=-1 repeats it on
  // the last day of February, so it falls on the 28th in common years, the day upcoming shows as
  // well.
  for (const char* line :
       {"\r\nDTSTART;VALUE=DATE:19900517\r\nDTEND;VALUE=DATE:19900518\r\nRRULE:FREQ=YEARLY\r\n",
        "\r\nSUMMARY:Nguyễn Văn An\r\n", "\r\nDESCRIPTION:Huế\\nbạn\\, học\r\n",
        "\r\nDTSTART;VALUE=DATE:20000229\r\nDTEND;VALUE=DATE:20000301\r\n"
        "RRULE:FREQ=YEARLY;BYMONTHDAY=-1;BYMONTH=2\r\n",
        "\r\nTRANSP:TRANSPARENT\r\n"})
    EXPECT_NE(ics.find(line), std::string::npos) << line << "\n" << ics;
  EXPECT_EQ(ics.find("Sai"), std::string::npos);
  EXPECT_EQ(ics.find("Không ngày"), std::string::npos);
  const std::vector<std::string> first = uids(ics);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_NE(first[0], first[1]) << "two records of one name";
  // Other records before them, and an address edited: the same events.
  Entries moved = es;
  // Moves each old record down by one, so the one edited next is found at index 1.
  moved.insert(moved.begin(), {"Trần Bình", "", "", 1, 1, 2001});
  moved[1].address = "Hà Nội";
  const std::vector<std::string> again = uids(write_ics(moved));
  ASSERT_EQ(again.size(), 3u);
  // The first UID belongs to the new record and is left out. The others must be unchanged, or a
  // calendar importing the file again would show the same birthdays twice; so a UID may depend
  // neither on the position in the list nor on the address.
  EXPECT_EQ(std::vector<std::string>(again.begin() + 1, again.end()), first);
}

}  // namespace
}  // namespace interchange
