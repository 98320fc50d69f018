// TCVN3 (TCVN 5712:1993, VN3) letters and the "..."_vn literal that turns UTF-8 source text
// into TCVN3 bytes at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tcvn3 {

struct Letter {
  uint8_t code;
  char32_t unicode;
};

// The 74 Vietnamese letters of the code page. ASCII 0x00-0x7F is itself; every other byte
// holds no letter.
inline constexpr std::array<Letter, 74> kLetters{{
    {0xA1, U'Ă'}, {0xA2, U'Â'}, {0xA3, U'Ê'}, {0xA4, U'Ô'}, {0xA5, U'Ơ'},
    {0xA6, U'Ư'}, {0xA7, U'Đ'}, {0xA8, U'ă'}, {0xA9, U'â'}, {0xAA, U'ê'},
    {0xAB, U'ô'}, {0xAC, U'ơ'}, {0xAD, U'ư'}, {0xAE, U'đ'},                //
    {0xB5, U'à'}, {0xB6, U'ả'}, {0xB7, U'ã'}, {0xB8, U'á'}, {0xB9, U'ạ'},  //
    {0xBB, U'ằ'}, {0xBC, U'ẳ'}, {0xBD, U'ẵ'}, {0xBE, U'ắ'},                //
    {0xC6, U'ặ'}, {0xC7, U'ầ'}, {0xC8, U'ẩ'}, {0xC9, U'ẫ'}, {0xCA, U'ấ'},
    {0xCB, U'ậ'}, {0xCC, U'è'},                                            //
    {0xCE, U'ẻ'}, {0xCF, U'ẽ'}, {0xD0, U'é'}, {0xD1, U'ẹ'},                //
    {0xD2, U'ề'}, {0xD3, U'ể'}, {0xD4, U'ễ'}, {0xD5, U'ế'}, {0xD6, U'ệ'},  //
    {0xD7, U'ì'}, {0xD8, U'ỉ'},                                            //
    {0xDC, U'ĩ'}, {0xDD, U'í'}, {0xDE, U'ị'}, {0xDF, U'ò'},                //
    {0xE1, U'ỏ'}, {0xE2, U'õ'}, {0xE3, U'ó'}, {0xE4, U'ọ'},                //
    {0xE5, U'ồ'}, {0xE6, U'ổ'}, {0xE7, U'ỗ'}, {0xE8, U'ố'}, {0xE9, U'ộ'},  //
    {0xEA, U'ờ'}, {0xEB, U'ở'}, {0xEC, U'ỡ'}, {0xED, U'ớ'}, {0xEE, U'ợ'},  //
    {0xEF, U'ù'},                                                          //
    {0xF1, U'ủ'}, {0xF2, U'ũ'}, {0xF3, U'ú'}, {0xF4, U'ụ'},                //
    {0xF5, U'ừ'}, {0xF6, U'ử'}, {0xF7, U'ữ'}, {0xF8, U'ứ'}, {0xF9, U'ự'},  //
    {0xFA, U'ỳ'}, {0xFB, U'ỷ'}, {0xFC, U'ỹ'}, {0xFD, U'ý'}, {0xFE, U'ỵ'},
}};

inline constexpr char32_t kNoLetter = U'\uFFFD';

// The byte of a character, or -1 when TCVN3 has none.
constexpr int from_unicode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (const Letter& l : kLetters)
    if (l.unicode == c) return l.code;
  return -1;
}

namespace detail {
constexpr std::array<char32_t, 256> make_unicode_table() {
  std::array<char32_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = b < 0x80 ? static_cast<char32_t>(b) : kNoLetter;
  for (const Letter& l : kLetters) t[l.code] = l.unicode;
  return t;
}
inline constexpr std::array<char32_t, 256> kUnicodeOf = make_unicode_table();
}  // namespace detail

// The character of a byte: ASCII as is, a letter code its letter, any other byte U+FFFD.
constexpr char32_t to_unicode(uint8_t b) {
  return detail::kUnicodeOf[b];
}

namespace detail {

// Never defined: reaching one of these while converting a literal stops the compilation,
// and the compiler names the function in its message.
void character_not_in_tcvn3();
void malformed_utf8_in_literal();

template <std::size_t N>
struct Utf8Literal {
  char bytes[N]{};
  constexpr Utf8Literal(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
  }
};

// Decodes the code point starting at s[i] (n bytes in all) and moves i past it.
constexpr char32_t decode(const char* s, std::size_t n, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  std::size_t extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    malformed_utf8_in_literal();
  }
  for (std::size_t k = 1; k <= extra; ++k) {
    if (i + k >= n || (byte(i + k) & 0xC0) != 0x80) malformed_utf8_in_literal();
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

// Bytes of the converted text, terminator included.
template <std::size_t N>
consteval std::size_t converted_size(const Utf8Literal<N>& s) {
  std::size_t count = 1;
  for (std::size_t i = 0; i < N - 1; ++count) decode(s.bytes, N - 1, i);
  return count;
}

template <std::size_t M, std::size_t N>
consteval std::array<char, M> convert(const Utf8Literal<N>& s) {
  std::array<char, M> out{};
  std::size_t o = 0;
  for (std::size_t i = 0; i < N - 1;) {
    const int b = from_unicode(decode(s.bytes, N - 1, i));
    if (b < 0) character_not_in_tcvn3();
    out[o++] = static_cast<char>(b);
  }
  out[o] = '\0';
  return out;
}

template <Utf8Literal S>
struct Converted {
  static constexpr std::array<char, converted_size(S)> text = convert<converted_size(S)>(S);
};

}  // namespace detail
}  // namespace tcvn3

// Runtime look-ups for the hosts, over the same table.
inline int tcvn3_from_unicode(char32_t c) {
  return tcvn3::from_unicode(c);
}
inline char32_t tcvn3_to_unicode(uint8_t b) {
  return tcvn3::to_unicode(b);
}

// "Chương trình"_vn: the TCVN3 bytes of a UTF-8 literal, NUL-terminated, in static storage.
template <tcvn3::detail::Utf8Literal S>
consteval const char* operator""_vn() {
  return tcvn3::detail::Converted<S>::text.data();
}
