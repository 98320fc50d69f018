// Text pasted into a program: typed text, handed to the machine a character
// at a time as a fast typist would type it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hosts/recorder.h"
#include "platform/machine/machine.h"
#include "platform/machine/scan_codes.h"

namespace pc {

// What a paste types.
struct PasteKeys {
  std::vector<PcKey> keys;
  size_t missing = 0;  // characters TCVN3 lacks, dropped
  bool cut = false;    // the text went on past a line end, and was cut there
};

// The keys of pasted UTF-8, taken as typed text (a tab as a space). A line
// end (LF, CR LF or CR) that ends the text is Enter; at one within it the
// paste stops, so that a paragraph never fires a row of commands.
PasteKeys paste_keys(std::string_view utf8);

// What the title says of a paste; "" when all of it is typed.
std::string paste_note(const PasteKeys& p);

// The keys of pastes, to the inbox one at a service point, and only once the
// program has read the keys before: never more waits in its buffer than a
// typist's next key.
class PasteQueue {
 public:
  void add(const std::vector<PcKey>& keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }
  bool empty() const { return next_ == keys_.size(); }
  // Whether the next key is to go at this service point.
  bool ready(const Machine& m, const Inbox& in) const {
    return !empty() && in.empty() && m.keyboard.bytes.empty() && m.keyboard.pushed_back < 0;
  }
  // At a service point: the next key into the inbox, when ready.
  void feed(const Machine& m, Inbox& in);

 private:
  std::vector<PcKey> keys_;
  size_t next_ = 0;
};

}  // namespace pc
