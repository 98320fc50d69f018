#include "platform/process.h"

#include <elf.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc.h"

namespace pc {

namespace {
std::string g_temp_dir;

constexpr int kQuitSignals[] = {SIGTERM, SIGHUP, SIGINT};
int g_catching = 0;
volatile sig_atomic_t g_caught = 0;
void (*volatile g_emergency)() = nullptr;
struct sigaction g_saved[std::size(kQuitSignals)];

extern "C" void on_quit_signal(int sig) {
  if (!g_caught) {
    g_caught = sig;
    return;
  }
  if (void (*routine)() = g_emergency) routine();
  // With the default action back, the process dies of the signal itself and its parent can see
  // which one. The signal is blocked while its handler runs, so the raise takes effect on return.
  signal(sig, SIG_DFL);
  raise(sig);
}
}  // namespace

void catch_quit_signals() {
  if (g_catching++ > 0) return;
  // Releasing leaves the last signal readable, so it is cleared here or it would end the next run
  // at once.
  g_caught = 0;
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: the signal ends a host's wait
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) sigaction(kQuitSignals[i], &sa, &g_saved[i]);
}

void release_quit_signals() {
  if (g_catching == 0 || --g_catching > 0) return;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i)
    sigaction(kQuitSignals[i], &g_saved[i], nullptr);
}

int quit_signal() {
  return g_caught;
}

void set_quit_emergency(void (*routine)()) {
  g_emergency = routine;
}

SignalsHeld::SignalsHeld() {
  sigset_t held;
  sigfillset(&held);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
    sigdelset(&held, fault);
  sigprocmask(SIG_BLOCK, &held, &before_);
}

SignalsHeld::~SignalsHeld() {
  sigprocmask(SIG_SETMASK, &before_, nullptr);
}

bool make_temp_dir(const char* program) {
  if (!g_temp_dir.empty()) return true;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + program + "-XXXXXX";
  // mkdtemp writes the final name over the X's, so it needs a writable buffer ending in a null.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return false;
  g_temp_dir = buf.data();
  // Programs remove it when they end; this covers callers that never do.
  static const bool registered = std::atexit(remove_temp_dir) == 0;
  (void)registered;
  return true;
}

void remove_temp_dir() {
  if (g_temp_dir.empty()) return;
  // The error code form does not throw on a file system error; what cannot be removed is left
  // behind.
  std::error_code ec;
  std::filesystem::remove_all(g_temp_dir, ec);
  g_temp_dir.clear();
}

[[noreturn]] void exit_program(int code) {
  throw ProgramExit{code};
}

std::string enter_data_home() {
  namespace fs = std::filesystem;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!(xdg && *xdg == '/') && !home) return "(there is no home folder)";
  const fs::path dir =
      (xdg && *xdg == '/' ? fs::path(xdg) : fs::path(home) / ".local/share") / "kel-pc";
  fs::path at;
  for (const fs::path& part : dir) {
    at /= part;
    if (mkdir(at.c_str(), 0700) != 0 && errno != EEXIST)
      return at.string() + ": " + std::strerror(errno);
  }
  if (chdir(dir.c_str()) != 0) return dir.string() + ": " + std::strerror(errno);
  return "";
}

namespace {
std::vector<std::string> g_notes;
}  // namespace

void tell_user(const std::string& text) {
  g_notes.push_back(text);
}

const std::vector<std::string>& user_notes() {
  return g_notes;
}

void say_user_notes(const char* program) {
  for (const std::string& n : g_notes) std::fprintf(stderr, "%s: %s\n", program, n.c_str());
  std::fflush(stderr);
  g_notes.clear();
}

std::string temp_path(const char* name) {
  make_temp_dir("pc");
  return g_temp_dir + "/" + name;
}

std::string self_exe_path() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

namespace {

// The contents of the ELF64 section `name` in `elf`, or an empty view.
std::string_view elf_section(const std::string& elf, const char* name) {
  Elf64_Ehdr eh;
  if (elf.size() < sizeof eh || elf.compare(0, SELFMAG, ELFMAG) != 0 || elf[EI_CLASS] != ELFCLASS64)
    return {};
  std::memcpy(&eh, elf.data(), sizeof eh);
  auto header = [&](size_t i, Elf64_Shdr& sh) {
    const size_t at = size_t(eh.e_shoff) + i * sizeof sh;
    if (eh.e_shentsize != sizeof sh || at + sizeof sh > elf.size()) return false;
    std::memcpy(&sh, elf.data() + at, sizeof sh);
    // Subtracting instead of adding keeps a huge sh_size from wrapping round and passing the
    // check.
    return sh.sh_offset <= elf.size() && sh.sh_size <= elf.size() - sh.sh_offset;
  };
  Elf64_Shdr names, sh;
  if (!header(eh.e_shstrndx, names)) return {};
  const std::string_view strings(elf.data() + names.sh_offset, size_t(names.sh_size));
  // Entry 0 of an ELF section table is reserved and names no section.
  for (size_t i = 1; i < eh.e_shnum; ++i) {
    if (!header(i, sh) || sh.sh_name >= strings.size()) continue;
    // The terminating null is compared too, so .data does not match .data1.
    if (strings.substr(sh.sh_name, std::strlen(name) + 1) ==
        std::string_view(name, std::strlen(name) + 1))
      return std::string_view(elf.data() + sh.sh_offset, size_t(sh.sh_size));
  }
  return {};
}

}  // namespace

std::string tail_data_file(const std::string& file, const char* section, size_t bytes) {
  std::ifstream in(file, std::ios::binary);
  const std::string elf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string_view copy = elf_section(elf, section);
  // The file itself serves when no section of exactly this size exists or when its tail still
  // equals the copy.
  if (copy.size() != bytes ||
      (elf.size() >= bytes && elf.compare(elf.size() - bytes, bytes, copy) == 0))
    return file;
  // A leading dot is skipped: section .abc is saved as abc.
  const std::string saved = temp_path(section + (*section == '.'));
  std::ofstream out(saved, std::ios::binary);
  out.write(copy.data(), std::streamsize(copy.size()));
  // Closing before the test lets a failed final flush show in the stream state, and the caller
  // then gets the original file.
  out.close();
  return out ? saved : file;
}

}  // namespace pc
