// bexta --export and --import as a user runs them: round trips through the
// data file, the summary, and the errors that leave the data file alone.
#include "bexta/interchange.h"

#include <sstream>

#include "base/tcvn3.h"
#include "fixture.h"
#include "tests/support/program_run.h"

namespace {

// The order matters: the import-export-import test pairs kFormats[i] with inputs[i], so a format
// moved or added here needs its input at the same index there. Each word also serves as the option
// value and the file extension.
const char* const kFormats[] = {"csv", "vcard", "json"};

// Tests work on two sides that meet only in files. In this process, add(), sample_record() and
// save_records() build the global list DATA and write it out; bexta itself runs as a child process
// and sees just the files in its folder. So a test saves before it calls bexta(), and reads the
// result back with records() or read_file(). The output and errors checked after a run belong to
// the latest bexta() call.
class InterchangeTest : public BextaTest {
 protected:
  // Runs bexta with the words of `args` in its folder, standard input from the
  // file `in` there.
  int bexta(const std::string& args, const std::string& in = "") {
    // Words are split at white space with no quoting, so an argument cannot contain a space. An
    // option with an empty value, such as "--output=", still arrives as one word.
    std::vector<std::string> words;
    std::istringstream s(args);
    for (std::string w; s >> w;) words.push_back(w);
    return program_.run_command(words, in);
  }
  std::string out() const { return program_.printed(); }
  std::string err() const { return program_.errors(); }
  std::string path(const std::string& name) const { return program_.file(name); }

  // The records of a data file, each as its texts and date.
  std::vector<std::string> records(const std::string& file) {
    // The global list is emptied first so that the result holds this file's records alone.
    // Whatever a test had built in DATA is gone after the call, so it must be saved before.
    bx::freeLIST(&DATA);
    PUT_INIT(path(file).c_str());
    std::vector<std::string> out;
    // The list's str is the person's name and its name member is the address, which is why the
    // parts come in this order. The two key bytes are day and month; the cast to uint8_t makes a
    // day of 255 print as 255 and not as -1. The year in code keeps its sign.
    for (bx::LIST* r = first(); r; r = r->next)
      out.push_back(std::string(r->str) + "|" + r->name + "|" + r->U + "|" +
                    std::to_string(uint8_t(r->key[0])) + "/" + std::to_string(uint8_t(r->key[1])) +
                    "/" + std::to_string(r->code));
    return out;
  }
  // The title record the program supplies, as records() shows it.
  std::string sample() {
    // The sample goes through a save and a load, so it has the same form as the records it is
    // compared with. This replaces DATA, as records() does, and the temporary file is removed so
    // that checks of the folder do not meet it.
    bx::freeLIST(&DATA);
    sample_record();
    const std::string file = path("sample.tmp");
    save_records(file.c_str());
    std::string s = records("sample.tmp")[0];
    std::filesystem::remove(file);
    return s;
  }

  // Every byte that a field of a loaded data file holds (all but NUL, tab and
  // LF), each in every field, the first record a real one; and dates of every
  // kind.
  static void add_every_byte_and_date() {
    // Leaving out NUL, tab and LF gives 253 bytes, cut into parts of 64, 64, 64 and 61. Each part
    // is below the limit of 79 bytes for a line, so no field is cut.
    std::string bytes;
    for (int b = 1; b < 256; ++b)
      if (b != '\t' && b != '\n') bytes += char(b);
    std::string part[4];
    for (int i = 0; i < 4; ++i) part[i] = bytes.substr(size_t(i) * 64, 64);
    // The parts rotate through the fields: for i = 3 the name is part 3, the address part 0 and
    // the notes part 1. After four records each part has been in each of the three fields.
    for (int i = 0; i < 4; ++i)
      add(part[i].c_str(), part[(i + 1) % 4].c_str(), part[(i + 2) % 4].c_str(), 17, 5, 1990);
    struct Date {
      int day, month, year;
    };
    // Day and month are single raw bytes in the data file, so 10, 13 and 26 are there as LF, CR
    // and Ctrl-Z, the values that text handling would most easily damage. The others are days the
    // calendar lacks, no date at all, and the ends of the byte and 16-bit year ranges.
    for (const Date d : {Date{10, 10, 2001}, Date{29, 2, 2000}, Date{30, 2, 2001}, Date{0, 0, 0},
                         Date{255, 0, -32768}, Date{29, 2, 0}, Date{1, 13, 32767}, Date{13, 26, 1}})
      add("Nguyễn Văn An"_vn, "", "", d.day, d.month, d.year);
  }

  support::ProgramRun program_{BEXTA_BIN};
};

// The first export is compared with an export of what was imported from it, in each format. The
// comparison of records beside it catches a loss that both exports would share.
TEST_F(InterchangeTest, ExportImportExportGivesTheSameBytes) {
  add_every_byte_and_date();
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  // The PC glyphs of letters that TCVN3 has at other bytes, and the second
  // byte drawn as a left triangle, come back as those other bytes; every
  // other byte as itself.
  const std::pair<char, char> others[] = {
      {'\x82', "é"_vn[0]}, {'\x83', "â"_vn[0]}, {'\x85', "à"_vn[0]},
      {'\x88', "ê"_vn[0]}, {'\x8A', "è"_vn[0]}, {'\x93', "ô"_vn[0]},
      {'\x95', "ò"_vn[0]}, {'\x97', "ù"_vn[0]}, {'\x98', '\x11'}};
  // The expected records are the loaded ones with the listed bytes exchanged. The exchange may run
  // over the whole joined text, as the separators and date digits are ASCII and none of them is in
  // the list.
  std::vector<std::string> expected = records("d.txt");
  for (std::string& r : expected)
    for (char& c : r)
      for (const auto& [from, to] : others)
        if (c == from) c = to;
  // Importing into a file that does not exist puts the sample first, so 13 records are expected
  // although 12 were exported. It is added after the exchange of bytes and so stays as loaded.
  expected.insert(expected.begin(), sample());
  for (const std::string f : kFormats) {
    // The 12 records are the four with all bytes and the eight with dates; d.txt has no sample to
    // leave out.
    ASSERT_EQ(bexta("--export=" + f + " --output=one." + f + " d.txt"), 0) << err();
    EXPECT_EQ(err(), "bexta: records written from d.txt: 12\n");
    ASSERT_EQ(bexta("--import=" + f + " one." + f + " new-" + f + ".txt"), 0) << err();
    EXPECT_NE(err().find("characters replaced with '?': 0\n"), std::string::npos) << err();
    ASSERT_EQ(bexta("--export=" + f + " new-" + f + ".txt"), 0) << err();
    // Without --output the export goes to standard output. The sample that the import put into the
    // new file is left out again, which is why the bytes can match the first export.
    EXPECT_EQ(out(), read_file(path("one." + f))) << f;
    EXPECT_EQ(records("new-" + f + ".txt"), expected) << f;
  }
}

// The first import may change a text to fit the data file, and its summary must count each change.
// What it stored must then pass through an export and a second import without further change.
TEST_F(InterchangeTest, ImportExportImportGivesTheSameRecords) {
  // Decomposed and toned capital letters, characters TCVN3 lacks, a text
  // past 79 characters, line breaks and a date that cannot be read.
  const std::string long_text(90, 'x');
  // Each entry has the same two records in its own format, in the order of kFormats, so one
  // expected summary and one expected list serve all three.
  const std::string inputs[] = {
      "name,address,notes,day,month,year\r\n"
      "Nguye\xCC\x82\xCC\x83n ẤN,\"1, Huế\",\"a\r\nb€\"," +
          std::string("17,5,1990\r\n") + long_text + ",,,x,1,1\r\n",
      "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Nguye\xCC\x82\xCC\x83n ẤN\r\nADR:;;1\\, Huế;;;;\r\n"
      "NOTE:a\\nb€\r\nBDAY:19900517\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:" +
          long_text + "\r\nBDAY:x\r\nEND:VCARD\r\n",
      R"([{"name":"Nguye\u0302\u0303n ẤN","address":"1, Huế","notes":"a\nb€","day":17,)"
      R"("month":5,"year":1990},{"name":")" +
          long_text + R"(","day":"x"}])",
  };
  for (int i = 0; i < 3; ++i) {
    const std::string f = kFormats[i];
    write_file(path("in." + f), inputs[i]);
    ASSERT_EQ(bexta("--import=" + f + " in." + f + " a.txt"), 0) << err();
    EXPECT_EQ(err(),
              "bexta: records added to a.txt: 2\n"
              "  characters replaced with '?': 1\n"
              "  capitals with a tone made small letters: 1\n"
              "  fields cut at 79 characters: 1\n"
              "  dates that could not be read: 1\n")
        << f;
    ASSERT_EQ(bexta("--export=" + f + " --output=x." + f + " a.txt"), 0) << err();
    ASSERT_EQ(bexta("--import=" + f + " x." + f + " b.txt"), 0) << err();
    // The decomposed letter becomes one ễ, the toned capital Ấ becomes ấ while N stays a capital,
    // the line break becomes one space and € becomes '?'. Of the 90 x's 79 remain, and a day of
    // "x" leaves the whole date at 0/0/0.
    EXPECT_EQ(records("a.txt"),
              (std::vector<std::string>{sample(), "Nguyễn ấN|1, Huế|a b?|17/5/1990"_vn,
                                        std::string(79, 'x') + "|||0/0/0"}))
        << f;
    // Whole files can be compared because the export leaves the sample out and the import into the
    // new b.txt puts it back.
    EXPECT_EQ(read_file(path("b.txt")), read_file(path("a.txt"))) << f;
    // An import appends to a file that exists. If a.txt stayed, the next format would find five
    // records where three are expected.
    std::filesystem::remove(path("a.txt"));
    std::filesystem::remove(path("b.txt"));
  }
}

// This test calls the conversions directly, without the program, to see single bytes and the count
// of replaced characters.
TEST_F(InterchangeTest, BytesWithoutATcvn3CharacterGoOutAsTheirGlyphsAndComeBack) {
  // Controls, the CR that a text may hold, and the box and symbol glyphs.
  const std::string odd = "\x01\r\x7F\x80\xB3\xFF";
  add(odd.c_str(), "a\x83", "");
  const std::vector<interchange::Entry> out = interchange::entries_of(DATA);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "☺♪⌂Ç│\u00A0");
  EXPECT_EQ(out[0].address, "aâ") << "the glyph of 0x83 is the letter of 0xA9";
  interchange::Counts counts;
  // The name returns byte for byte, but the address does not: 0x83 goes out as â, and â comes back
  // as 0xA9, its TCVN3 byte.
  EXPECT_EQ(interchange::field_from_utf8(out[0].name, counts), odd);
  EXPECT_EQ(interchange::field_from_utf8(out[0].address, counts), "aâ"_vn);
  // The glyphs of tab and LF, which no loaded field holds, are no bytes.
  EXPECT_EQ(interchange::field_from_utf8("○◙", counts), "??");
  // The same counts object went through all three conversions, so a total of 2 also shows that the
  // first two replaced nothing.
  EXPECT_EQ(counts.replaced, 2);
}

TEST_F(InterchangeTest, ImportCreatesTheDataFileWithTheSampleFirstAndSums) {
  // The two ✓ and the € make three replaced characters. The texts of 80 letters each lose one,
  // making two cut fields. 30 February is the one unreadable date; Chi's empty birthday is no date
  // and is not counted as an error.
  write_file(path("in.csv"), "Name,Note,Birthday\nAn ✓✓,x€,1990-05-17\nBình," +
                                 std::string(80, 'n') + ",2001-02-30\nChi," + std::string(80, 'c') +
                                 ",\n");
  // With no data file named, the import goes to -bexta.txt.
  ASSERT_EQ(bexta("--import=auto in.csv"), 0) << err();
  EXPECT_EQ(err(),
            "bexta: records added to -bexta.txt: 3\n"
            "  characters replaced with '?': 3\n"
            "  capitals with a tone made small letters: 0\n"
            "  fields cut at 79 characters: 2\n"
            "  dates that could not be read: 1\n");
  EXPECT_EQ(out(), "");
  EXPECT_EQ(records("-bexta.txt"),
            (std::vector<std::string>{sample(), "An ??||x?|17/5/1990",
                                      "Bình||"_vn + std::string(79, 'n') + "|0/0/0",
                                      "Chi||" + std::string(79, 'c') + "|0/0/0"}));

  // A second import appends; standard input, its format by its content.
  write_file(path("in.vcf"), "BEGIN:VCARD\r\nFN:Dũng\r\nEND:VCARD\r\n");
  // The "--" ends the options, so "-" is taken as standard input and "-bexta.txt" as a file name
  // in spite of its dash.
  ASSERT_EQ(bexta("--import=auto -- - -bexta.txt", "in.vcf"), 0) << err();
  // Four records from before and one new one: the sample is not added again to a file that has
  // records.
  EXPECT_EQ(records("-bexta.txt").size(), 5u);
  EXPECT_EQ(records("-bexta.txt").back(), "Dũng|||0/0/0"_vn);
  EXPECT_NE(err().find("records added to -bexta.txt: 1\n"), std::string::npos) << err();
}

// The sample is left out only when it is the first record and unchanged. Another title, a sample
// further down or one with edited notes is the user's data and must be exported.
TEST_F(InterchangeTest, ExportLeavesOutOnlyTheSampleRecordAndWritesToStandardOutput) {
  const std::string lines = "name,address,notes,day,month,year\r\n";
  const std::string an = "Lê An,Huế,,1,2,2003\r\n", title = "Tiêu đề,,,0,0,0\r\n";
  struct Case {
    const char* what;
    std::function<void()> records;
    std::string csv;
    bool left_out;
  };
  // Each case's function fills the emptied list, and the loop then adds Lê An after it. The csv
  // text is therefore only what must come between the header line and Lê An's line.
  for (const Case& c : std::initializer_list<Case>{
           {"the sample first", [] { sample_record(); }, "", true},
           {"a title first", [] { add("Tiêu đề"_vn); }, title, false},
           {"the sample after a sort",
            [] {
              add("A");
              sample_record();
            },
            "A,,,0,0,0\r\n" + std::string("Nhóm bexta (Bản ghi mẫu ! Nên ghi bằng tiếng "
                                          "English),Phòng phát triển phần mềm bexta,\"Nhóm phát "
                                          "triển chương trình bexta, ký tên: bexta\",1,9,2001\r\n"),
            false},
           {"the sample with its notes edited",
            [] {
              // DATA points at the first record, here the sample just added, so this edits its
              // notes in place.
              sample_record();
              std::strcpy(DATA->U, "x");
            },
            "Nhóm bexta (Bản ghi mẫu ! Nên ghi bằng tiếng English),Phòng phát triển phần mềm "
            "bexta,x,1,9,2001\r\n",
            false},
       }) {
    bx::freeLIST(&DATA);
    c.records();
    add("Lê An"_vn, "Huế"_vn, "", 1, 2, 2003);
    ASSERT_TRUE(save_records(path("d.txt").c_str()));
    const std::string d = read_file(path("d.txt"));
    ASSERT_EQ(bexta("--export=csv d.txt"), 0) << err();
    EXPECT_EQ(out(), lines + c.csv + an) << c.what;
    // left_out counts as 1 or 0: the sample with Lê An gives 2 - 1 = 1 record written, and A, the
    // sample and Lê An give 3. DATA still holds the list built above, as bexta ran in another
    // process.
    EXPECT_EQ(err(), "bexta: records written from d.txt: " +
                         std::to_string(count_records(DATA) - c.left_out) + "\n" +
                         (c.left_out ? "  the sample record at its start left out\n" : ""))
        << c.what;
    EXPECT_EQ(read_file(path("d.txt")), d);
  }
  // One record alone, as the web page's download of it.
  bx::freeLIST(&DATA);
  add("Lê An"_vn);
  ASSERT_TRUE(save_records(path("one.txt").c_str()));
  ASSERT_EQ(bexta("--export=vcard one.txt"), 0) << err();
  EXPECT_NE(out().find("FN:Lê An\r\n"), std::string::npos) << out();

  // A file with only its header byte, and below one with no bytes at all, count as data files
  // without records and not as errors. JSON then gives an empty array, vCard an empty file.
  write_file(path("-bexta.txt"), "H");
  ASSERT_EQ(bexta("--export=json"), 0) << err();
  EXPECT_EQ(out(), "[]\n");
  write_file(path("empty.txt"), "");
  ASSERT_EQ(bexta("--export=vcard empty.txt --output=o.vcf"), 0) << err();
  EXPECT_EQ(read_file(path("o.vcf")), "");
}

// A record as the data file holds it: four lines and the two date bytes.
std::string rec(const std::string& name, const std::string& address, const std::string& notes,
                const std::string& year, const std::string& date) {
  // No line end follows the date, so the next record starts right after it. The date is given as
  // raw bytes: "\x01\x02" is day 1, month 2. A byte of 10 is stored as CR LF, so "\r\r\n" is day
  // 13, month 10.
  return name + "\r\n" + address + "\r\n" + notes + "\r\n" + year + "\r\n" + date;
}

// An import keeps the bytes already in the file exactly and puts its records after them. Comparing
// raw bytes shows this, where comparing loaded records could hide a rewritten line.
TEST_F(InterchangeTest, ImportAddsAfterTheBytesOfTheDataFile) {
  write_file(path("in.csv"), "name,notes\r\nMới,x\r\n");
  // A record imported without a date has the year line "0" and two NUL bytes. They are built by
  // count, since a string literal would end at the first NUL.
  const std::string added = rec("Mới"_vn, "", "x", "0", std::string(2, '\0'));
  // Lone CRs in texts and as a day, CR LF as a month, 26 in a text and a
  // year at its least: all load as they are.
  const std::string odd = "H" + rec("a\rb", "\r", "\x1A", "-32768", "\r\r\n") +
                          rec("Lê"_vn, "", "", "2001", "\x01\x09");
  write_file(path("d.txt"), odd);
  ASSERT_EQ(bexta("--import=csv in.csv d.txt"), 0) << err();
  EXPECT_EQ(read_file(path("d.txt")), odd + added);
  EXPECT_NE(err().find("records added to d.txt: 1\n"), std::string::npos) << err();

  // A file without records gets the sample first, as a new one.
  for (const char* before : {"", "H"}) {
    write_file(path("e.txt"), before);
    ASSERT_EQ(bexta("--import=csv in.csv e.txt"), 0) << err();
    // The list is rebuilt with the sample alone so that records_bytes() gives the bytes expected
    // between the header and the new record.
    bx::freeLIST(&DATA);
    sample_record();
    EXPECT_EQ(read_file(path("e.txt")), "H" + records_bytes() + added) << before;
  }
  ASSERT_EQ(bexta("--import=csv in.csv new.txt"), 0) << err();
  // e.txt is here as the last pass left it, so a missing file, an empty one and one with only its
  // header all end up the same.
  EXPECT_EQ(read_file(path("new.txt")), read_file(path("e.txt")));
}

// If loading would alter or drop any part of the file, the import must refuse it, name the first
// such record and leave every byte in place.
TEST_F(InterchangeTest, ImportRefusesADataFileThatALoadWouldChange) {
  write_file(path("in.csv"), "name\r\nMới\r\n");
  const std::string a = rec("An", "Huế"_vn, "", "1990", "\x01\x02");
  struct Case {
    std::string bytes, message;
  };
  // full holds exactly kMaxRecords records: it loads, but has no room for one more. over holds one
  // beyond that and could not be loaded whole. The two get different messages.
  std::string full = "H", over;
  for (int i = 0; i < kMaxRecords; ++i) full += a;
  over = full + a;
  // Records are numbered from 1 and named by their first line, up to 79 bytes or to a NUL: the
  // name of 80 x's is shown with 79, and "E\0x" as E. That string is built with its length of 3,
  // or the NUL would end it.
  for (const Case& c : {
           Case{"H" + a + rec(std::string(80, 'x'), "", "", "0", "ab"),
                "record 2 (\"" + std::string(79, 'x') +
                    "\") would not load as it is: a line longer than 79 bytes"},
           Case{"H" + rec("An", "a\tb", "", "0", "ab"),
                "record 1 (\"An\") would not load as it is: a tab"},
           Case{"H" + rec("Bình"_vn, "", "", "19x9", "ab"),
                "record 1 (\"Bình\") would not load as it is: its year is not a number as bexta "
                "writes one"},
           Case{"H" + a + "Chi\r\n\r\n",
                "record 2 (\"Chi\") would not load as it is: the file ends inside it"},
           Case{"H" + a + "Chi\r\n\r\n\r\n0\r\na",
                "record 2 (\"Chi\") would not load as it is: the file ends inside it"},
           Case{"H" + a + "Dung\n\r\n\r\n0\r\nab",
                "record 2 (\"Dung\") would not load as it is: a line end other than CR LF"},
           Case{"H" + rec(std::string("E\0x", 3), "", "", "0", "ab"),
                "record 1 (\"E\") would not load as it is: a NUL byte"},
           Case{"H" + rec("G", "", "", "0", "\na"),
                "record 1 (\"G\") would not load as it is: a day or month byte 10 without the "
                "CR before it"},
           Case{full, "d.txt would hold more than 32767 records"},
           Case{over,
                "d.txt holds more than 32767 records, more than bexta loads; nothing was "
                "added"},
       }) {
    write_file(path("d.txt"), c.bytes);
    EXPECT_EQ(bexta("--import=csv in.csv d.txt"), 1) << c.message;
    // Messages about a record are listed without the file name before them and the "nothing was
    // added" after them, which are put on here. The two about the number of records are listed
    // whole.
    const std::string tail = c.message.starts_with("record") ? "; nothing was added" : "";
    EXPECT_EQ(err(), "bexta: " + (c.message.starts_with("record") ? "d.txt: " : std::string()) +
                         c.message + tail + "\n");
    EXPECT_EQ(read_file(path("d.txt")), c.bytes) << c.message;
  }
  // After all the refusals, no file with '~' in its name may remain in the folder.
  for (const auto& e : std::filesystem::directory_iterator(program_.folder().path()))
    EXPECT_EQ(e.path().filename().string().find('~'), std::string::npos) << e.path();
}

// Real layouts of exported address books go through --import=auto, which has to find both the
// format and the columns. lowered and bad_dates are the two summary counts that differ between
// them.
TEST_F(InterchangeTest, AddressBooksOfMailProgramsAndPhones) {
  struct Case {
    const char* fixture;
    std::vector<std::string> records;
    int lowered, bad_dates;
  };
  for (
      const Case& c : std::initializer_list<Case>{
          {"outlook.csv",
           {"Nguyễn Văn An|12 Lê Lợi, Huế, Việt Nam|Bạn học cũ lớp 12A, \"chuyên\" Toán|17/5/1990"_vn,
            "Trần Thị Bình|||0/0/0"_vn, "Lê Cường|Hà Nội|sinh năm nhuận|29/2/2000"_vn,
            "Phạm Dũng|||0/0/0"_vn},
           0,
           1},
          {"thunderbird.csv",
           {"Vũ Hà|5 Trần Phú, Nha Trang, Việt Nam|đồng nghiệp, phòng 2|9/3/1985"_vn,
            "Phạm Minh Đức|||24/12/0"_vn, "Đỗ Lan|||0/0/0"_vn},
           0,
           0},
          {"phone.vcf",
           {"Đỗ Văn Hậu|12 Lê Lợi, Huế, Việt Nam|Anh họ bên nội, hay gọi điện vào cuối tuần. Nhớ "
            "gửi thiệp chúc mừng năm mới.|2/11/1988"_vn,
            "ĐOàN VĂN HậU|||15/3/0"_vn, "Ngô Mai|||0/0/0"_vn},
           2,
           0},
      }) {
    std::filesystem::copy_file(std::string(FIXTURES) + "/" + c.fixture, path(c.fixture));
    ASSERT_EQ(bexta(std::string("--import=auto ") + c.fixture + " d.txt"), 0) << err();
    std::vector<std::string> want = c.records;
    // d.txt is new for each fixture, so the sample comes first in it; the removal at the end of
    // the loop keeps that true. The summary does not count the sample among the records added.
    want.insert(want.begin(), sample());
    EXPECT_EQ(records("d.txt"), want) << c.fixture;
    EXPECT_EQ(err(), "bexta: records added to d.txt: " + std::to_string(c.records.size()) +
                         "\n  characters replaced with '?': 0\n"
                         "  capitals with a tone made small letters: " +
                         std::to_string(c.lowered) +
                         "\n  fields cut at 79 characters: 0\n"
                         "  dates that could not be read: " +
                         std::to_string(c.bad_dates) + "\n")
        << c.fixture;
    std::filesystem::remove(path("d.txt"));
  }
}

// The birthday is put on today's local date, 30 years back, so the expected line can be worked out
// on whatever day the test runs. The record without a date must not appear.
TEST_F(InterchangeTest, UpcomingDaysAndTheCalendarFromTheCommandLine) {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  add("Hôm nay"_vn, "", "", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900 - 30);
  add("Không ngày"_vn);
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  char today[16];
  std::strftime(today, sizeof today, "%d/%m/%Y", &t);
  // Today is part of the range even with 0 days ahead, so both forms print the same single line.
  for (const char* args : {"--upcoming d.txt", "--upcoming=0 d.txt"}) {
    ASSERT_EQ(bexta(args), 0) << err();
    EXPECT_EQ(out(), std::string(today) + "  today        Hôm nay, 30 years\n") << args;
    EXPECT_EQ(err(), "");
  }
  ASSERT_EQ(bexta("--export=ics --output=d.ics d.txt"), 0) << err();
  EXPECT_EQ(err(),
            "bexta: records written from d.txt: 1\n"
            "  records without a day of the calendar left out: 1\n");
  EXPECT_TRUE(read_file(path("d.ics")).starts_with("BEGIN:VCALENDAR\r\n"));
  // Wrong use ends with status 2: a number of days that is not one, is empty or is too large, two
  // data files, --upcoming together with an export or an output file, and formats that cannot be
  // imported. Calendars are for export only.
  for (const char* args :
       {"--upcoming=x d.txt", "--upcoming=367 d.txt", "--upcoming= d.txt", "--upcoming a.txt b.txt",
        "--upcoming --export=csv d.txt", "--upcoming --output=o d.txt", "--import=ics d.ics d.txt",
        "--import=jcal d.ics d.txt"}) {
    EXPECT_EQ(bexta(args), 2) << args;
    EXPECT_EQ(err().substr(0, 7), "bexta: ") << args;
  }
  // A data file that does not exist ends with status 1, unlike the wrong arguments above.
  EXPECT_EQ(bexta("--upcoming none.txt"), 1);
  EXPECT_EQ(err(), "bexta: none.txt: no such data file\n");
}

TEST_F(InterchangeTest, UnreadableInputLeavesTheDataFileUntouched) {
  add("Tiêu đề"_vn);
  add("An");
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  const std::string d = read_file(path("d.txt"));
  struct Case {
    const char* format;
    std::string input, message;
  };
  for (const Case& c :
       {Case{"csv", "name,notes\r\n\"An,x\r\n", "in: not csv: line 2: a quoted field does not end"},
        Case{"vcard", "BEGIN:VCARD\r\nFN:An\r\n", "in: not vcard: line 1: the card does not end"},
        Case{"json", "[{\"name\":\"An\"}", "in: not json: parse error at line 1, column 15"},
        Case{"auto", "{\"name\":\"An\"}", "in: not json: not an array of records"}}) {
    write_file(path("in"), c.input);
    // The input is read in full before the data file is touched, so an existing file keeps its
    // bytes and a missing one is not created.
    for (const char* file : {"d.txt", "new.txt"}) {
      EXPECT_EQ(bexta(std::string("--import=") + c.format + " in " + file), 2) << c.format;
      // Only the start of the message is compared, as the JSON parser may add its own details
      // after it; 7 is the length of "bexta: ".
      EXPECT_EQ(err().substr(0, 7 + c.message.size()), "bexta: " + c.message) << err();
    }
    EXPECT_EQ(read_file(path("d.txt")), d) << c.format;
    EXPECT_FALSE(std::filesystem::exists(path("new.txt"))) << c.format;
  }
}

// Here the arguments and the input are good but a file cannot be used, which ends with status 1.
TEST_F(InterchangeTest, DataFilesThatCannotTakeTheRecordsAreLeftAlone) {
  write_file(path("in.csv"), "name\r\nAn\r\n");
  write_file(path("d.txt"), "H");
  write_file(path("foreign.txt"), "not a data file");
  std::filesystem::create_directory(path("folder"));
  // Opening a FIFO to read normally waits for a writer, and there is none here. bexta has to
  // refuse it without waiting, or the test would hang.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::string full = "name\r\n";
  // These are 32767 records, which alone would just fit. The new file f.txt also needs the sample,
  // making 32768, so the import is refused and f.txt is not created.
  for (int i = 0; i < kMaxRecords; ++i) full += "n\r\n";
  write_file(path("full.csv"), full);
  struct Case {
    std::string args, message;
  };
  for (const Case& c :
       {Case{"--import=csv in.csv foreign.txt", "foreign.txt: not a bexta data file"},
        Case{"--import=csv in.csv folder", "cannot read folder as a data file"},
        Case{"--import=csv in.csv fifo", "cannot read fifo as a data file"},
        Case{"--export=json fifo", "cannot read fifo as a data file"},
        Case{"--import=csv full.csv f.txt", "f.txt would hold more than 32767 records"},
        Case{"--import=csv in.csv none/d.txt", "cannot write none/d.txt"},
        Case{"--export=csv foreign.txt", "foreign.txt: not a bexta data file"},
        Case{"--export=csv nothing.txt", "nothing.txt: no such data file"},
        Case{"--export=csv --output=folder d.txt", "cannot write folder"},
        Case{"--export=csv --output=none/o.csv d.txt", "cannot write none/o.csv"}}) {
    EXPECT_EQ(bexta(c.args), 1) << c.args;
    EXPECT_EQ(err(), "bexta: " + c.message + "\n") << c.args;
  }
  EXPECT_EQ(read_file(path("foreign.txt")), "not a data file");
  EXPECT_EQ(read_file(path("d.txt")), "H");
  EXPECT_TRUE(std::filesystem::is_empty(path("folder")));
  for (const char* name : {"nothing.txt", "f.txt", "none"})
    EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

// in.csv exists, so the commands that name it are refused for their options and not for a missing
// input. An input file that is missing counts as wrong use too, with status 2.
TEST_F(InterchangeTest, ArgumentsThatDoNotMakeACommand) {
  write_file(path("in.csv"), "name\r\nAn\r\n");
  for (const char* args :
       {"--export=xml", "--import=vcf in.csv", "--export=csv --import=csv in.csv", "--import=csv",
        "--import=csv in.csv a.txt b.txt", "--export=csv a.txt b.txt", "--output=o.csv",
        "--import=csv --output=o.csv in.csv",
        "--export=csv --output=", "--import=csv missing.csv"}) {
    EXPECT_EQ(bexta(args), 2) << args;
    EXPECT_EQ(err().substr(0, 7), "bexta: ") << args;
  }
  // The default data file and the output file must not appear, as a refused command may write
  // nothing.
  EXPECT_FALSE(std::filesystem::exists(path("-bexta.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("o.csv")));
}

TEST_F(InterchangeTest, CommandsRunWithoutAHostAndShowInTheHelp) {
  write_file(path("in.json"), R"([{"name":"An"}])");
  // A host and a state file are named, but the import ends the program before either is used:
  // state.txt must not exist afterwards. The export below reads the same default data file and
  // leaves its sample out, so only An is printed.
  ASSERT_EQ(bexta("--host=headless --state=state.txt --import=json in.json"), 0) << err();
  ASSERT_EQ(bexta("--host=sdl --export=json"), 0) << err();
  EXPECT_EQ(
      out(),
      "[\n  "
      "{\"name\":\"An\",\"address\":\"\",\"notes\":\"\",\"day\":0,\"month\":0,\"year\":0}\n]\n");
  EXPECT_FALSE(std::filesystem::exists(path("state.txt")));

  ASSERT_EQ(bexta("--help"), 0);
  for (const char* option : {"--export=", "--import=", "--output=", "--upcoming[="})
    EXPECT_NE(out().find(option), std::string::npos) << option;
}

}  // namespace
