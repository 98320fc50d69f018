// The only file of the terminal host that sees curses: its headers define
// macros (getch, lines, columns) that clash with the virtual PC's names.
#include "platform/hosts/terminal/term_info.h"

#include <curses.h>
#include <term.h>

namespace pc {

namespace {

struct KeyCap {
  const char* name;
  Key key;
  Mod mod = Mod::None;
};
constexpr KeyCap kKeyCaps[] = {{"kcuu1", Key::Up},
                               {"kcud1", Key::Down},
                               {"kcub1", Key::Left},
                               {"kcuf1", Key::Right},
                               {"khome", Key::Home},
                               {"kend", Key::End},
                               {"kpp", Key::PgUp},
                               {"knp", Key::PgDn},
                               {"kich1", Key::Ins},
                               {"kdch1", Key::Del},
                               {"kcbt", Key::Tab, Mod::Shift},
                               {"kf1", Key::F1},
                               {"kf2", Key::F2},
                               {"kf3", Key::F3},
                               {"kf4", Key::F4},
                               {"kf5", Key::F5},
                               {"kf6", Key::F6},
                               {"kf7", Key::F7},
                               {"kf8", Key::F8},
                               {"kf9", Key::F9},
                               {"kf10", Key::F10},
                               {"kf11", Key::F11},
                               {"kf12", Key::F12}};

bool string_cap(const char* name, std::string& out) {
  const char* s = tigetstr(name);
  // Null means the terminal lacks the capability, and -1 that the name is no string capability;
  // either way `out` is untouched, so a default set by the caller survives.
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
        // The loop's own step then passes the '>', so "ab$<5>cd" gives "abcd"; a "$<" that is
        // never closed is copied as it stands.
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
  // With a place for the error code setupterm returns on failure; given null it would print a
  // message and end the process.
  if (setupterm(term, 1, &err) != OK) return false;
  std::string cup;
  info.moves_cursor = string_cap("cup", cup) && !cup.empty();
  const int colours = tigetnum("colors");
  // An absent number comes back negative, which must not replace the default.
  if (colours > 0) info.colours = colours;
  string_cap("smcup", info.enter_screen);
  string_cap("rmcup", info.leave_screen);
  string_cap("civis", info.hide_cursor);
  string_cap("cnorm", info.show_cursor);
  // The comparison also rejects the -1 that tigetflag gives for a name that is no boolean
  // capability.
  if (tigetflag(const_cast<char*>("XT")) > 0) {
    info.push_title = "\x1b[22;0t";
    info.set_title = "\x1b]2;";
    info.end_title = "\a";
    info.pop_title = "\x1b[23;0t";
  }
  for (const KeyCap& k : kKeyCaps) {
    std::string seq;
    // Keys the terminal does not describe are left out; entries are appended, so a second call on
    // the same `info` adds to those of the first.
    if (string_cap(k.name, seq) && !seq.empty()) info.keys.emplace_back(seq, pc_key(k.key, k.mod));
  }
  // Comes last, since the capability lookups above read this entry; the strings in `info` are
  // copies and outlive it.
  del_curterm(cur_term);
  return true;
}

}  // namespace pc
