// What the terminal's description (terminfo) tells the terminal host.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hosts/terminal/term_keys.h"

namespace pc {

struct TermInfo {
  int colours = 8;
  bool moves_cursor = true;                // false for a terminal without cursor addressing
  std::string enter_screen, leave_screen;  // alternate screen, when there is one
  std::string hide_cursor = "\x1b[?25l";
  std::string show_cursor = "\x1b[?25h";
  // Sets the window title and keeps the old one to put back (xterm's title
  // sequences, which terminfo's XT flag promises); empty without.
  std::string push_title, set_title, end_title, pop_title;
  std::vector<std::pair<std::string, PcKey>> keys;  // what the keys send
};

// Reads the description of `term` (null for $TERM). Without one the
// defaults stay and the result is false.
bool load_terminfo(const char* term, TermInfo& info);

// A capability string without its padding delays ("$<5>").
std::string strip_padding(std::string_view cap);

}  // namespace pc
