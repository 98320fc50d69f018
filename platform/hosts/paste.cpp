/*
 * Turns pasted text into keys and passes them on through the inbox; each feed asks ready first, so
 * a key goes in only once the earlier ones have been read.
 */
#include "platform/hosts/paste.h"

#include <algorithm>

namespace pc {

PasteKeys paste_keys(std::string_view utf8) {
  PasteKeys p;
  bool enter = false;
  if (const size_t end = utf8.find_first_of("\r\n"); end != std::string_view::npos) {
    // For "dir\r\n" end is 3 and after is 5, the whole size, so Enter follows and nothing counts
    // as cut.
    const size_t after = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    enter = after == utf8.size();
    p.cut = !enter;
    utf8 = utf8.substr(0, end);
  }
  std::string text(utf8);
  std::replace(text.begin(), text.end(), '\t', ' ');
  append_typed(text, p.keys, &p.missing);
  if (enter) p.keys.push_back(pc_key(Key::Enter));
  return p;
}

// Notes are ASCII, as the window's title takes them.
std::string paste_note(const PasteKeys& p) {
  std::string note;
  if (p.cut) note = "the paste stopped at its first line end";
  if (p.missing) {
    if (!note.empty()) note += "; ";
    note += "a pasted character has no TCVN3 form and was dropped";
  }
  return note;
}

void PasteQueue::feed(const Machine& m, Inbox& in) {
  if (!ready(m, in)) return;
  in.press(keys_[next_++]);
  if (empty()) {
    keys_.clear();
    next_ = 0;
  }
}

}  // namespace pc
