#include "platform/run.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/hosts/factories.h"
#include "platform/machine/machine.h"
#include "platform/process.h"

namespace pc {

namespace {

void usage(const Program& program, FILE* out) {
  std::fprintf(out,
               "usage: %s [platform options] [--] [program arguments]\n"
               "platform options:\n"
               "  --host=sdl|terminal|headless  where the program runs (also PC_HOST)\n"
               "  --scale=N                     sdl: integer window scale\n"
               "  --script=FILE                 headless: input and dump script\n"
               "  --state=FILE                  headless: write the machine state at exit\n"
               "  --record=FILE                 write the run as a headless script\n"
               "  --capture-scale=N             sdl, headless: scale screenshots and captures\n"
               "  --help                        this list\n",
               program.name);
  if (!program.options.empty()) std::fprintf(out, "program options:\n");
  for (const ProgramOption& p : program.options) {
    const std::string name = std::string("--") + p.name + (p.takes_value ? "=VALUE" : "");
    std::fprintf(out, "  %-28s  %s\n", name.c_str(), p.help);
  }
}

// The program's own option that `a` names, or null.
const ProgramOption* program_option(const Program& program, const std::string& a) {
  for (const ProgramOption& p : program.options) {
    const std::string name = std::string("--") + p.name;
    if (p.takes_value ? a.compare(0, name.size() + 1, name + "=") == 0 : a == name) return &p;
  }
  return nullptr;
}

bool stdio_is_terminal() {
  return isatty(0) && isatty(1);
}

}  // namespace

int run(int argc, char** argv, const Program& program) {
  HostOptions o;
  std::vector<char*> rest{argv[0]};
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](const char* key) -> const char* {
      const size_t n = std::strlen(key);
      return a.compare(0, n, key) == 0 ? argv[i] + n : nullptr;
    };
    if (!options || a.compare(0, 2, "--") != 0) {
      rest.push_back(argv[i]);
    } else if (a == "--") {
      options = false;
    } else if (a == "--help") {
      usage(program, stdout);
      return 0;
    } else if (program_option(program, a)) {
      rest.push_back(argv[i]);
    } else if (const char* v = value("--host=")) {
      o.host = v;
    } else if (const char* v = value("--script=")) {
      o.script = v;
    } else if (const char* v = value("--state=")) {
      o.state_file = v;
    } else if (const char* v = value("--record=")) {
      o.record = v;
    } else if (const char* v = value("--capture-scale=")) {
      o.capture_scale = std::atoi(v);
      if (o.capture_scale < 1 || o.capture_scale > 16) {
        std::fprintf(stderr, "%s: --capture-scale takes a whole number from 1 to 16\n",
                     program.name);
        return 2;
      }
    } else if (const char* v = value("--scale=")) {
      o.scale = std::atoi(v);
      if (o.scale < 1 || o.scale > 16) {
        std::fprintf(stderr, "%s: --scale takes a whole number from 1 to 16\n", program.name);
        return 2;
      }
    } else {
      std::fprintf(stderr, "%s: unknown option %s (see --help)\n", program.name, a.c_str());
      return 2;
    }
  }
  if (program.command) {
    std::vector<char*> args = rest;
    args.push_back(nullptr);
    const int status = program.command(int(args.size() - 1), args.data());
    if (status >= 0) return status;
  }
  if (o.host.empty()) {
    const char* env = std::getenv("PC_HOST");
    if (env && *env)
      o.host = env;
    else if (std::strcmp(program.default_host, "terminal") == 0 && stdio_is_terminal())
      o.host = "terminal";
    else
      o.host = "sdl";
  }

  std::string error;
  std::unique_ptr<Host> host;
  if (o.host == "sdl")
    host = make_sdl_host(o, error);
  else if (o.host == "terminal")
    host = make_terminal_host(o, error);
  else if (o.host == "headless")
    host = make_headless_host(o, error);
  else
    error = "unknown host '" + o.host + "' (sdl, terminal or headless)";
  if (!host) {
    std::fprintf(stderr, "%s: %s\n", program.name, error.c_str());
    return 2;
  }

  reset_machine(host.get());
  if (!make_temp_dir(program.name)) {
    std::fprintf(stderr, "%s: cannot create a temporary directory\n", program.name);
    return 2;
  }
  rest.push_back(nullptr);
  int status = 0;
  try {
    status = program.main(int(rest.size() - 1), rest.data());
  } catch (const Quit& q) {
    status = q.status;
  } catch (const ProgramExit& e) {
    status = e.code;
  }
  // The state report shows what the program left behind, then silence.
  host->finish(status);
  machine().speaker_hz = 0;
  host->speaker(0);
  remove_temp_dir();
  machine().host = nullptr;
  host.reset();
  return status;
}

}  // namespace pc
