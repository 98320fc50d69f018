// The command line: platform options, the program's own, help and version.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

std::vector<std::string> g_seen;  // what the program's main was given
bool g_ran = false;
std::filesystem::path g_cwd;  // where it ran

// Stands in for a program's main. It returns 7, which no other path in these tests gives, so a
// status of 7 proves that pc::run got this far and passed the result on. argv[0] is left out of
// g_seen.
int body(int argc, char** argv) {
  g_ran = true;
  g_cwd = std::filesystem::current_path();
  g_seen.assign(argv + 1, argv + argc);
  return 7;
}

// Ends the run with 5 when the last argument is "stop". Otherwise it returns -1, on which pc::run
// goes on to the program's main.
int command(int argc, char** argv) {
  g_seen.assign(argv + 1, argv + argc);
  return argc > 1 && std::string(argv[argc - 1]) == "stop" ? 5 : -1;
}

// One option that takes a value and one that takes none, so both kinds can be given rightly and
// wrongly.
const pc::Program kProgram{
    .name = "prog",
    .main = body,
    .options = {{"telex", true, "Telex typing, on or off"}, {"quiet", false, "no sound"}},
    .arguments = "[FILE]",
    .about = "A test program.",
    .keys = "  Esc  end\n"};

// What one call of pc::run left behind: its return value and the text on each stream.
struct Outcome {
  int status;
  std::string out, err;
};

class Options : public ::testing::Test {
 protected:
  // The globals outlive a test, so what the last one recorded is cleared here. g_cwd is not; it
  // holds the folder of the latest run of body.
  void SetUp() override {
    support::write_file(script_, "wait 1\n");
    g_seen.clear();
    g_ran = false;
  }

  // Calls pc::run as a shell would start the program. args is taken by value because argv points
  // into its strings, which must stay alive and unmoved during the call; hence "prog" goes in
  // before the pointers are taken.
  Outcome run(std::vector<std::string> args, const pc::Program& program = kProgram) {
    args.insert(args.begin(), "prog");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // argv ends with a null pointer, as main's does, and argc leaves it out: {"-h"} gives argc 2
    // and three pointers.
    argv.push_back(nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = pc::run(int(argv.size() - 1), argv.data(), program);
    const std::string out = testing::internal::GetCapturedStdout();
    return {status, out, testing::internal::GetCapturedStderr()};
  }
  support::TempFolder dir_;
  // Must stay below dir_: members are initialised in order of declaration, and this one asks dir_
  // for its path.
  const std::string script_ = dir_.file("s");
};

struct Runs {
  std::vector<std::string> args;  // after --host=headless --script=S
  std::vector<std::string> seen;
};

TEST_F(Options, TheProgramGetsItsOwnOptionsAndOperands) {
  // What main should see: a separate value is joined to its option ("--telex", "off" becomes
  // "--telex=off"), a shortened name is written out ("--te" becomes "--telex"), and options move
  // ahead of operands. After "--" everything is an operand, even "-h", and the "--" itself is
  // dropped.
  const Runs cases[] = {
      {{}, {}},
      {{"a", "b"}, {"a", "b"}},
      {{"--telex=off", "data"}, {"--telex=off", "data"}},
      {{"--telex", "off", "data"}, {"--telex=off", "data"}},
      {{"data", "--quiet"}, {"--quiet", "data"}},
      {{"--te=on"}, {"--telex=on"}},
      {{"--", "-h", "--telex"}, {"-h", "--telex"}},
  };
  for (const Runs& c : cases) {
    // The platform's options come once with a separate value and once with "=". Neither may show
    // up in g_seen.
    std::vector<std::string> args = {"--host", "headless", "--script=" + script_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome o = run(args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(o.status, 7) << o.err;
    EXPECT_EQ(g_seen, c.seen);
  }
}

// A command line that must be turned down, with the start of the message expected on stderr.
struct Refused {
  std::vector<std::string> args;
  const char* message;
};

TEST_F(Options, BadOptionsEndWithStatus2AndAMessage) {
  // The first bad option in order is the one named: "-x.dat" before "--quiet=1" reports -x, and in
  // "-xh" the x is met before the h could ask for help. Shortened names are reported in full, so
  // "--hos" complains about --host.
  const Refused cases[] = {
      {{"--scale=2x"}, "prog: --scale takes a whole number from 1 to 16"},
      {{"--scale=0"}, "prog: --scale takes"},
      {{"--scale", "17"}, "prog: --scale takes"},
      {{"--capture-scale=0"}, "prog: --capture-scale takes a whole number from 1 to 16"},
      {{"--capture-scale", "3x"}, "prog: --capture-scale takes"},
      {{"--bogus"}, "prog: unknown option --bogus"},
      {{"--bogus=1"}, "prog: unknown option --bogus"},
      {{"-x"}, "prog: unknown option -x"},
      // Short options in a cluster are named by their letter, whatever came before.
      {{"--host=headless", "-x.dat"}, "prog: unknown option -x (see --help)"},
      {{"--quiet", "-x.dat"}, "prog: unknown option -x (see"},
      {{"--host", "headless", "-xh"}, "prog: unknown option -x (see"},
      {{"data", "--telex=on", "-qz"}, "prog: unknown option -q (see"},
      {{"-x.dat", "--quiet=1"}, "prog: unknown option -x (see"},
      {{"--quiet", "--bogus=1"}, "prog: unknown option --bogus (see"},
      {{"--help=1"}, "prog: option --help takes no value"},
      {{"--he=1"}, "prog: option --help takes no value"},
      {{"--version=2"}, "prog: option --version takes no value"},
      {{"--hos"}, "prog: option --host needs a value"},
      {{"--telex"}, "prog: option --telex needs a value"},
      {{"--quiet=1"}, "prog: option --quiet takes no value"},
      {{"--data-home=."}, "prog: option --data-home takes no value"},
      {{"--host"}, "prog: option --host needs a value"},
      {{"--host=floppy"}, "prog: unknown host 'floppy'"},
  };
  for (const Refused& c : cases) {
    const Outcome o = run(c.args);
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(o.status, 2);
    // rfind from position 0 matches only at the start, so the message must come first on stderr;
    // text after it is allowed.
    EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_FALSE(g_ran);
  }
}

TEST_F(Options, HelpListsOneOptionALineWithTheArgumentAndKeys) {
  // "--bogus" comes after the help option and must not turn the run into an error.
  for (const char* h : {"-h", "--help", "--he"}) {
    const Outcome o = run({h, "--bogus"});
    EXPECT_EQ(o.status, 0);
    EXPECT_FALSE(g_ran);
    EXPECT_EQ(o.out.rfind("usage: prog [options] [--] [FILE]\nA test program.\n", 0), 0u) << o.out;
    EXPECT_NE(o.out.find("\nkeys:\n  Esc  end\n"), std::string::npos);
    // The 9 skips "options:\n" itself, so reading starts at the first option.
    std::istringstream lines(o.out.substr(o.out.find("options:\n") + 9));
    std::vector<std::string> options;
    // The list ends at the first empty line. Sixteen characters are enough to tell the options
    // apart without tying the test to their descriptions, which is why some names below are cut
    // short.
    for (std::string l; std::getline(lines, l) && !l.empty();) options.push_back(l.substr(0, 16));
    // The order counts too: the program's own options stand after the platform's and before help
    // and version.
    EXPECT_EQ(options,
              (std::vector<std::string>{"  --host=sdl|ter", "  --scale=N     ", "  --script=FILE ",
                                        "  --state=FILE  ", "  --record=FILE ", "  --capture-scal",
                                        "  --data-home   ", "  --telex=VALUE ", "  --quiet       ",
                                        "  -h, --help    ", "  --version     "}));
  }
}

// --data-home: the program runs in the data folder, made private where missing; the
// environment is put back afterwards, and the current directory.
TEST_F(Options, DataHomeIsTheCurrentDirectoryMadeWhenMissing) {
  namespace fs = std::filesystem;
  // Neither folder exists yet, so the run has to make the whole path. The plain file serves as a
  // data folder under which nothing can be made.
  const fs::path home = dir_.file("home"), xdg = dir_.file("xdg");
  const std::string file = dir_.file("file");
  support::write_file(file, "");
  struct Case {
    const char* xdg;  // XDG_DATA_HOME, null: unset
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to the folder under HOME.
    fs::path folder;  // where the program runs, empty: it does not
  } cases[] = {
      {nullptr, home / ".local/share/kel-pc"},
      {"", home / ".local/share/kel-pc"},
      {"relative/data", home / ".local/share/kel-pc"},
      {xdg.c_str(), xdg / "kel-pc"},
      {file.c_str(), {}},
  };
  const fs::path was = fs::current_path();
  const char* home_was = std::getenv("HOME");
  // Copied, since setenv may invalidate the pointer getenv gave. The pointer is still compared
  // with null later, to tell unset from empty.
  const std::string saved_home = home_was ? home_was : "";
  const char* xdg_was = std::getenv("XDG_DATA_HOME");
  const std::string saved_xdg = xdg_was ? xdg_was : "";
  setenv("HOME", home.c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "unset");
    // Three cases share the folder under HOME. Without this, the later ones would find it made
    // already and the mode check would prove nothing new.
    fs::remove_all(home);
    g_ran = false;
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    const Outcome o = run({"--data-home", "--host=headless", "--script=" + script_});
    // Goes back before the next case, so that remove_all does not delete the directory the test
    // stands in.
    fs::current_path(was);
    if (c.folder.empty()) {
      EXPECT_EQ(o.status, 2);
      EXPECT_EQ(o.err.rfind(
                    "prog: cannot work in the data folder " + file + "/kel-pc: Not a directory", 0),
                0u)
          << o.err;
      EXPECT_FALSE(g_ran);
      continue;
    }
    EXPECT_EQ(o.status, 7) << o.err;
    EXPECT_EQ(g_cwd, c.folder);
    struct stat st {};
    ASSERT_EQ(stat(c.folder.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: all for the owner, none for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // A variable that was unset is unset again, not left as an empty string.
  home_was ? setenv("HOME", saved_home.c_str(), 1) : unsetenv("HOME");
  xdg_was ? setenv("XDG_DATA_HOME", saved_xdg.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  // g_cwd still holds the folder under xdg, as body did not run in the last case. The check below
  // therefore passes only if this run reaches body in the starting directory.
  run({"--host=headless", "--script=" + script_});
  EXPECT_EQ(g_cwd, was);  // without the option, where it was started
}

TEST_F(Options, VersionNamesTheProgram) {
  const Outcome o = run({"--version"});
  EXPECT_EQ(o.status, 0);
  EXPECT_FALSE(g_ran);
  EXPECT_EQ(o.out, std::string("prog ") + PROJECT_VERSION + "\n");
  // Without this, an empty version would satisfy the line above.
  EXPECT_NE(std::string(PROJECT_VERSION), "");
}

TEST_F(Options, TheCommandRunsFirstWithTheSameArguments) {
  // A copy, so that kProgram stays without a command for the other tests.
  pc::Program p = kProgram;
  p.command = command;
  // The last argument is "stop", so the command's 5 becomes the status and body is not reached.
  // g_seen then holds what the command got, with "--telex" and "on" already joined.
  Outcome o = run({"--telex", "on", "stop"}, p);
  EXPECT_EQ(o.status, 5) << o.err;
  EXPECT_FALSE(g_ran);
  EXPECT_EQ(g_seen, (std::vector<std::string>{"--telex=on", "stop"}));
  // "go" makes the command return -1, so body runs as well and its 7 is the status. Both write
  // g_seen; what is compared is body's list, the later one.
  o = run({"--host=headless", "--script=" + script_, "go"}, p);
  EXPECT_EQ(o.status, 7);
  EXPECT_EQ(g_seen, std::vector<std::string>{"go"});
}

}  // namespace
