#include "platform/hosts/terminal/term_keys.h"

#include <algorithm>

#include "platform/machine/machine.h"

namespace pc {

namespace {

// Modifier bits of the xterm parameter (value - 1).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

PcKey table_key(Key k, int mods) {
  return pc_key(k, mod_of(mods & kShift, mods & kCtrl, mods & kAlt));
}

Key offset(Key first, int n) {
  return Key(int(first) + n);
}

// Key of "ESC [ n ~" (xterm, rxvt and the Linux console); Key::Count for none.
Key tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return Key::Home;
    case 2:
      return Key::Ins;
    case 3:
      return Key::Del;
    case 4:
    case 8:
      return Key::End;
    case 5:
      return Key::PgUp;
    case 6:
      return Key::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return offset(Key::F1, n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return offset(Key::F6, n - 17);
    case 23:
    case 24:
      return offset(Key::F11, n - 23);
    default:
      return Key::Count;
  }
}

// Key of a final letter shared by the CSI and SS3 forms; Key::Count for none.
Key letter_key(char f) {
  switch (f) {
    case 'A':
      return Key::Up;
    case 'B':
      return Key::Down;
    case 'C':
      return Key::Right;
    case 'D':
      return Key::Left;
    case 'H':
      return Key::Home;
    case 'F':
      return Key::End;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return offset(Key::F1, f - 'P');
    default:
      return Key::Count;
  }
}

// The key of a character code with modifiers, as terminals that report
// every modifier send it: "CSI c ; m u" and xterm's "CSI 27 ; m ; c ~".
PcKey code_key(int c, int mods) {
  if (c >= 'A' && c <= 'Z') return table_key(offset(Key::A, c - 'A'), mods | kShift);
  if (c >= 'a' && c <= 'z') return table_key(offset(Key::A, c - 'a'), mods);
  if (c >= '1' && c <= '9') return table_key(offset(Key::D1, c - '1'), mods);
  switch (c) {
    case '0':
      return table_key(Key::D0, mods);
    case 13:
      return table_key(Key::Enter, mods);
    case 27:
      return table_key(Key::Esc, mods);
    case 9:
      return table_key(Key::Tab, mods);
    case 8:
    case 127:
      return table_key(Key::Backspace, mods);
    case ' ':
      return table_key(Key::Space, mods);
    default:
      break;
  }
  if (c <= ' ' || c >= 127 || (mods & kCtrl)) return {};
  if (mods & kAlt) return alt_key_of(uint8_t(c));
  return {uint8_t(c), scan_code_of(uint8_t(c))};  // a symbol, Shift applied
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

// UTF-8 length from the first byte; 0 for a byte no character starts with.
size_t utf8_length(uint8_t b) {
  return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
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
    const std::string_view s = std::string_view(held_).substr(i);
    const uint8_t b = uint8_t(s[0]);
    if (b >= 0x20 && b != 0x7F) {
      const size_t n = text(s, flushing, out);
      if (n == 0) break;
      i += n;
      continue;
    }
    const Result r = b == 0x1B ? escape(s, flushing) : control(b);
    if (r.step == Step::Wait) break;
    if (r.step == Step::Key) out.push_back(r.key);
    i += r.len;
  }
  held_.erase(0, i);
}

// Printable ASCII and UTF-8 up to the next control byte, as one piece of
// text, so that combining marks join the letters before them. A character
// cut off at the end waits for the rest.
size_t KeyDecoder::text(std::string_view s, bool flushing, std::vector<PcKey>& out) {
  size_t end = 0;
  while (end < s.size()) {
    const uint8_t b = uint8_t(s[end]);
    if (b < 0x20 || b == 0x7F) break;
    const size_t n = std::max<size_t>(utf8_length(b), 1);
    if (end + n > s.size() && !flushing) break;
    end = std::min(end + n, s.size());
  }
  if (end > 0) append_typed(s.substr(0, end), out, &missing_);
  return end;
}

KeyDecoder::Result KeyDecoder::control(uint8_t b) {
  if (b == 0) return {Step::Key, 1, pc_key(Key::D2, Mod::Ctrl)};  // Ctrl+@
  if (b == 0x7F || b == 0x08) return {Step::Key, 1, pc_key(Key::Backspace)};
  return {Step::Key, 1, control_byte(b)};
}

// Sequences from the terminal's description; Skip of length 0 for none.
KeyDecoder::Result KeyDecoder::described(std::string_view s, bool flushing) const {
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
  if (best) return {Step::Key, best, best_key};
  if (longer && !flushing) return {Step::Wait, 0, {}};
  return {Step::Skip, 0, {}};
}

// Alt with a typed character: ESC then the character.
KeyDecoder::Result KeyDecoder::alt_typed(uint8_t c) {
  const PcKey k = alt_key_of(c);
  return k.none() ? Result{Step::Skip, 2, {}} : Result{Step::Key, 2, k};
}

KeyDecoder::Result KeyDecoder::escape(std::string_view s, bool flushing) const {
  if (const Result r = described(s, flushing); r.step != Step::Skip) return r;
  const Result esc{Step::Key, 1, pc_key(Key::Esc)};
  if (s.size() == 1) return flushing ? esc : Result{Step::Wait, 0, {}};
  const uint8_t c = uint8_t(s[1]);
  switch (c) {
    case '[':
    case 'O':
      return csi_ss3(s, flushing);
    case 0x09:
      return {Step::Key, 2, pc_key(Key::Tab, Mod::Shift)};
    case 0x7F:
    case 0x08:
      return {Step::Key, 2, pc_key(Key::Backspace, Mod::Alt)};
    case 0x0D:
      return {Step::Key, 2, pc_key(Key::Enter, Mod::Alt)};
    default:
      if (c >= 0x20 && c < 0x7F) return alt_typed(c);
      return esc;  // Escape, then the next byte by itself
  }
}

// CSI (ESC [) and SS3 (ESC O) sequences.
KeyDecoder::Result KeyDecoder::csi_ss3(std::string_view s, bool flushing) {
  const auto key = [](size_t len, PcKey k) { return Result{Step::Key, len, k}; };
  const auto skip = [](size_t len) { return Result{Step::Skip, len, {}}; };
  const uint8_t c = uint8_t(s[1]);
  const bool ss3 = c == 'O';
  const auto unfinished = [&]() -> Result {
    if (!flushing) return {Step::Wait, 0, {}};
    return s.size() == 2 ? alt_typed(c) : skip(s.size());
  };
  size_t i = 2;
  if (!ss3 && i < s.size() && s[i] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
    if (i + 1 >= s.size()) return unfinished();
    const char f = s[i + 1];
    return f >= 'A' && f <= 'E' ? key(4, pc_key(offset(Key::F1, f - 'A'))) : skip(4);
  }
  int param[3] = {0, 0, 0};
  int count = 0;  // parameters after the first
  bool odd = false;
  for (;; ++i) {
    if (i >= s.size()) return unfinished();
    if (i > 32) return skip(i);
    const uint8_t x = uint8_t(s[i]);
    if (x >= '0' && x <= '9') {
      if (count < 3 && param[count] < 100000) param[count] = param[count] * 10 + (x - '0');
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

  if (const Key k = letter_key(f); k != Key::Count) return key(len, table_key(k, mods));
  if (ss3) {
    switch (f) {
      case 'a':
      case 'b':
      case 'c':
      case 'd': {  // rxvt: Ctrl with the arrows
        constexpr Key kArrow[] = {Key::Up, Key::Down, Key::Right, Key::Left};
        return key(len, table_key(kArrow[f - 'a'], kCtrl));
      }
      case 'M':
        return key(len, pc_key(Key::Enter));  // keypad Enter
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
      return key(len, pc_key(Key::Tab, Mod::Shift));
    case 'a':
    case 'b':
    case 'c':
    case 'd': {  // rxvt: Shift with the arrows
      constexpr Key kArrow[] = {Key::Up, Key::Down, Key::Right, Key::Left};
      return key(len, table_key(kArrow[f - 'a'], kShift));
    }
    case 'u': {  // CSI c ; m u
      const PcKey k = code_key(param[0], mods);
      return k.none() ? skip(len) : key(len, k);
    }
    case '~':
      if (param[0] == 27 && count >= 2) {  // xterm: CSI 27 ; m ; c ~
        const PcKey k = code_key(param[2], mods);
        return k.none() ? skip(len) : key(len, k);
      }
      [[fallthrough]];
    case '$':
    case '^':
    case '@': {
      const Key k = tilde_key(param[0]);
      if (k == Key::Count) return skip(len);
      const int rxvt = f == '$' ? kShift : f == '^' ? kCtrl : f == '@' ? kCtrl | kShift : 0;
      return key(len, table_key(k, mods | rxvt));
    }
    default:
      return skip(len);
  }
}

}  // namespace pc
