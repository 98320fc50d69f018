/*
 * Converts key names, typed text and single characters to the byte and scan code pairs of the
 * keyboard BIOS, and such pairs back to script lines. kKeyTable serves both directions: parse_key
 * strips modifiers and looks the rest up through key_by_name, and script_key searches the same
 * forms in reverse. Symbol keys are not in the table, so they go through scan_code_of and
 * alt_key_of.
 */
#include "platform/machine/scan_codes.h"

#include <algorithm>
#include <string>

#include "base/tcvn3.h"
#include "base/tcvn3_text.h"
#include "base/utf8.h"
#include "platform/machine/machine.h"

namespace pc {

// Matching is exact and case-sensitive, and `k` is left alone when nothing matches.
bool key_by_name(std::string_view name, Key& k) {
  const auto alias = [name](std::string_view list) {
    for (size_t at = 0; at < list.size();) {
      // At the last alias find gives npos, which min cuts to the list's size; `at` then passes the
      // end and the loop stops.
      const size_t end = std::min(list.find(' ', at), list.size());
      if (list.substr(at, end - at) == name) return true;
      at = end + 1;
    }
    return false;
  };
  for (size_t i = 0; i < kKeyTable.size(); ++i)
    if (kKeyTable[i].name == name || alias(kKeyTable[i].aliases)) {
      // The table is built in the order of Key, so the index is the key.
      k = Key(i);
      return true;
    }
  return false;
}

bool parse_key(std::string_view name, PcKey& k) {
  if (name == "ShiftTab") name = "Shift+Tab";
  if (name == "CtrlZ") name = "Ctrl+Z";
  if (name == "AltLBracket") name = "Alt+[";
  bool shift = false, ctrl = false, alt = false;
  // Prefixes may come in any order, and repeats do no harm.
  for (;;) {
    if (name.starts_with("Shift+")) {
      shift = true;
    } else if (name.starts_with("Ctrl+")) {
      ctrl = true;
    } else if (name.starts_with("Alt+")) {
      alt = true;
    } else {
      break;
    }
    name.remove_prefix(name.find('+') + 1);
  }
  const bool modified = shift || ctrl || alt;
  // Taken before the table, which names keys by their unshifted character only: "A" or "!" would
  // not be found there.
  if (!modified && name.size() == 1 && name[0] > ' ' && name[0] < 127) {
    const uint8_t c = uint8_t(name[0]);
    k = {c, scan_code_of(c)};
    return true;
  }
  // With a modifier a letter names its key in either case.
  std::string one(name);
  if (modified && one.size() == 1 && one[0] >= 'A' && one[0] <= 'Z') one[0] = char(one[0] + 32);
  Key key;
  if (key_by_name(one, key)) {
    k = pc_key(key, mod_of(shift, ctrl, alt));
  } else if (alt && one.size() == 1) {  // Alt with a symbol key
    k = alt_key_of(uint8_t(one[0]));
  } else {
    return false;
  }
  // A known key can still have no form, as with Ctrl+1; that fails too, with `k` already set to
  // none.
  return !k.none();
}

PcKey alt_key_of(uint8_t c) {
  if (c == ' ') return pc_key(Key::Space, Mod::Alt);
  const uint8_t s = c > ' ' && c < 127 ? scan_code_of(c) : 0;
  // Scan codes 2 to 13 become 120 to 131, so the 1 key gives 120 as in the table.
  if (s >= 2 && s <= 13) return {0, uint8_t(s + 118)};  // the digit row
  return s ? PcKey{0, s} : PcKey{};
}

void append_typed(std::string_view utf8, std::vector<PcKey>& out, size_t* missing) {
  for (const char ch : tcvn3::from_utf8(utf8, 0, missing)) {
    const uint8_t b = uint8_t(ch);
    if (b >= 32 && b != 127) out.push_back({b, b < 128 ? scan_code_of(b) : uint8_t(0)});
  }
}

std::string script_key(uint8_t ascii, uint8_t scan) {
  static constexpr const char* kPrefixes[] = {"", "Shift+", "Ctrl+", "Alt+"};
  // Tried first so that a capital gives "key A", not "key Shift+a".
  if (ascii > 32 && ascii < 127 && scan == scan_code_of(ascii))
    return std::string("key ") + char(ascii);
  const PcKey k{ascii, scan};
  // The scan code tells apart keys sharing a byte: 8 with scan 14 is Backspace, with 35 Ctrl+h.
  for (const KeyForms& f : kKeyTable)
    for (int m = 0; m < 4; ++m)
      if (!k.none() && f.forms[m] == k && !(m == 1 && f.forms[0] == k))
        return std::string("key ") + kPrefixes[m] + std::string(f.name);
  if (ascii == 0) return "ext " + std::to_string(scan);
  // "type" is used only if the byte survives the trip to Unicode and back, so replaying the line
  // gives the same byte.
  if (ascii >= 128 && scan == 0 && tcvn3_from_unicode(tcvn3_to_unicode(ascii)) == ascii) {
    std::string t = "type ";
    text::append_utf8(t, tcvn3_to_unicode(ascii));
    return t;
  }
  const std::string v = std::to_string(ascii);
  return "byte " +
         (scan == (ascii < 128 ? scan_code_of(ascii) : 0) ? v : v + ":" + std::to_string(scan));
}

}  // namespace pc
