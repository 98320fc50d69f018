// The only file of the terminal host that sees curses: its headers define
// macros (getch, lines, columns) that clash with the virtual PC's names.
#include "platform/hosts/terminal/term_info.h"

#include <curses.h>
#include <term.h>

namespace pc {

namespace {

struct KeyCap {
  const char* name;
  PcKey key;
};
constexpr KeyCap kKeyCaps[] = {
    {"kcuu1", {0, 72}}, {"kcud1", {0, 80}}, {"kcub1", {0, 75}}, {"kcuf1", {0, 77}},
    {"khome", {0, 71}}, {"kend", {0, 79}},  {"kpp", {0, 73}},   {"knp", {0, 81}},
    {"kich1", {0, 82}}, {"kdch1", {0, 83}}, {"kcbt", {0, 15}},  {"kf1", {0, 59}},
    {"kf2", {0, 60}},   {"kf3", {0, 61}},   {"kf4", {0, 62}},   {"kf5", {0, 63}},
    {"kf6", {0, 64}},   {"kf7", {0, 65}},   {"kf8", {0, 66}},   {"kf9", {0, 67}},
    {"kf10", {0, 68}},  {"kf11", {0, 133}}, {"kf12", {0, 134}}};

bool string_cap(const char* name, std::string& out) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return false;
  out = strip_padding(s);
  return true;
}

}  // namespace

std::string strip_padding(std::string_view cap) {
  std::string out;
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      const size_t end = cap.find('>', i);
      if (end != std::string_view::npos) {
        i = end;
        continue;
      }
    }
    out += cap[i];
  }
  return out;
}

bool load_terminfo(const char* term, TermInfo& info) {
  int err = 0;
  if (setupterm(term, 1, &err) != OK) return false;
  std::string cup;
  info.moves_cursor = string_cap("cup", cup) && !cup.empty();
  const int colours = tigetnum("colors");
  if (colours > 0) info.colours = colours;
  string_cap("smcup", info.enter_screen);
  string_cap("rmcup", info.leave_screen);
  string_cap("civis", info.hide_cursor);
  string_cap("cnorm", info.show_cursor);
  for (const KeyCap& k : kKeyCaps) {
    std::string seq;
    if (string_cap(k.name, seq) && !seq.empty()) info.keys.emplace_back(seq, k.key);
  }
  del_curterm(cur_term);
  return true;
}

}  // namespace pc
