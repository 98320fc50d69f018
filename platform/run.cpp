#include "platform/run.h"

#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/hosts/factories.h"
#include "platform/machine/machine.h"
#include "platform/process.h"

namespace pc {

namespace {

// "N" from lo to hi, and nothing else.
bool whole_number(const char* s, int lo, int hi, int& v) {
  const char* end = s + std::strlen(s);
  // from_chars accepts no leading space or plus sign, and "8x" fails because parsing stops before
  // the end. A number out of range has already been stored in v, so v must not be used after
  // false.
  const auto [at, ec] = std::from_chars(s, end, v);
  return *s && ec == std::errc() && at == end && v >= lo && v <= hi;
}

// A platform option: --NAME=VALUE (or --NAME VALUE), or --NAME when it takes no
// value. `set` stores the value and returns why it is refused, or "".
struct PlatformOption {
  const char* name;
  const char* value;  // null: takes none
  const char* help;
  std::string (*set)(HostOptions& o, const char* value);
};

// The field is a template argument, so each table row can hold a plain function pointer.
template <std::string HostOptions::*Field>
std::string text_value(HostOptions& o, const char* v) {
  o.*Field = v;
  return "";
}

template <bool HostOptions::*Field>
std::string switch_on(HostOptions& o, const char*) {
  o.*Field = true;
  return "";
}

template <int HostOptions::*Field>
std::string scale_value(HostOptions& o, const char* v) {
  return whole_number(v, 1, 16, o.*Field) ? "" : "takes a whole number from 1 to 16";
}

const PlatformOption kPlatformOptions[] = {
    {"host", "sdl|terminal|headless", "where the program runs (also PC_HOST)",
     text_value<&HostOptions::host>},
    {"scale", "N", "sdl: window scale, 1 to 16 (the largest that fits without it)",
     scale_value<&HostOptions::scale>},
    {"script", "FILE", "headless: input and dump script", text_value<&HostOptions::script>},
    {"state", "FILE", "headless: write the machine state at exit",
     text_value<&HostOptions::state_file>},
    {"record", "FILE", "write the run as a headless script", text_value<&HostOptions::record>},
    {"capture-scale", "N", "sdl, headless: scale of screenshots and captures, 1 to 16",
     scale_value<&HostOptions::capture_scale>},
    {"data-home", nullptr, "work in $XDG_DATA_HOME/kel-pc, made when missing",
     switch_on<&HostOptions::data_home>},
};

constexpr int kPlatformCount = int(std::size(kPlatformOptions));
// getopt_long values: 'h' for -h; the long options' above any character, so
// that optopt tells a short option's fault from a long one's: platform rows
// from kPlatformBase, the program's own from kProgramBase.
enum : int {
  kShortHelp = 'h',
  kLongOption = 1000,
  kHelp = kLongOption,
  kVersion,
  kPlatformBase = 1100,
  kProgramBase = 1200
};

// make gives a null host on failure and puts the reason in its string argument.
struct HostRow {
  const char* name;
  std::unique_ptr<pc::Host> (*make)(const HostOptions&, std::string&);
};
#ifdef __EMSCRIPTEN__
constexpr HostRow kHosts[] = {{"web", make_web_host}, {"headless", make_headless_host}};
#else
constexpr HostRow kHosts[] = {
    {"sdl", make_sdl_host}, {"terminal", make_terminal_host}, {"headless", make_headless_host}};
#endif

void option_line(FILE* out, const std::string& option, const char* help) {
  std::fprintf(out, "  %-30s %s\n", option.c_str(), help);
}

void usage(const Program& program, FILE* out) {
  std::fprintf(out, "usage: %s [options] [--] %s\n", program.name, program.arguments);
  if (*program.about) std::fprintf(out, "%s\n", program.about);
  std::fprintf(out, "\noptions:\n");
  for (const PlatformOption& p : kPlatformOptions)
    option_line(out, std::string("--") + p.name + (p.value ? std::string("=") + p.value : ""),
                p.help);
  for (const ProgramOption& p : program.options)
    option_line(out,
                std::string("--") + p.name +
                    (p.value_optional ? "[=VALUE]"
                     : p.takes_value  ? "=VALUE"
                                      : ""),
                p.help);
  option_line(out, "-h, --help", "this text");
  option_line(out, "--version", "the program's name and version");
  if (*program.keys) std::fprintf(out, "\nkeys:\n%s", program.keys);
  std::fprintf(out,
               "\nin the window (--host=sdl):\n"
               "  Ctrl+F5                  save the screen as %s-NNNN.png\n"
               "  Ctrl+F7                  start or stop capturing the screen as %s-NNNN.gif\n"
               "  Alt+Enter                full screen and back\n"
               "  Shift+Insert             paste the clipboard as typed text; also Ctrl+Shift+V\n"
               "  Ctrl+Shift+C             copy the text screen to the clipboard\n"
               "  left drag, double click  text mode: select cells or words, copied on release\n"
               "  middle click             text mode: paste the primary selection\n",
               program.name, program.name);
}

// What the command line asks for.
struct Parsed {
  HostOptions host;
  // args points into these strings. A deque does not move its elements when it grows at the end;
  // in a vector, short strings would move and leave those pointers dangling.
  std::deque<std::string> own;  // the program's own options, as --name[=VALUE]
  std::vector<char*> args;      // argv[0], the program's own options, operands
  int status = -1;              // >= 0: end with it (help, version, a bad option)
};

const char* long_name(const std::vector<option>& longs, int val) {
  for (const option& o : longs)
    if (o.name && o.val == val) return o.name;
  return "?";
}

void parse_options(int argc, char** argv, const Program& program, Parsed& p) {
  std::vector<option> longs;
  for (int i = 0; i < kPlatformCount; ++i)
    longs.push_back({kPlatformOptions[i].name,
                     kPlatformOptions[i].value ? required_argument : no_argument, nullptr,
                     kPlatformBase + i});
  for (size_t i = 0; i < program.options.size(); ++i)
    longs.push_back({program.options[i].name,
                     program.options[i].value_optional ? optional_argument
                     : program.options[i].takes_value  ? required_argument
                                                       : no_argument,
                     nullptr, kProgramBase + int(i)});
  longs.push_back({"help", no_argument, nullptr, kHelp});
  longs.push_back({"version", no_argument, nullptr, kVersion});
  longs.push_back({nullptr, 0, nullptr, 0});

  auto refuse = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s (see --help)\n", program.name, why.c_str());
    p.status = 2;
  };
  p.args = {argv[0]};
  optind = 0;  // a fresh scan, whatever an earlier call left
  opterr = 0;
  for (;;) {
    const int c = getopt_long(argc, argv, ":h", longs.data(), nullptr);
    if (c == -1) break;
    if (c == kShortHelp || c == kHelp) {
      usage(program, stdout);
      p.status = 0;
    } else if (c == kVersion) {
      std::printf("%s %s\n", program.name, PROJECT_VERSION);
      p.status = 0;
    } else if (c >= kProgramBase) {
      const ProgramOption& o = program.options[size_t(c - kProgramBase)];
      p.own.push_back(std::string("--") + o.name + (optarg ? std::string("=") + optarg : ""));
      p.args.push_back(p.own.back().data());
    } else if (c >= kPlatformBase) {
      const PlatformOption& o = kPlatformOptions[c - kPlatformBase];
      const std::string why = o.set(p.host, optarg);
      if (!why.empty()) refuse(std::string("--") + o.name + " " + why);
    } else if (optopt > 0 && optopt < kLongOption) {
      // Within a cluster (-x.dat) argv[optind - 1] is still the word before it.
      refuse(std::string("unknown option -") + char(optopt));
    } else if (optopt >= kLongOption) {
      const std::string name = std::string("--") + long_name(longs, optopt);
      refuse("option " + name + (c == ':' ? " needs a value" : " takes no value"));
    } else {
      // An unknown long option is the whole word just passed.
      const std::string given = argv[optind - 1];
      refuse("unknown option " + given.substr(0, given.find('=')));
    }
    if (p.status >= 0) return;
  }
  p.host.program_args.assign(p.own.begin(), p.own.end());
  bool dash = false;
  for (int i = optind; i < argc; ++i) {
    p.args.push_back(argv[i]);
    dash |= argv[i][0] == '-';
  }
  if (dash) p.host.program_args.push_back("--");
  p.host.program_args.insert(p.host.program_args.end(), argv + optind, argv + argc);
}

bool stdio_is_terminal() {
  return isatty(0) && isatty(1);
}

// The host --host, PC_HOST or the program's default names, started.
std::unique_ptr<pc::Host> choose_host(HostOptions& o, const Program& program, std::string& error) {
  // An empty PC_HOST counts as unset. A program that prefers the terminal gets sdl when its input
  // or output is redirected.
  if (o.host.empty()) {
    const char* env = std::getenv("PC_HOST");
    if (env && *env)
      o.host = env;
    else if (std::strcmp(program.default_host, "terminal") == 0 && stdio_is_terminal())
      o.host = "terminal";
    else
      o.host = "sdl";
  }
  for (const HostRow& h : kHosts)
    if (o.host == h.name) return h.make(o, error);
  std::string names;
  for (const HostRow& h : kHosts) names += std::string(names.empty() ? "" : ", ") + h.name;
  error = "unknown host '" + o.host + "' (" + names + ")";
  return nullptr;
}

// Runs the program on `host` in a fresh machine; returns its status.
int run_on(pc::Host& host, const Program& program, std::vector<char*> args) {
  reset_machine(&host);
  if (!make_temp_dir(program.name)) {
    std::fprintf(stderr, "%s: cannot create a temporary directory\n", program.name);
    return 2;
  }
  // argv ends with a null pointer that argc does not count; args is a copy, so the caller's list
  // stays as it was.
  args.push_back(nullptr);
  int status = 0;
  try {
    // By the time either exception is caught here, the program's own clean-up has run during
    // unwinding.
    status = program.main(int(args.size() - 1), args.data());
  } catch (const Quit& q) {
    status = q.status;
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  // The state report shows what the program left behind, then silence.
  host.finish(status);
  machine().speaker_hz = 0;
  host.speaker(0);
  remove_temp_dir();
  // The machine outlives the host, which run destroys next, so the pointer must not stay behind.
  machine().host = nullptr;
  return status;
}

}  // namespace

int run(int argc, char** argv, const Program& program) {
#ifdef __EMSCRIPTEN__
  // The page's file system starts with a umask of 0777, so new files could
  // not be read back; give it the usual one, for commands and hosts alike.
  ::umask(022);
#endif
  Parsed p;
  parse_options(argc, argv, program, p);
  if (p.status >= 0) return p.status;
  if (p.host.data_home) {
    if (const std::string why = enter_data_home(); !why.empty()) {
      std::fprintf(stderr, "%s: cannot work in the data folder %s\n", program.name, why.c_str());
      return 2;
    }
  }
  // Before anything is written: a command's signal waits for its files.
  catch_quit_signals();
  int status = -1;
  if (program.command) {
    std::vector<char*> args = p.args;
    args.push_back(nullptr);
    status = program.command(int(args.size() - 1), args.data());
  }
  if (status < 0) {
    std::string error;
    std::unique_ptr<pc::Host> host = choose_host(p.host, program, error);
    status = 2;
    if (host)
      status = run_on(*host, program, p.args);
    else
      std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    host.reset();
  }
  say_user_notes(program.name);
  if (quit_signal()) status = 128 + quit_signal();
  release_quit_signals();
  return status;
}

}  // namespace pc
