#include "platform/hosts/terminal/term_keys.h"

#include "base/tcvn3.h"
#include "base/utf8.h"
#include "platform/machine/machine.h"

namespace pc {

namespace {

// Cursor and function keys with the scan codes a PC keyboard gives them
// alone and with Shift, Ctrl or Alt held.
enum Nav { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, F1 };
struct NavScans {
  uint8_t plain, shift, ctrl, alt;
};
constexpr NavScans kNav[] = {{72, 72, 141, 152},
                             {80, 80, 145, 160},
                             {75, 75, 115, 155},
                             {77, 77, 116, 157},
                             {71, 71, 119, 151},
                             {79, 79, 117, 159},
                             {73, 73, 132, 153},
                             {81, 81, 118, 161},
                             {82, 82, 146, 162},
                             {83, 83, 147, 163},
                             // F1 to F12
                             {59, 84, 94, 104},
                             {60, 85, 95, 105},
                             {61, 86, 96, 106},
                             {62, 87, 97, 107},
                             {63, 88, 98, 108},
                             {64, 89, 99, 109},
                             {65, 90, 100, 110},
                             {66, 91, 101, 111},
                             {67, 92, 102, 112},
                             {68, 93, 103, 113},
                             {133, 135, 137, 139},
                             {134, 136, 138, 140}};

// Modifier bits of the xterm parameter (value - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

PcKey extended(uint8_t scan) {
  return {0, scan};
}

PcKey nav_key(int nav, int modifiers) {
  const NavScans& s = kNav[nav];
  if (modifiers & kAlt) return extended(s.alt);
  if (modifiers & kCtrl) return extended(s.ctrl);
  if (modifiers & kShift) return extended(s.shift);
  return extended(s.plain);
}

// Key number of "ESC [ n ~" (xterm, rxvt and the Linux console); -1 for none.
int tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return Home;
    case 2:
      return Ins;
    case 3:
      return Del;
    case 4:
    case 8:
      return End;
    case 5:
      return PgUp;
    case 6:
      return PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return F1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return F1 + 5 + (n - 17);
    case 23:
    case 24:
      return F1 + 10 + (n - 23);
    default:
      return -1;
  }
}

// Key number of a final letter shared by the CSI and SS3 forms.
int letter_key(char f) {
  switch (f) {
    case 'A':
      return Up;
    case 'B':
      return Down;
    case 'C':
      return Right;
    case 'D':
      return Left;
    case 'H':
      return Home;
    case 'F':
      return End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return F1 + (f - 'P');
    default:
      return -1;
  }
}

// Ctrl with the four symbol keys that have a control byte.
PcKey control_byte(uint8_t b) {
  switch (b) {
    case 0x1C:
      return {b, 43};
    case 0x1D:
      return {b, 27};
    case 0x1E:
      return {b, 7};
    case 0x1F:
      return {b, 12};
    default:
      return {b, scan_code_of(b)};
  }
}

}  // namespace

void KeyDecoder::add_sequence(std::string_view seq, PcKey key) {
  if (seq.size() < 2 || seq[0] != '\x1b') return;
  for (auto& e : extra_)
    if (e.first == seq) {
      e.second = key;
      return;
    }
  extra_.emplace_back(std::string(seq), key);
}

void KeyDecoder::feed(std::string_view bytes, std::vector<PcKey>& out) {
  held_.append(bytes);
  run(false, out);
}

void KeyDecoder::flush(std::vector<PcKey>& out) {
  run(true, out);
}

void KeyDecoder::run(bool flushing, std::vector<PcKey>& out) {
  size_t i = 0;
  while (i < held_.size()) {
    const Result r = decode(std::string_view(held_).substr(i), flushing);
    if (r.step == Step::Wait) break;
    if (r.step == Step::Key) out.push_back(r.key);
    i += r.len;
  }
  held_.erase(0, i);
}

KeyDecoder::Result KeyDecoder::decode(std::string_view s, bool flushing) const {
  const auto key = [](size_t len, PcKey k) { return Result{Step::Key, len, k}; };
  const auto skip = [](size_t len) { return Result{Step::Skip, len, {}}; };
  const Result wait{Step::Wait, 0, {}};
  const uint8_t b = uint8_t(s[0]);

  if (b >= 0x80) {
    const size_t n = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0) return skip(1);
    if (s.size() < n) return flushing ? skip(s.size()) : wait;
    size_t at = 0;
    const char32_t c = text::next_utf8(s.substr(0, n), at);
    if (at != n || c < 0x80) return skip(at);
    const int t = tcvn3_from_unicode(c);
    return t < 0 ? skip(n) : key(n, {uint8_t(t), 0});
  }
  if (b != 0x1B) {
    if (b == 0) return key(1, extended(3));  // Ctrl+@
    if (b == 0x7F || b == 0x08) return key(1, {8, 14});
    if (b < 0x20) return key(1, control_byte(b));
    return key(1, {b, scan_code_of(b)});
  }

  // Sequences from the terminal's description.
  size_t best = 0;
  PcKey best_key{};
  bool longer = false;
  for (const auto& [seq, k] : extra_) {
    if (s.substr(0, seq.size()) == seq && seq.size() > best) {
      best = seq.size();
      best_key = k;
    } else if (seq.size() > s.size() && seq.compare(0, s.size(), s) == 0) {
      longer = true;
    }
  }
  if (best) return key(best, best_key);
  if (longer && !flushing) return wait;

  const PcKey esc{27, 1};
  if (s.size() == 1) return flushing ? key(1, esc) : wait;

  // Alt with a typed character: ESC then the character.
  const auto alt = [&](uint8_t c) -> Result {
    if (c == ' ') return key(2, {' ', 57});
    const uint8_t sc = scan_code_of(c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c);
    if (sc >= 2 && sc <= 13) return key(2, extended(uint8_t(sc + 118)));  // digit row
    return sc ? key(2, extended(sc)) : skip(2);
  };

  const uint8_t c = uint8_t(s[1]);
  if (c != '[' && c != 'O') {
    switch (c) {
      case 0x09:
        return key(2, extended(scan::kShiftTab));
      case 0x7F:
      case 0x08:
        return key(2, extended(14));
      case 0x0D:
        return key(2, extended(28));
      default:
        if (c >= 0x20 && c < 0x7F) return alt(c);
        return key(1, esc);  // Escape, then the next byte by itself
    }
  }

  // CSI (ESC [) and SS3 (ESC O) sequences.
  const bool ss3 = c == 'O';
  const auto unfinished = [&]() -> Result {
    if (!flushing) return wait;
    return s.size() == 2 ? alt(c) : skip(s.size());
  };
  size_t i = 2;
  if (!ss3 && i < s.size() && s[i] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
    if (i + 1 >= s.size()) return unfinished();
    const char f = s[i + 1];
    return f >= 'A' && f <= 'E' ? key(4, nav_key(F1 + (f - 'A'), 0)) : skip(4);
  }
  int param[2] = {0, 0};
  int count = 0;  // parameters after the first
  bool odd = false;
  for (;; ++i) {
    if (i >= s.size()) return unfinished();
    if (i > 32) return skip(i);
    const uint8_t x = uint8_t(s[i]);
    if (x >= '0' && x <= '9') {
      if (count < 2 && param[count] < 1000) param[count] = param[count] * 10 + (x - '0');
    } else if (x == ';') {
      ++count;
    } else if (x == '$' && !ss3) {
      break;  // rxvt: Shift with a tilde key
    } else if (x >= 0x20 && x <= 0x3F) {
      odd = true;  // private markers, intermediates: nothing a key sends
    } else if (x >= 0x40 && x <= 0x7E) {
      break;
    } else {
      return skip(i);
    }
  }
  const size_t len = i + 1;
  const char f = s[i];
  if (odd) return skip(len);
  // xterm: ESC [ 1 ; m X; older forms put the modifier first: ESC O m X.
  const int m = count >= 1 ? param[1] : (ss3 ? param[0] : 0);
  const int mods = m > 1 ? m - 1 : 0;

  if (const int nav = letter_key(f); nav >= 0) return key(len, nav_key(nav, mods));
  if (ss3) {
    switch (f) {
      case 'a':
      case 'b':
      case 'c':
      case 'd': {  // rxvt: Ctrl with the arrows
        constexpr int kArrow[] = {Up, Down, Right, Left};
        return key(len, nav_key(kArrow[f - 'a'], kCtrl));
      }
      case 'M':
        return key(len, {13, 28});  // keypad Enter
      default:
        break;
    }
    // Application keypad: ESC O p..y are the digits, then the operators.
    constexpr const char* kPad = "pqrstuvwxyjklmnoX";
    constexpr const char* kPadChar = "0123456789*+,-./=";
    for (int k = 0; kPad[k]; ++k)
      if (f == kPad[k]) {
        const uint8_t ch = uint8_t(kPadChar[k]);
        return key(len, {ch, scan_code_of(ch)});
      }
    return skip(len);
  }
  switch (f) {
    case 'Z':
      return key(len, extended(scan::kShiftTab));
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt: Shift with the arrows
      constexpr int kArrow[] = {Up, Down, Right, Left};
      return key(len, nav_key(kArrow[f - 'a'], kShift));
    }
    case '~':
    case '$':
    case '^':
    case '@': {
      const int nav = tilde_key(param[0]);
      if (nav < 0) return skip(len);
      const int rxvt = f == '$' ? kShift : f == '^' ? kCtrl : f == '@' ? kCtrl | kShift : 0;
      return key(len, nav_key(nav, mods | rxvt));
    }
    default:
      return skip(len);
  }
}

}  // namespace pc
