#include "common/t_font.h"

#include <array>
#include <cstddef>
#include <cstring>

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

int16_t vd_replacefont(char* str, int16_t pos) {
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
