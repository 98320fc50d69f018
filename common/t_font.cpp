#include "common/t_font.h"

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "base/tcvn3.h"

namespace {

constexpr std::size_t text_length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

constexpr int find_byte(const char* s, std::size_t n, char c) {
  for (std::size_t i = 0; i < n; ++i)
    if (s[i] == c) return static_cast<int>(i);
  return -1;
}

// Alphabetical order: a character's order value is its index here.
constexpr const char* kOrder =
    " !\"#$%&'()*+,-./0123456789:;<=>?@"
    "AÂĂBCDĐEÊFGHIJKLMNOÔƠPQRSTUƯVWXYZ"
    "[\\]^_`"
    "aàáảãạâầấẩẫậăằắẳẵặ"
    "bcdđ"
    "eèéẻẽẹêềếểễệ"
    "fgh"
    "iìíỉĩị"
    "jklmn"
    "oòóỏõọôồốổỗộơờớởỡợ"
    "pqrst"
    "uùúủũụưừứửữự"
    "vwx"
    "yỳýỷỹỵ"
    "z{|}~"_vn;
constexpr std::size_t kOrderLength = 169;

// Every printable ASCII character and every letter exactly once.
constexpr bool order_is_complete() {
  if (text_length(kOrder) != kOrderLength) return false;
  std::array<int, 256> seen{};
  for (std::size_t i = 0; i < kOrderLength; ++i) ++seen[static_cast<uint8_t>(kOrder[i])];
  for (int c = 0x20; c < 0x7F; ++c)
    if (seen[c] != 1) return false;
  for (const tcvn3::Letter& l : tcvn3::kLetters)
    if (seen[l.code] != 1) return false;
  return true;
}
static_assert(order_is_complete());

constexpr std::array<int16_t, 256> make_order_values() {
  std::array<int16_t, 256> v{};
  for (std::size_t i = 0; i < kOrderLength; ++i)
    v[static_cast<uint8_t>(kOrder[i])] = static_cast<int16_t>(i);
  return v;
}
constexpr std::array<int16_t, 256> kOrderValue = make_order_values();

// In the order a letter follows its plain ASCII letter: that letter, made small, is its base.
constexpr std::array<char, 256> make_bases() {
  std::array<char, 256> b{};
  for (int c = 0; c < 256; ++c) b[static_cast<std::size_t>(c)] = static_cast<char>(c);
  char plain = ' ';
  for (std::size_t i = 0; i < kOrderLength; ++i) {
    const auto c = static_cast<uint8_t>(kOrder[i]);
    if (c < 0x80) plain = kOrder[i];
    b[c] = plain >= 'A' && plain <= 'Z' ? static_cast<char>(plain - 'A' + 'a') : plain;
  }
  return b;
}
constexpr std::array<char, 256> kBase = make_bases();

// Capital and small letters that compare equal.
constexpr const char* kSameLetter = "ĐđÂâÊêÔô"_vn;

bool same_letter(char x, char y) {
  for (std::size_t i = 0; i < 8; i += 2) {
    if ((x == kSameLetter[i] && y == kSameLetter[i + 1]) ||
        (y == kSameLetter[i] && x == kSameLetter[i + 1]))
      return true;
  }
  return false;
}

// Plain letters at 0-9, their modified forms at 10-19.
constexpr const char* kPairs = "aAdDeEoOuUâÂđĐêÊôÔưƯ"_vn;
static_assert(text_length(kPairs) == 20);

// What w does to the letter before it.
constexpr const char* kBreveFrom = "Aaou"_vn;
constexpr const char* kBreveTo = "Ăăơư"_vn;

// Rows: no tone, then the tones of the keys f s r x j; columns a ă â e ê o ô ơ u ư i y.
constexpr std::size_t kToneColumns = 12;
constexpr const char* kTones =
    "aăâeêoôơuưiy"
    "àằầèềòồờùừìỳ"
    "áắấéếóốớúứíý"
    "ảẳẩẻểỏổởủửỉỷ"
    "ãẵẫẽễõỗỡũữĩỹ"
    "ạặậẹệọộợụựịỵ"_vn;
constexpr const char* kToneKeys = "zfsrxj";
static_assert(text_length(kTones) == 6 * kToneColumns);

}  // namespace

int16_t VNord(char c) {
  return kOrderValue[static_cast<uint8_t>(c)];
}

int16_t VNstrcmp(const char* a, const char* b) {
  for (std::size_t i = 0;; ++i) {
    const char x = a[i];
    const char y = b[i];
    if (x == '\0' && y == '\0') return 0;
    if (x == '\0') return -1;
    if (y == '\0') return 1;
    if (x == y || same_letter(x, y)) continue;
    const int16_t ox = VNord(x);
    const int16_t oy = VNord(y);
    if (ox < oy) return -1;
    if (ox > oy) return 1;
  }
}

namespace {

int16_t classic_compose(char* str, int16_t pos) {
  const std::size_t len = std::strlen(str);
  if (pos <= 0 || static_cast<std::size_t>(pos) >= len) return 0;
  const std::size_t p = static_cast<std::size_t>(pos);
  const char ch = str[p];
  const char prev = str[p - 1];
  // Drops the character at p; the rest, terminator included, moves one place left.
  const auto remove_typed = [&] { std::memmove(str + p, str + p + 1, len - p); };

  const int plain = find_byte(kPairs, 10, ch);
  if (prev == ch) {
    if (plain < 0) return 0;
    str[p - 1] = kPairs[10 + plain];
    remove_typed();
    return 1;
  }

  if (ch == 'w' || ch == 'W') {
    const int k = find_byte(kBreveFrom, 4, prev);
    if (k >= 0) {
      str[p - 1] = kBreveTo[k];
      remove_typed();
      return 1;
    }
    str[p] = ch == 'w' ? "ư"_vn[0] : "Ư"_vn[0];
    return 0;
  }

  if (plain >= 0 && prev == kPairs[10 + plain]) {
    str[p - 1] = ch;
    return 0;
  }

  std::size_t vowel = p;
  int column = -1;
  while (vowel-- > 0) {
    if (str[vowel] == ' ') return 0;
    const int k = find_byte(kTones, 6 * kToneColumns, str[vowel]);
    if (k >= 0) {
      column = k % static_cast<int>(kToneColumns);
      break;
    }
  }
  if (column < 0) return 0;

  const int row = find_byte(kToneKeys, 6, ch);
  if (row < 0) return 0;
  str[vowel] = kTones[row * kToneColumns + column];
  remove_typed();
  return 1;
}

// ---- Today's Telex ----

constexpr const char* kCapitals = "ĂÂÊÔƠƯĐ"_vn;
constexpr const char* kSmalls = "ăâêôơưđ"_vn;
constexpr const char* kMarked = "ăâêôơư"_vn;  // vowels with a mark of their own
constexpr const char* kSingleInitials = "bcdđghklmnpqrstvx"_vn;

bool is_capital(char c) {
  return (c >= 'A' && c <= 'Z') || find_byte(kCapitals, 7, c) >= 0;
}
char small_of(char c) {
  if (c >= 'A' && c <= 'Z') return char(c - 'A' + 'a');
  const int k = find_byte(kCapitals, 7, c);
  return k >= 0 ? kSmalls[k] : c;
}
char capital_of(char c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  const int k = find_byte(kSmalls, 7, c);
  return k >= 0 ? kCapitals[k] : c;
}
bool is_letter(char c) {
  const auto b = static_cast<uint8_t>(c);
  if (b < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return tcvn3::to_unicode(b) != tcvn3::kNoLetter;
}
bool is_vowel(char small) {
  return find_byte(kTones, kToneColumns, small) >= 0;
}

// A letter without its tone, and the tone's row in kTones (0 for none).
struct Toned {
  char base;
  int tone;
};
Toned split(char c) {
  const int k = find_byte(kTones, 6 * kToneColumns, c);
  if (k < 0) return {c, 0};
  return {kTones[k % static_cast<int>(kToneColumns)], k / static_cast<int>(kToneColumns)};
}
// A small vowel with a tone; a letter that takes none (a capital) only without one, else 0.
char with_tone(char base, int tone) {
  const int column = find_byte(kTones, kToneColumns, base);
  if (column < 0) return tone == 0 ? base : '\0';
  return kTones[static_cast<std::size_t>(tone) * kToneColumns + static_cast<std::size_t>(column)];
}

// The index of the vowel that carries the tone of w (small letters, no tones), or -1 when
// w is not a syllable: initial consonants, one to three vowels, a final consonant or none.
int tone_place(std::string_view w) {
  std::size_t i = 0;
  const bool glide = w.size() > 2 && is_vowel(w[2]);
  if (glide && (w.substr(0, 2) == "qu" || w.substr(0, 2) == "gi")) {
    i = 2;  // the u of qu and the i of gi before a vowel belong to the consonant
  } else {
    for (std::string_view c : {"ngh", "ng", "nh", "ch", "gh", "kh", "ph", "th", "tr"}) {
      if (w.substr(0, c.size()) == c) {
        i = c.size();
        break;
      }
    }
    if (i == 0 && !w.empty() && !is_vowel(w[0])) {
      if (find_byte(kSingleInitials, text_length(kSingleInitials), w[0]) < 0) return -1;
      i = 1;
    }
  }
  const std::size_t first = i;
  while (i < w.size() && is_vowel(w[i])) ++i;
  const std::size_t count = i - first;
  if (count == 0 || count > 3) return -1;
  const std::string_view final = w.substr(i);
  bool known = false;
  for (std::string_view f : {"", "c", "ch", "m", "n", "ng", "nh", "p", "t"}) known |= final == f;
  if (!known) return -1;
  int marked = -1;
  for (std::size_t k = first; k < i; ++k)
    if (find_byte(kMarked, 6, w[k]) >= 0) marked = static_cast<int>(k);
  if (marked >= 0) return marked;  // ơ of ươ, ê of iê and uyê, ô of uô
  if (!final.empty() || count == 1) return static_cast<int>(i - 1);
  // Open syllables: the first of two (hòa, thủy, mía, của), the middle of three (ngoài).
  return static_cast<int>(count == 2 ? first : first + 1);
}

// The tone of a word, or -1 when more than one letter carries one.
int tone_of(const std::string& w) {
  int tone = 0;
  for (char c : w) {
    const int t = split(c).tone;
    if (t == 0) continue;
    if (tone != 0) return -1;
    tone = t;
  }
  return tone;
}

// Gives the word the tone (0 for none) on the vowel the rules choose. False, with w as it
// was, when w is no syllable or that vowel is a capital, which takes no tone in TCVN3.
bool set_tone(std::string& w, int tone) {
  std::string plain;
  for (char c : w) plain += small_of(split(c).base);
  const int at = tone_place(plain);
  if (at < 0) return false;
  const char toned = with_tone(split(w[static_cast<std::size_t>(at)]).base, tone);
  if (toned == '\0') return false;
  for (char& c : w) c = split(c).base;
  w[static_cast<std::size_t>(at)] = toned;
  return true;
}

// Moves the word's tone to where the rules put it now, when it can go there.
void place_tone(std::string& w) {
  const int tone = tone_of(w);
  if (tone <= 0) return;
  std::string moved = w;
  if (set_tone(moved, tone)) w = moved;
}

int16_t modern_compose(char* str, int16_t pos) {
  const std::size_t len = std::strlen(str);
  if (pos <= 0 || static_cast<std::size_t>(pos) >= len) return 0;
  const std::size_t p = static_cast<std::size_t>(pos);
  const char ch = str[p];
  if (!is_letter(ch)) return 0;
  std::size_t start = p;
  while (start > 0 && is_letter(str[start - 1])) --start;
  std::size_t end = p + 1;
  while (is_letter(str[end])) ++end;

  const std::string word(str + start, str + end);
  const std::size_t k = p - start;  // the key in word
  std::string rest = word;          // the word without the key
  rest.erase(k, 1);
  const int tone = tone_of(rest);
  if (tone < 0) return classic_compose(str, pos);

  // Writes w, the word with or without the key, over the word.
  const auto put = [&](const std::string& w) -> int16_t {
    std::memcpy(str + start, w.data(), w.size());
    if (w.size() == word.size()) return 0;
    std::memmove(str + start + w.size(), str + end, len - end + 1);
    return 1;
  };
  const Toned before = split(k > 0 ? word[k - 1] : '\0');
  const char prev = small_of(before.base);
  // The letter before the key turned into `small`, in its own case and with its tone.
  const auto change_prev = [&](std::string w, char small) {
    w[k - 1] = is_capital(before.base) ? capital_of(small) : with_tone(small, before.tone);
    place_tone(w);
    return put(w);
  };

  const char key = small_of(ch);
  const int plain = find_byte(kPairs, 10, key);
  if (k > 0 && plain >= 0) {
    const char doubled = kPairs[10 + plain];
    if (prev == key) return change_prev(rest, doubled);
    if (prev == doubled && key != 'u') return change_prev(word, key);  // ưu stays
  }
  if (key == 'w') {
    const int b = find_byte(kBreveFrom + 1, 3, prev);
    if (k > 0 && b >= 0) return change_prev(rest, kBreveTo[1 + b]);
    std::string w = word;
    w[k] = ch == 'w' ? "ư"_vn[0] : "Ư"_vn[0];
    place_tone(w);
    return put(w);
  }
  const auto untoned = [](std::string w) {
    for (char& c : w) c = split(c).base;
    return w;
  };
  const int row = find_byte(kToneKeys, 6, ch);
  if (row == 0) return tone == 0 ? 0 : put(untoned(rest));  // z
  if (row > 0 && row == tone) return put(untoned(word));    // the same key again is typed
  if (row > 0) {
    std::string w = rest;
    return set_tone(w, row) ? put(w) : 0;
  }
  std::string w = word;
  place_tone(w);
  return put(w);
}

}  // namespace

Telex TELEX_RULES = Telex::classic;

char VNbase(char c) {
  return kBase[static_cast<uint8_t>(c)];
}

int16_t vd_replacefont(char* str, int16_t pos) {
  return TELEX_RULES == Telex::modern ? modern_compose(str, pos) : classic_compose(str, pos);
}
