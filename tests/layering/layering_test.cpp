// The layers of the source tree, and a check that every include points down.
//
//   4  tools/ tests/ bench/         may include anything
//   3  veko/ bexta/ pixen/          the programs
//   2  svga/ textui/ common/        the toolkits and libraries
//   1  platform/                    the virtual PC; the only place that calls the host OS
//   0  base/                        TCVN3, UTF-8
//
// A file may include from its own layer and the layers below it. The programs and the
// libraries see the platform only through what it offers them (pc.h, keys.h, vram.h and
// the like), never its devices in machine/ or its hosts in hosts/. Inside platform/, the
// devices in machine/ know a host only through the Host interface (hosts/host.h), never a
// host, its factory or the live clock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kLayers = {
    {"base", 0},  {"platform", 1}, {"common", 2}, {"svga", 2},  {"textui", 2}, {"veko", 3},
    {"bexta", 3}, {"pixen", 3},    {"tools", 4},  {"tests", 4}, {"bench", 4},
};

std::string top_folder(const std::string& path) {
  return path.substr(0, path.find('/'));
}

// Whether `file` may include `header`, both relative to the source root.
bool allowed(const std::string& file, const std::string& header) {
  const auto from = kLayers.find(top_folder(file)), to = kLayers.find(top_folder(header));
  if (from == kLayers.end() || to == kLayers.end()) return false;
  if (to->second > from->second) return false;
  const bool program = from->second == 2 || from->second == 3;
  if (program &&
      (header.rfind("platform/machine/", 0) == 0 || header.rfind("platform/hosts/", 0) == 0))
    return false;
  const bool in_machine = file.rfind("platform/machine/", 0) == 0;
  if (in_machine && header.rfind("platform/hosts/", 0) == 0)
    return header == "platform/hosts/host.h";
  return true;
}

// The quoted includes of a file.
std::vector<std::string> includes(const fs::path& file) {
  std::vector<std::string> out;
  std::ifstream in(file);
  for (std::string s; std::getline(in, s);) {
    size_t i = s.find_first_not_of(" \t");
    if (i == std::string::npos || s[i] != '#') continue;
    i = s.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || s.compare(i, 7, "include") != 0) continue;
    const size_t open = s.find_first_not_of(" \t", i + 7);
    if (open == std::string::npos || s[open] != '"') continue;
    const size_t close = s.find('"', open + 1);
    if (close != std::string::npos) out.push_back(s.substr(open + 1, close - open - 1));
  }
  return out;
}

// Where an include lands, relative to the root: beside the file, else from the root, else
// the one file of that name in the tree (found through an include path). Empty when it is
// not in the tree (a generated header).
std::string resolve(const fs::path& root, const fs::path& file, const std::string& name,
                    const std::multimap<std::string, std::string>& by_name) {
  const fs::path beside = (file.parent_path() / name).lexically_normal();
  if (fs::exists(beside)) return beside.lexically_relative(root).generic_string();
  if (fs::exists(root / name)) return fs::path(name).lexically_normal().generic_string();
  if (by_name.count(name) == 1) return by_name.find(name)->second;
  return "";
}

TEST(Layering, RuleTable) {
  struct Case {
    const char* file;
    const char* header;
    bool allowed;
  };
  const Case cases[] = {
      {"veko/veko.cpp", "svga/vbe_svga.h", true},
      {"veko/veko.cpp", "bexta/bexta.h", true},  // same layer
      {"bexta/entry.cpp", "platform/pc.h", true},
      {"bexta/entry.cpp", "platform/keys.h", true},
      {"veko/veko_1.cpp", "platform/machine/scan_codes.h", false},
      {"svga/vbe_svga.h", "platform/vram.h", true},
      {"svga/vbe_svga.cpp", "platform/machine/machine.h", false},
      {"textui/vd_field.cpp", "platform/hosts/headless/headless.h", false},
      {"svga/draw.cpp", "common/list_veko.h", true},
      {"svga/draw.cpp", "veko/struct.h", false},
      {"common/t_font.cpp", "base/tcvn3.h", true},
      {"platform/hosts/sdl/sdl_keys.cpp", "common/t_font.h", false},
      {"platform/run.cpp", "platform/hosts/factories.h", true},
      {"platform/hosts/terminal/term_host.h", "platform/machine/machine.h", true},
      {"platform/machine/machine.h", "platform/hosts/host.h", true},
      {"platform/machine/machine.cpp", "platform/hosts/live_clock.h", false},
      {"platform/machine/render.cpp", "platform/hosts/view.h", false},
      {"base/utf8.cpp", "base/utf8.h", true},
      {"base/tcvn3_text.cpp", "platform/conv.h", false},
      {"pixen/pixen.cpp", "tests/support/files.h", false},
      {"tests/svga/screen.h", "svga/vbe_svga.h", true},
      {"tools/glyphgen.cpp", "veko/veko.h", true},
      {"bench/veko/veko_bench.cpp", "tests/veko/radar.h", true},
      {"nowhere/x.cpp", "base/utf8.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(allowed(c.file, c.header), c.allowed) << c.file << " includes " << c.header;
}

TEST(Layering, EveryIncludePointsDown) {
  const fs::path root = fs::path(SOURCE_DIR).lexically_normal();
  std::vector<fs::path> files;
  std::multimap<std::string, std::string> by_name;
  for (const auto& [folder, layer] : kLayers) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      files.push_back(e.path());
      by_name.emplace(e.path().filename().string(),
                      e.path().lexically_relative(root).generic_string());
    }
  }
  ASSERT_GT(files.size(), 100u) << "the tree under " << root;
  for (const fs::path& f : files) {
    const std::string file = f.lexically_relative(root).generic_string();
    for (const std::string& name : includes(f)) {
      const std::string header = resolve(root, f, name, by_name);
      if (header.empty()) continue;
      EXPECT_TRUE(allowed(file, header))
          << file << " includes " << header << ", against the layers";
    }
  }
}

}  // namespace
