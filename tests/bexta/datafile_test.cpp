// Loading and saving the data file, byte for byte.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <functional>

#include "base/tcvn3.h"
#include "fixture.h"

namespace {

// A record copied out of the list by value, so that two loads can be compared after the list that
// held the first one has been freed.
struct Rec {
  std::string name, address, notes;
  int day, month, year;
  bool operator==(const Rec&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rec& r) {
  return o << "{" << r.name << "|" << r.address << "|" << r.notes << "|" << r.day << "/" << r.month
           << "/" << r.year << "}";
}

// Walks from the head with a pointer of its own, so DATA stays where the code under test left it
// and can be checked afterwards. Day and month pass through uint8_t, so a stored byte of 200 reads
// as 200 and not as a negative number.
std::vector<Rec> records() {
  std::vector<Rec> out;
  bx::LIST* r = DATA;
  bx::headLIST(&r);
  for (; r; r = r->next)
    out.push_back({r->str, r->name, r->U, uint8_t(r->key[0]), uint8_t(r->key[1]), r->code});
  return out;
}

// Takes the value as a number so that b(0) is a string of one NUL byte; a plain "\0" literal would
// turn into an empty string.
std::string b(int c) {
  return std::string(1, char(c));
}

const std::string kCRLF = "\r\n";

// One record as the file holds it, day and month given as written bytes.
std::string rec(const std::string& name, const std::string& address, const std::string& notes,
                const std::string& year, const std::string& day_month) {
  // Nothing separates the two date bytes from what follows: the name of the next record starts
  // right after the month.
  return name + kCRLF + address + kCRLF + notes + kCRLF + year + kCRLF + day_month;
}

using DataFileTest = BextaTest;

// The three dates hold the bytes a text file treats specially. A 10 goes to the file as CR LF, so
// 10/10 takes four bytes; 13 and 26 go as they are, and 26 must not end the file when it is read
// again. The year is text, so -1999 keeps its sign.
TEST_F(DataFileTest, SavedDatesAreWrittenAsTheirBytesAndLoadBackTheSame) {
  add("An", "Ha Noi", "ghi chu", 10, 10, 2001);
  add("Binh", "Huế"_vn, "", 13, 1, 1999);
  add("Chi", "Da Nang", "x", 26, 1, -1999);
  const std::vector<Rec> saved = records();
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  EXPECT_EQ(DATA->str, std::string("Chi")) << "the handle is left on the last record";

  // The signature H has no line end of its own, so the file begins "HAn".
  const std::string expected = "H" + rec("An", "Ha Noi", "ghi chu", "2001", kCRLF + kCRLF) +
                               rec("Binh", "Huế"_vn, "", "1999", b(13) + b(1)) +
                               rec("Chi", "Da Nang", "x", "-1999", b(26) + b(1));
  EXPECT_EQ(read_file(path("d.txt")), expected);

  // With the list emptied first, the records compared below can come from nowhere but the file.
  bx::freeLIST(&DATA);
  PUT_INIT(path("d.txt").c_str());
  EXPECT_EQ(records(), saved);
  EXPECT_EQ(DATA->next, nullptr) << "the handle is left on the last record";
}

TEST_F(DataFileTest, TextsSurviveASaveExceptTabsAndLineFeeds) {
  // A CR inside or at the end of a text is data; a TAB loads as a space; an
  // LF cannot stand inside a line and is written as a space.
  add("a\rb\r", "tab\there", "line\nfeed", 1, 2, 3);
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  bx::freeLIST(&DATA);
  PUT_INIT(path("d.txt").c_str());
  // The name ends in a CR and the line end adds CR LF, so the line closes with CR CR LF; just the
  // last CR belongs to the line end and the other comes back as text.
  EXPECT_EQ(records(), (std::vector<Rec>{{"a\rb\r", "tab here", "line feed", 1, 2, 3}}));
}

TEST_F(DataFileTest, KeptUnsavedRecordsRewriteOneFileAndGoWhenSaved) {
  // Takes the first name keep_unsaved would use, so it has to move on to d.txt.save.1 and must
  // neither overwrite nor later remove this one.
  write_file(path("d.txt.save"), "older");
  const std::string file = path("d.txt");
  add("An");
  // The flag decides what keep_unsaved does: while it is true the records are written, once it is
  // false the file written earlier is removed.
  CHANGED = true;
  keep_unsaved(file.c_str());
  EXPECT_EQ(read_file(path("d.txt.save.1")), "H" + rec("An", "", "", "0", b(0) + b(0)));
  // The second call has to remember the name it chose the first time; a fresh search for a free
  // name would leave a d.txt.save.2 beside the first.
  add("Binh");
  keep_unsaved(file.c_str());
  EXPECT_EQ(read_file(path("d.txt.save.1")),
            "H" + rec("An", "", "", "0", b(0) + b(0)) + rec("Binh", "", "", "0", b(0) + b(0)));
  EXPECT_FALSE(std::filesystem::exists(path("d.txt.save.2")));

  CHANGED = false;  // saved, or let go at a question
  keep_unsaved(file.c_str());
  EXPECT_FALSE(std::filesystem::exists(path("d.txt.save.1")));
  EXPECT_EQ(read_file(path("d.txt.save")), "older") << "a file it did not write stays";
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(DataFileTest, EmptyListSavesTheSignatureAlone) {
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  EXPECT_EQ(read_file(path("d.txt")), "H");
}

// One file and the records it must load as. A record counts when both of its date bytes are there;
// one cut short at the end of the file is dropped and those before it stay.
struct LoadCase {
  const char* what;
  std::string bytes;
  std::vector<Rec> loaded;
};

void PrintTo(const LoadCase& c, std::ostream* o) {
  *o << c.what;
}

class LoadTest : public BextaTest, public ::testing::WithParamInterface<LoadCase> {};

// The record "old" must be gone in each case, even when the file holds the signature and no
// records: a load replaces the list and does not add to it.
TEST_P(LoadTest, LoadsTheFilesOwnRecords) {
  add("old");
  write_file(path("d.txt"), GetParam().bytes);
  PUT_INIT(path("d.txt").c_str());
  EXPECT_EQ(records(), GetParam().loaded);
}

const std::string kA = rec("An", "Ha", "u", "2001", b(5) + b(6));
const Rec kRecA{"An", "Ha", "u", 5, 6, 2001};
const std::string k100(100, 'a');

// The year is read from the first six characters of its line as a number cut to 16 bits:
// "40000000000" gives 400000, and 400000 - 6 * 65536 = 6784. "  -12x" is six characters and stops
// at the x. In the month 13 case the bytes run 1, 13, 13, 10: the first 13 is the month, and the
// 13 10 after it ends the empty name. The CR LF in the day place of the second record reads as day
// 10.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadTest,
    ::testing::Values(
        LoadCase{"signature only", "H", {}}, LoadCase{"two records", "H" + kA + kA, {kRecA, kRecA}},
        LoadCase{
            "last record without its month byte", "H" + kA + rec("B", "", "", "1", b(1)), {kRecA}},
        LoadCase{"last record without its date", "H" + kA + "B\r\nx\r\ny\r\n1999\r\n", {kRecA}},
        LoadCase{"a stray line end after the last record", "H" + kA + kCRLF, {kRecA}},
        LoadCase{"LF line ends", "H" + std::string("An\nHa\nu\n2001\n") + b(5) + b(6), {kRecA}},
        LoadCase{"month 13 before an empty name",
                 "H" + rec("X", "", "", "7", b(1) + b(13)) + rec("", "", "", "8", kCRLF + b(1)),
                 {{"X", "", "", 1, 13, 7}, {"", "", "", 10, 1, 8}}},
        LoadCase{"a line of 100 characters keeps 79 and the next field stays in place",
                 "H" + rec(k100, "Ha", k100 + "\r", "2001", b(5) + b(6)),
                 {{k100.substr(0, 79), "Ha", k100.substr(0, 79), 5, 6, 2001}}},
        LoadCase{
            "year line with spaces, junk, and more than six characters",
            "H" + rec("A", "", "", "  -12x", b(1) + b(1)) +
                rec("B", "", "", "40000000000", b(1) + b(1)) + rec("C", "", "", "", "ab"),
            {{"A", "", "", 1, 1, -12}, {"B", "", "", 1, 1, 6784}, {"C", "", "", 'a', 'b', 0}}}),
    [](const auto& info) {
      // Test names may hold letters, digits and underscores and must differ within the suite. The
      // cast keeps isalnum within its range for bytes above 127.
      std::string n;
      for (const char* p = info.param.what; *p; ++p) n += std::isalnum(uint8_t(*p)) ? *p : '_';
      return n;
    });

TEST_F(DataFileTest, FilesThatAreNotDataFilesLeaveTheRecordsAlone) {
  write_file(path("empty"), "");
  write_file(path("text"), "Hello is not a signature here: h\r\n");
  write_file(path("lower"), "h" + kA);
  std::filesystem::create_directory(path("folder"));
  // Each name starts from a list with one known record. "lower" differs from a good file in
  // nothing but the case of its first byte, so the signature is compared exactly.
  for (const char* name : {"missing", "empty", "lower", "folder"}) {
    bx::freeLIST(&DATA);
    add("kept");
    PUT_INIT(path(name).c_str());
    EXPECT_EQ(names(), std::vector<std::string>{"kept"}) << name;
  }
}

TEST_F(DataFileTest, HugeFilesLoadNoMoreThanTheListHolds) {
  std::string many = "H";
  // A short whole record with LF line ends: name n, empty address and notes, year 1, then day 1
  // and month 2. The file holds 100 more of them than the list may take.
  for (int i = 0; i < kMaxRecords + 100; ++i) many += "n\n\n\n1\n" + b(1) + b(2);
  write_file(path("many"), many);
  PUT_INIT(path("many").c_str());
  EXPECT_EQ(count_records(DATA), kMaxRecords);

  // One line of 20 MB: the name keeps 79 characters and the record is whole.
  std::string wide =
      "H" + std::string(20 << 20, 'w') + "\r\n" + "Ha\r\nu\r\n2001\r\n" + b(5) + b(6);
  write_file(path("wide"), wide);
  PUT_INIT(path("wide").c_str());
  // The rest of the long line has to be read past up to its line end; otherwise its tail would
  // land in the address and shift the later fields.
  EXPECT_EQ(records(), (std::vector<Rec>{{std::string(79, 'w'), "Ha", "u", 5, 6, 2001}}));
}

TEST_F(DataFileTest, BinaryFilesLoadOnlyBoundedTexts) {
  std::string junk = "H";
  // A fixed seed gives the same bytes in each run. The unsigned product wraps modulo 2^32, and the
  // byte is taken from bits 16 to 23 because the low bits of such a generator repeat after short
  // cycles.
  uint32_t x = 12345;
  for (int i = 0; i < 200000; ++i) {
    x = x * 1103515245 + 12345;
    junk += char(x >> 16);
  }
  write_file(path("junk"), junk);
  PUT_INIT(path("junk").c_str());
  // Without at least one record the loop below would check nothing.
  EXPECT_GT(count_records(DATA), 0);
  for (bx::LIST* r = first(); r; r = r->next)
    for (const char* t : {r->str, r->name, r->U}) ASSERT_LE(std::strlen(t), size_t(kLineMax));
}

// save_records asks nothing, so it replaces a file that does not begin with H; the questions
// tested further down come from GHI.
TEST_F(DataFileTest, SaveReplacesTheFileKeepingItsModeAndLeavesNothingBeside) {
  write_file(path("d.txt"), "old contents");
  ::chmod(path("d.txt").c_str(), 0640);
  add("A");
  ASSERT_TRUE(save_records(path("d.txt").c_str()));
  EXPECT_EQ(read_file(path("d.txt")), "H" + rec("A", "", "", "0", b(0) + b(0)));
  struct stat st;
  ASSERT_EQ(::stat(path("d.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // The folder held d.txt alone, so a count of one shows that no helper file stays behind after
  // the save.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);

  // The link's target is relative and resolves inside the same folder. Saving through the link
  // must change d.txt and leave the link a link; a plain rename over the given path would replace
  // it.
  std::filesystem::create_symlink("d.txt", path("link.txt"));
  add("B");
  ASSERT_TRUE(save_records(path("link.txt").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.txt")));
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
  // Both records have one-letter names and are 12 bytes long, so the file is 1 + 2 * 12 = 25
  // bytes.
  EXPECT_EQ(read_file(path("d.txt")).size(), 1 + 2 * rec("A", "", "", "0", b(0) + b(0)).size());
}

// Writes past this many bytes fail, as on a full disk.
struct FileSizeLimit {
  rlimit old{};
  // Going over the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write fail with an error instead. The lowered limit is the soft one, which an ordinary process
  // may raise again.
  explicit FileSizeLimit(rlim_t bytes) {
    ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit lim = old;
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  // The limit goes back before the signal does, so there is no moment when a write over the limit
  // could end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, SIG_DFL);
  }
};

TEST_F(DataFileTest, FailedSaveKeepsTheOldFileAndSaysSo) {
  const std::string old = "H" + kA;
  write_file(path("d.txt"), old);
  std::filesystem::create_directory(path("folder"));
  ::mkfifo(path("fifo").c_str(), 0666);
  // Each record takes 64 bytes in the file, 1281 in all with the signature, well over the limit of
  // 200.
  for (int i = 0; i < 20; ++i) add("a long enough name to pass the limit of the file size");

  struct Case {
    const char* what;
    std::string target;
    bool limit;
  };
  // The FIFO has no reader, so simply opening it for writing would wait for ever; the save has to
  // refuse it before that.
  for (const Case& c :
       {Case{"disk full", path("d.txt"), true}, Case{"target is a folder", path("folder"), false},
        Case{"target is a FIFO", path("fifo"), false},
        Case{"no such folder", path("none/d.txt"), false}}) {
    int16_t result = -1;
    // The Esc closes the message box. The limit lives inside the lambda, so it is lifted before
    // the checks run.
    drive({{27}}, [&] {
      std::unique_ptr<FileSizeLimit> limit;
      if (c.limit) limit = std::make_unique<FileSizeLimit>(200);
      result = GHI(c.target.c_str());
    });
    EXPECT_EQ(result, 0) << c.what;
    ASSERT_GE(shots.size(), 1u) << c.what;
    const std::string box = row(shots[0], 18, 2, 77);
    EXPECT_NE(box.find(" Không ghi được File ! "_vn), std::string::npos) << c.what;
    EXPECT_EQ(read_file(path("d.txt")), old) << c.what;
    // Directory order is not defined, hence the sort. The list must be just what the test made: a
    // failed save leaves no half-written file.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(folder_.path()))
      left.push_back(e.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"d.txt", "fifo", "folder"})) << c.what;
  }
}

const char* const kAskChanged = " File đã bị thay đổi từ lúc mở. Vẫn cất ? (C/K) "_vn;

// The modification time of p, set to `ns` nanoseconds.
void set_mtime(const std::string& p, int64_t ns) {
  // UTIME_OMIT leaves the access time alone; the second entry is the modification time, split into
  // seconds and nanoseconds.
  const timespec t[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
  ::utimensat(AT_FDCWD, p.c_str(), t, 0);
}

int64_t mtime_of(const std::string& p) {
  struct stat st;
  ::stat(p.c_str(), &st);
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// In each round the file is loaded, a record added and the file changed behind the program's back.
// The answer k refuses, so where a question is due the file must stay as the change left it; where
// none is due the key goes unused and the save succeeds.
TEST_F(DataFileTest, SaveAsksOnlyWhenTheFileChangedOnDiskSinceItWasRead) {
  const std::string other = "H" + rec("Other", "", "", "1", b(1) + b(1));
  struct Case {
    const char* what;
    std::function<void(const std::string&)> change;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"nothing happened", [](const std::string&) {}, false},
      {"another program wrote it", [&](const std::string& p) { write_file(p, other); }, true},
      {"replaced by rename",
       [&](const std::string& p) {
         // Written aside and renamed over the path, so the name is the same but the file behind it
         // is another one.
         write_file(p + ".new", other);
         std::filesystem::rename(p + ".new", p);
       },
       true},
      {"rewritten in place keeping the size and the second",
       [&](const std::string& p) {
         const int64_t t = mtime_of(p);
         write_file(p, "H" + rec("Xn", "Ha", "u", "2001", b(5) + b(6)));
         // Moves the time by one nanosecond within the same second: 5 s 999999999 ns becomes 5 s 0
         // ns. The size is equal too, since Xn is as long as An, so a comparison in whole seconds
         // would miss the change.
         set_mtime(p, t / 1000000000 * 1000000000 + (t + 1) % 1000000000);
       },
       true},
      {"rewritten in place with its time put back",
       [&](const std::string& p) {
         const int64_t t = mtime_of(p);
         write_file(p, "H" + rec("Xn", "Ha", "u", "2001", b(5) + b(6)));
         // Size and modification time are both as they were at the load, so a check of those two
         // alone would not notice the rewrite.
         set_mtime(p, t);
       },
       true},
      {"removed", [](const std::string& p) { std::filesystem::remove(p); }, false},
  };
  for (const Case& c : cases) {
    const std::string p = path("d.txt");
    write_file(p, "H" + kA);
    PUT_INIT(p.c_str());
    add("Mine");
    c.change(p);
    const std::string before = read_file(p);
    int16_t result = -1;
    drive({{'k'}}, [&] { result = GHI(p.c_str()); });
    if (c.asks) {
      ASSERT_EQ(shots.size(), 1u) << c.what;
      EXPECT_NE(row(shots[0], 18, 2, 77).find(kAskChanged), std::string::npos) << c.what;
      EXPECT_EQ(result, 0) << c.what;
      EXPECT_EQ(read_file(p), before) << c.what;
    } else {
      EXPECT_EQ(result, 1) << c.what;
      EXPECT_EQ(read_file(p), "H" + kA + rec("Mine", "", "", "0", b(0) + b(0))) << c.what;
    }
  }

  // Missing at load and there now.
  std::filesystem::remove(path("new.txt"));
  // The load finds no file, and that is remembered too: a file that appears later is one the
  // program has never read, so saving over it asks.
  PUT_INIT(path("new.txt").c_str());
  write_file(path("new.txt"), other);
  int16_t result = -1;
  drive({{'k'}}, [&] { result = GHI(path("new.txt").c_str()); });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(read_file(path("new.txt")), other);
}

TEST_F(DataFileTest, AnswersToTheChangedFileQuestion) {
  struct Case {
    int key;
    bool saves;
  };
  // Enter counts as C and Esc as K. The x pressed first is no answer, so the box must still be
  // there for the second shot.
  for (const Case& c : {Case{'c', true}, Case{'C', true}, Case{13, true}, Case{'k', false},
                        Case{'K', false}, Case{27, false}}) {
    const std::string p = path("d.txt");
    write_file(p, "H" + kA);
    PUT_INIT(p.c_str());
    add("Mine");
    write_file(p, "H");
    int16_t result = -1;
    drive({{'x'}, {c.key}}, [&] { result = GHI(p.c_str()); });  // another key asks again
    ASSERT_EQ(shots.size(), 2u) << c.key;
    EXPECT_NE(row(shots[1], 18, 2, 77).find(kAskChanged), std::string::npos) << c.key;
    EXPECT_EQ(result, c.saves ? 1 : 0) << c.key;
    EXPECT_EQ(read_file(p), c.saves ? "H" + kA + rec("Mine", "", "", "0", b(0) + b(0)) : "H")
        << c.key;
    EXPECT_EQ(count_records(DATA), 2) << "the records stay in memory";
    if (c.saves) {
      // Runs outside drive, with no keys pressed, so it has to return without waiting for an
      // answer. It shows that a save also renews what is remembered about the file.
      EXPECT_EQ(GHI(p.c_str()), 1) << "what was saved is what is there: no question";
    }
  }
}

TEST_F(DataFileTest, TheWholeProgramAsksBeforeSavingOverAChangedFile) {
  const std::string p = path("d.txt");
  const Keys save = {ext(77), 13, kHomeKey, kDownKey, kDownKey, 13};
  const Keys exit = {13, kHomeKey, kDownKey, kDownKey, kDownKey, 13};
  for (const int answer : {'k', 'c'}) {
    write_file(p, "H" + kA);
    INIT();
    drive({save, {13}, {answer}, exit}, [&] {
      // Set before Procedure starts but run from the tick that presses the first group of keys,
      // when the program has already loaded the file and is waiting.
      at_step(0, [&] { write_file(p, "H"); });  // another program, while bexta runs
      Procedure(p.c_str());
    });
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_NE(row(shots[2], 18, 2, 77).find(kAskChanged), std::string::npos) << answer;
    // No record was edited, so the answer c writes back what was loaded, while k leaves the lone H
    // of the other program.
    EXPECT_EQ(read_file(p), answer == 'c' ? "H" + kA : "H") << answer;
  }
}

TEST_F(DataFileTest, SaveAsksBeforeReplacingAFileThatIsNotADataFile) {
  const char* const ask_foreign = " File này không phải File dữ liệu. Vẫn cất ? (C/K) "_vn;
  const std::string mine = "H" + rec("Mine", "", "", "0", b(0) + b(0));
  add("Mine");
  struct Case {
    const char* what;
    std::string before;  // empty: no such file
    int key;             // 0: saved without a question
    bool saves;
  };
  // A data file that was not loaded here is replaced without a question; a file that does not
  // start with the signature, even an empty one, asks first.
  for (const Case& c :
       {Case{"a letter, C", "Dear An", 'C', true}, Case{"a letter, c", "Dear An", 'c', true},
        Case{"a letter, Enter", "Dear An", 13, true}, Case{"a letter, K", "Dear An", 'K', false},
        Case{"a letter, k", "Dear An", 'k', false}, Case{"a letter, Esc", "Dear An", 27, false},
        Case{"an empty file", std::string("\0", 0), 'k', false},
        Case{"a data file", "H" + kA, 0, true}, Case{"a new name", "", 0, true}}) {
    const std::string p = path(c.what);
    std::filesystem::remove(p);
    // The case name is also the file name. An empty file and a missing one have the same contents
    // here, so the name tells them apart.
    if (c.what != std::string("a new name")) write_file(p, c.before);
    int16_t result = -1;
    drive({{c.key ? c.key : 'x'}}, [&] { result = GHI(p.c_str()); });
    EXPECT_EQ(shots.size(), c.key ? 1u : 0u) << c.what;
    if (c.key) {
      EXPECT_NE(row(shots[0], 18, 2, 77).find(ask_foreign), std::string::npos) << c.what;
    }
    EXPECT_EQ(result, c.saves ? 1 : 0) << c.what;
    EXPECT_EQ(read_file(p), c.saves ? mine : c.before) << c.what;
  }
}

}  // namespace
