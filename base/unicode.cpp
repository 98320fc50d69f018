/*
 * Normalizes and lowercases through utf8proc, and ranks texts by sorting their indices with an ICU
 * collator, then numbering the sorted order.
 */
#include "base/unicode.h"

#include <unicode/ucol.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <numeric>

namespace text {

std::string nfc(std::string_view utf8) {
  const std::string s(utf8);
  // The copy in s supplies the terminating NUL this call reads up to. It returns null on failure,
  // and then the text comes back unnormalized.
  utf8proc_uint8_t* raw = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(s.c_str()));
  if (!raw) return s;
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(raw, &std::free);
  return reinterpret_cast<const char*>(raw);
}

char32_t to_lower(char32_t c) {
  return static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
}

std::vector<int32_t> vietnamese_ranks(const std::vector<std::string>& texts) {
  // Opened once, for the life of the program.
  static UCollator* const collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open("vi", &status);
    return U_SUCCESS(status) ? c : nullptr;
  }();
  const auto before = [&](uint32_t a, uint32_t b) {
    const std::string &x = texts[a], &y = texts[b];
    // Without a collator, texts rank by their UTF-8 bytes, which is code point order.
    if (!collator) return x < y;
    UErrorCode status = U_ZERO_ERROR;
    return ucol_strcollUTF8(collator, x.data(), int32_t(x.size()), y.data(), int32_t(y.size()),
                            &status) == UCOL_LESS;
  };
  std::vector<uint32_t> order(texts.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), before);
  std::vector<int32_t> rank(texts.size());
  int32_t next = 0;
  for (size_t k = 0; k < order.size(); ++k) {
    // The rank grows only where neighbours differ: {"b", "a", "b"} sorts to a, b, b and gives {1,
    // 0, 1}.
    if (k > 0 && before(order[k - 1], order[k])) ++next;
    rank[order[k]] = next;
  }
  return rank;
}

}  // namespace text
