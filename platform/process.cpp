#include "platform/process.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc.h"

namespace pc {

namespace {
std::string g_temp_dir;
}

bool make_temp_dir(const char* program) {
  if (!g_temp_dir.empty()) return true;
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + program + "-XXXXXX";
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
  std::error_code ec;
  std::filesystem::remove_all(g_temp_dir, ec);
  g_temp_dir.clear();
}

[[noreturn]] void exit_program(int code) {
  throw ProgramExit{code};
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

}  // namespace pc
