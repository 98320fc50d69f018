// bexta --export and --import as a user runs them: round trips through the
// data file, the summary, and the errors that leave the data file alone.
#include <sstream>

#include "base/tcvn3.h"
#include "fixture.h"
#include "tests/support/program_run.h"

namespace {

// Runs the bexta binary with --export and --import on files in a scratch folder and checks its
// exit status, its two output streams and the data files it leaves. The tests build a data file
// from records added in memory and saved, or from literal bytes, then call bexta(), after which
// out() and err() give the output of that run. records() loads a file back into memory, and
// sample() uses it to give the title record that an import puts into a new file. Both helpers
// empty the in-memory list DATA, so a test saves its added records before it calls either.
const char* const kFormats[] = {"csv", "vcard", "json"};

class InterchangeTest : public BextaTest {
 protected:
  // Runs bexta with the words of `args` in its folder, standard input from the
  // file `in` there.
  int bexta(const std::string& args, const std::string& in = "") {
    // Words are split at white space and quotes mean nothing here, so an argument or file name
    // with a space in it cannot be passed this way.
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
    // Frees what add() or an earlier call left in the list, so that the walk below meets the
    // records of this file alone.
    bx::freeLIST(&DATA);
    PUT_INIT(path(file).c_str());
    std::vector<std::string> out;
    for (bx::LIST* r = first(); r; r = r->next)
      out.push_back(std::string(r->str) + "|" + r->name + "|" + r->U + "|" +
                    std::to_string(uint8_t(r->key[0])) + "/" + std::to_string(uint8_t(r->key[1])) +
                    "/" + std::to_string(r->code));
    return out;
  }
  // The title record the program supplies, as records() shows it.
  std::string sample() {
    bx::freeLIST(&DATA);
    sample_record();
    // The record is saved and read back, not formatted from memory, so it has passed through the
    // same file format as the records it is compared with.
    const std::string file = path("sample.tmp");
    save_records(file.c_str());
    std::string s = records("sample.tmp")[0];
    std::filesystem::remove(file);
    return s;
  }

  // Every byte that a text field holds and TCVN3 has a character for, in
  // three parts that each field holds in turn; and dates of every kind.
  static void add_every_byte_and_date() {
    std::string bytes;
    for (int b = 0x20; b < 0x7F; ++b) bytes += char(b);
    for (const tcvn3::Letter& l : tcvn3::kLetters) bytes += char(l.code);
    // Rounds up so that three parts cover all the bytes: 100 bytes would give 34, 34 and 32, as
    // substr stops at the end. A part must stay within 79 characters, since an import cuts longer
    // fields and the round trip would then differ.
    const size_t third = (bytes.size() + 2) / 3;
    std::string part[3];
    for (int i = 0; i < 3; ++i) part[i] = bytes.substr(i * third, third);
    // Stands first as the title record, which an export leaves out.
    add("Tiêu đề"_vn);
    for (int i = 0; i < 3; ++i)
      add(part[i].c_str(), part[(i + 1) % 3].c_str(), part[(i + 2) % 3].c_str(), 17, 5, 1990);
    struct Date {
      int day, month, year;
    };
    // Day and month are one byte each in the file, so 10, 13 and 26 are also the bytes of line
    // feed, carriage return and Ctrl+Z. The years -32768 and 32767 are the ends of a 16-bit
    // number, and dates such as 30/2/2001 must come back unchanged although no calendar has them.
    for (const Date d : {Date{10, 10, 2001}, Date{29, 2, 2000}, Date{30, 2, 2001}, Date{0, 0, 0},
                         Date{255, 0, -32768}, Date{29, 2, 0}, Date{1, 13, 32767}, Date{13, 26, 1}})
      add("Nguyễn Văn An"_vn, "", "", d.day, d.month, d.year);
  }

  support::ProgramRun program_{BEXTA_BIN};
};

TEST_F(InterchangeTest, ExportImportExportGivesTheSameBytes) {
  add_every_byte_and_date();
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  std::vector<std::string> expected = records("d.txt");
  // The import starts a new file with the program's own title record, so the one added above is
  // not expected back.
  expected[0] = sample();
  for (const std::string f : kFormats) {
    ASSERT_EQ(bexta("--export=" + f + " --output=one." + f + " d.txt"), 0) << err();
    ASSERT_EQ(bexta("--import=" + f + " one." + f + " new-" + f + ".txt"), 0) << err();
    ASSERT_EQ(bexta("--export=" + f + " new-" + f + ".txt"), 0) << err();
    EXPECT_EQ(out(), read_file(path("one." + f))) << f;
    EXPECT_EQ(records("new-" + f + ".txt"), expected) << f;
  }
}

TEST_F(InterchangeTest, ImportExportImportGivesTheSameRecords) {
  // Decomposed and toned capital letters, characters TCVN3 lacks, a text
  // past 79 characters, line breaks and a date that cannot be read.
  const std::string long_text(90, 'x');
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
    ASSERT_EQ(bexta("--export=" + f + " --output=x." + f + " a.txt"), 0) << err();
    ASSERT_EQ(bexta("--import=" + f + " x." + f + " b.txt"), 0) << err();
    // The combining marks join into one letter, the toned capital becomes its small form, the line
    // break becomes one space and the euro sign a question mark. The 90 characters are cut to 79,
    // and the unreadable day makes the whole date 0/0/0, even in the CSV row that has a month and
    // a year.
    EXPECT_EQ(records("a.txt"),
              (std::vector<std::string>{sample(), "Nguyễn ấN|1, Huế|a b?|17/5/1990"_vn,
                                        std::string(79, 'x') + "|||0/0/0"}))
        << f;
    EXPECT_EQ(read_file(path("b.txt")), read_file(path("a.txt"))) << f;
    // An import appends to a file that exists, so the next format would otherwise add to these
    // records.
    std::filesystem::remove(path("a.txt"));
    std::filesystem::remove(path("b.txt"));
  }
}

TEST_F(InterchangeTest, ImportCreatesTheDataFileWithTheSampleFirstAndSums) {
  // Three characters are replaced, two check marks and a euro sign, counted as characters and not
  // as UTF-8 bytes. The two texts of 80 characters each lose one. 30 February counts as
  // unreadable, but the empty birthday of the last row does not.
  write_file(path("in.csv"), "Name,Note,Birthday\nAn ✓✓,x€,1990-05-17\nBình," +
                                 std::string(80, 'n') + ",2001-02-30\nChi," + std::string(80, 'c') +
                                 ",\n");
  ASSERT_EQ(bexta("--import=auto in.csv"), 0) << err();
  EXPECT_EQ(err(),
            "bexta: records added to -bexta.txt: 3\n"
            "  characters replaced with '?': 3\n"
            "  fields cut at 79 characters: 2\n"
            "  dates that could not be read: 1\n");
  EXPECT_EQ(out(), "");
  EXPECT_EQ(records("-bexta.txt"),
            (std::vector<std::string>{sample(), "An ??||x?|17/5/1990",
                                      "Bình||"_vn + std::string(79, 'n') + "|0/0/0",
                                      "Chi||" + std::string(79, 'c') + "|0/0/0"}));

  // A second import appends; standard input, its format by its content.
  write_file(path("in.vcf"), "BEGIN:VCARD\r\nFN:Dũng\r\nEND:VCARD\r\n");
  // The "--" ends the options, so that "-bexta.txt" is taken as a file name despite its dash; the
  // single "-" stands for standard input.
  ASSERT_EQ(bexta("--import=auto -- - -bexta.txt", "in.vcf"), 0) << err();
  // The title record, three records from the first import and one from this: an existing file gets
  // no second title record.
  EXPECT_EQ(records("-bexta.txt").size(), 5u);
  EXPECT_EQ(records("-bexta.txt").back(), "Dũng|||0/0/0"_vn);
  EXPECT_NE(err().find("records added to -bexta.txt: 1\n"), std::string::npos) << err();
}

TEST_F(InterchangeTest, ExportLeavesOutTheTitleRecordAndWritesToStandardOutput) {
  add("Tiêu đề"_vn);
  add("Lê An"_vn, "Huế"_vn, "", 1, 2, 2003);
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  const std::string d = read_file(path("d.txt"));
  ASSERT_EQ(bexta("--export=csv d.txt"), 0) << err();
  EXPECT_EQ(out(), "name,address,notes,day,month,year\r\nLê An,Huế,,1,2,2003\r\n");
  EXPECT_EQ(err(), "");
  // An H with nothing after it is a data file without records. JSON still gives an empty array,
  // while vCard, which has nothing around its cards, gives an empty file below.
  write_file(path("-bexta.txt"), "H");
  ASSERT_EQ(bexta("--export=json"), 0) << err();
  EXPECT_EQ(out(), "[]\n");
  write_file(path("empty.txt"), "");
  ASSERT_EQ(bexta("--export=vcard empty.txt --output=o.vcf"), 0) << err();
  EXPECT_EQ(read_file(path("o.vcf")), "");
  EXPECT_EQ(read_file(path("d.txt")), d);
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
  // Each case gives the start of the message, as a parser may add more after it. The JSON text is
  // 14 characters long, so column 15 is just past its end. With auto, the brace is enough to
  // choose JSON, which is then refused because the top level is not an array.
  for (const Case& c :
       {Case{"csv", "name,notes\r\n\"An,x\r\n", "in: not csv: line 2: a quoted field does not end"},
        Case{"vcard", "BEGIN:VCARD\r\nFN:An\r\n", "in: not vcard: line 1: the card does not end"},
        Case{"json", "[{\"name\":\"An\"}", "in: not json: parse error at line 1, column 15"},
        Case{"auto", "{\"name\":\"An\"}", "in: not json: not an array of records"}}) {
    write_file(path("in"), c.input);
    // One file exists and the other does not: the first must keep its bytes and the second must
    // not be created.
    for (const char* file : {"d.txt", "new.txt"}) {
      EXPECT_EQ(bexta(std::string("--import=") + c.format + " in " + file), 2) << c.format;
      EXPECT_EQ(err().substr(0, 7 + c.message.size()), "bexta: " + c.message) << err();
    }
    EXPECT_EQ(read_file(path("d.txt")), d) << c.format;
    EXPECT_FALSE(std::filesystem::exists(path("new.txt"))) << c.format;
  }
}

TEST_F(InterchangeTest, DataFilesThatCannotTakeTheRecordsAreLeftAlone) {
  write_file(path("in.csv"), "name\r\nAn\r\n");
  write_file(path("d.txt"), "H");
  write_file(path("foreign.txt"), "not a data file");
  std::filesystem::create_directory(path("folder"));
  // Nothing opens the other end, so a program that waited for a writer would hang the test.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  std::string full = "name\r\n";
  // The rows alone would fit; the title record that a new file also gets takes f.txt past the
  // limit.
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
    // Status 1 is for data files and outputs that cannot be used, while bad arguments and
    // unreadable input give 2.
    EXPECT_EQ(bexta(c.args), 1) << c.args;
    EXPECT_EQ(err(), "bexta: " + c.message + "\n") << c.args;
  }
  EXPECT_EQ(read_file(path("foreign.txt")), "not a data file");
  EXPECT_EQ(read_file(path("d.txt")), "H");
  EXPECT_TRUE(std::filesystem::is_empty(path("folder")));
  // A refused import leaves no partial file, and a missing folder is not made for the output.
  for (const char* name : {"nothing.txt", "f.txt", "none"})
    EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

TEST_F(InterchangeTest, ArgumentsThatDoNotMakeACommand) {
  write_file(path("in.csv"), "name\r\nAn\r\n");
  // Unknown formats, two commands at once, missing or surplus file names, --output without an
  // export or with no name, and an input file that does not exist.
  for (const char* args :
       {"--export=xml", "--import=vcf in.csv", "--export=csv --import=csv in.csv", "--import=csv",
        "--import=csv in.csv a.txt b.txt", "--export=csv a.txt b.txt", "--output=o.csv",
        "--import=csv --output=o.csv in.csv",
        "--export=csv --output=", "--import=csv missing.csv"}) {
    EXPECT_EQ(bexta(args), 2) << args;
    EXPECT_EQ(err().substr(0, 7), "bexta: ") << args;
  }
  EXPECT_FALSE(std::filesystem::exists(path("-bexta.txt")));
  EXPECT_FALSE(std::filesystem::exists(path("o.csv")));
}

TEST_F(InterchangeTest, CommandsRunWithoutAHostAndShowInTheHelp) {
  write_file(path("in.json"), R"([{"name":"An"}])");
  // The host and state options are accepted but have no effect: no state file is left behind.
  ASSERT_EQ(bexta("--host=headless --state=state.txt --import=json in.json"), 0) << err();
  ASSERT_EQ(bexta("--host=sdl --export=json"), 0) << err();
  EXPECT_EQ(
      out(),
      "[\n  "
      "{\"name\":\"An\",\"address\":\"\",\"notes\":\"\",\"day\":0,\"month\":0,\"year\":0}\n]\n");
  EXPECT_FALSE(std::filesystem::exists(path("state.txt")));

  ASSERT_EQ(bexta("--help"), 0);
  for (const char* option : {"--export=", "--import=", "--output="})
    EXPECT_NE(out().find(option), std::string::npos) << option;
}

}  // namespace
