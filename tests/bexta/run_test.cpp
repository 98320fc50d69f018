// The program itself, run headless from scripts in a scratch folder.
#include "base/tcvn3.h"
#include "fixture.h"
#include "tests/support/program_run.h"

namespace {

// A script that drives the menus; it knows which bar item is current. An
// edit field takes a key about every 10 ms, so each key gets 20 ms. Texts
// typed into fields avoid the letters that compose (f s r x j z w and
// doubled vowels or d).
struct Script {
  std::string text;
  int bar = 0;

  Script& key(const std::string& k) {
    text += "key " + k + "\nwait 40\n";
    return *this;
  }
  Script& keys(const std::string& k, int times) {
    for (int i = 0; i < times; ++i) key(k);
    return *this;
  }
  Script& type(const std::string& utf8) {
    text += "type " + utf8 + "\nwait " + std::to_string(20 + 20 * utf8.size()) + "\n";
    return *this;
  }
  Script& dump(const std::string& file) {
    text += "text " + file + "\n";
    return *this;
  }
  // Entry `entry` of bar item `item`, and entry `sub` of its sub-list.
  Script& command(int item, int entry, int sub = -1) {
    if (item != bar) key("Right");
    bar = item;
    key("Enter").key("Home").keys("Down", entry).key("Enter");
    if (sub >= 0) key("Home").keys("Down", sub).key("Enter");
    return *this;
  }
  // One record in the entry form: name, then day, month and year.
  Script& form(const std::string& name, const std::string& day, const std::string& month,
               const std::string& year) {
    key("Enter").type(name).key("Enter").keys("Tab", 3);
    for (const std::string& n : {day, month, year})
      key("Enter").key("Backspace").type(n).key("Enter").key("Tab");
    return key("Esc");
  }
};

class RunTest : public BextaTest {
 protected:
  int run(const Script& s, const std::vector<std::string>& args = {}) {
    return program_.run(s.text, args);
  }
  std::string path(const std::string& name) const { return program_.file(name); }
  bool shows(const std::string& dump, const char* utf8) const {
    return program_.read(dump).find(utf8) != std::string::npos;
  }
  support::ProgramRun program_{BEXTA_BIN};
};

const std::string kCRLF = "\r\n";
std::string rec(const std::string& name, const std::string& year, const std::string& day_month) {
  return name + kCRLF + kCRLF + kCRLF + year + kCRLF + day_month;
}

TEST_F(RunTest, EnteredRecordsAreSavedAsTheirBytes) {
  Script s;
  s.command(0, 0)
      .form("An", "10", "10", "2001")
      .key("c")
      .form("Binh", "13", "1", "1999")
      .key("c")
      .form("Chi", "26", "1", "1999")
      .key("k");
  s.command(1, 2).key("Esc");  // Escape in the dialog still saves
  s.command(1, 3);
  EXPECT_EQ(run(s), 0) << program_.errors();

  const std::string saved = read_file(path("-bexta.txt"));
  const std::string records = rec("An", "2001", kCRLF + kCRLF) + rec("Binh", "1999", "\r\1") +
                              rec("Chi", "1999", std::string(1, char(26)) + "\1");
  ASSERT_GT(saved.size(), records.size() + 1);
  EXPECT_EQ(saved[0], 'H');
  EXPECT_EQ(saved.substr(saved.size() - records.size()), records);

  PUT_INIT(path("-bexta.txt").c_str());
  EXPECT_EQ(names(), (std::vector<std::string>{first()->str, "An", "Binh", "Chi"}));
  EXPECT_NE(std::string(first()->str).find("(Bản ghi mẫu ! Nên ghi bằng tiếng English)"_vn),
            std::string::npos);

  EXPECT_NE(program_.state().find("vector08 default"), std::string::npos);
  EXPECT_EQ(program_.folder().names(), std::vector<std::string>{"-bexta.txt"})
      << "the screen files stay in the private temporary folder";
}

TEST_F(RunTest, FailedOpenAndFailedSaveLeaveTheProgramUsable) {
  const std::string start = "H" + rec("One", "1", "\1\1") + rec("Two", "2", "\2\2");
  write_file(path("start.txt"), start);
  std::filesystem::create_directory(path("plain.dat"));
  Script s;
  s.command(1, 1).dump("open.txt").keys("Backspace", 9).type("nodata").key("Enter");
  s.dump("missing.txt").key("Esc");
  s.command(1, 2).keys("Backspace", 6).type("plain.dat").key("Enter");
  s.dump("unwritable.txt").key("Esc");
  s.command(1, 2).keys("Backspace", 9).type("nodata").key("Enter");
  s.command(1, 3);
  EXPECT_EQ(run(s, {"start.txt"}), 0) << program_.errors();

  EXPECT_TRUE(shows("open.txt", "Tên File cần mở :"));
  EXPECT_TRUE(shows("open.txt", "start.txt")) << "the dialog starts with the name given";
  EXPECT_TRUE(shows("missing.txt", "Không tồn tại File như vậy !"));
  EXPECT_TRUE(shows("unwritable.txt", " Không ghi được File ! "));
  EXPECT_EQ(read_file(path("nodata")), "H") << "after a failed Open the list is empty";
  EXPECT_EQ(read_file(path("start.txt")), start);
  EXPECT_TRUE(std::filesystem::is_empty(path("plain.dat")));
}

TEST_F(RunTest, BadFilesLoadWithoutHarm) {
  std::string junk = "H";
  uint32_t x = 7;
  for (int i = 0; i < 100000; ++i) {
    x = x * 1103515245 + 12345;
    junk += char(x >> 16);
  }
  write_file(path("junk"), junk);
  Script s;
  s.command(0, 1, 1).key("End").key("Home").key("Space").key("Esc").key("Esc");
  s.command(0, 1, 0).key("End").key("Esc");
  s.command(0, 4, 0).key("Esc");
  s.command(0, 3, 0);
  s.command(1, 3);
  EXPECT_EQ(run(s, {"junk"}), 0) << program_.errors();
}

TEST_F(RunTest, LongFileNameIsRefusedAtStart) {
  const std::string name(70, 'n');
  EXPECT_EQ(run(Script{}, {name}), 2);
  EXPECT_NE(program_.errors().find("longer than 69 characters"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path(name.substr(0, 69))));
}

}  // namespace
