/*
 * Hands the work to JavaScript through EM_JS functions, which read C++ strings and arrays from the
 * module's heap by address and write their results back there.
 */
#include <emscripten.h>

#include <cstdlib>
#include <memory>

#include "base/unicode.h"

// clang-format off
EM_JS(char*, browser_nfc, (const char* s), {
  const t = UTF8ToString(s).normalize("NFC");
  const n = lengthBytesUTF8(t) + 1;
  const p = _malloc(n);
  stringToUTF8(t, p, n);
  return p;
});
// Some letters lower to more than one code point: U+0130 gives i and a combining dot, so the count
// is 2 and c itself is returned.
EM_JS(int, browser_to_lower, (int c), {
  const l = String.fromCodePoint(c).toLowerCase();
  return [...l].length == 1 ? l.codePointAt(0) : c;
});
// ranks[i] for the text at texts[i], all n of them sorted at once.
EM_JS(void, browser_vietnamese_ranks, (const char* const* texts, int n, int* ranks), {
  const c = new Intl.Collator("vi");
  const s = [];
  for (let i = 0; i < n; ++i) s.push(UTF8ToString(HEAPU32[(texts >> 2) + i]));
  const order = s.map((_, i) => i).sort((a, b) => c.compare(s[a], s[b]));
  let r = 0;
  for (let k = 0; k < n; ++k) {
    if (k > 0 && c.compare(s[order[k - 1]], s[order[k]]) < 0) ++r;
    // Shifting by 2 turns the byte address into an index of 32-bit elements.
    HEAP32[(ranks >> 2) + order[k]] = r;
  }
});
// clang-format on

namespace text {

std::string nfc(std::string_view utf8) {
  const std::string s(utf8);
  // The JavaScript side allocates the result with _malloc, so it is owned here and freed after the
  // copy.
  const std::unique_ptr<char, decltype(&std::free)> out(browser_nfc(s.c_str()), &std::free);
  return out.get();
}

char32_t to_lower(char32_t c) {
  return static_cast<char32_t>(browser_to_lower(static_cast<int>(c)));
}

std::vector<int32_t> vietnamese_ranks(const std::vector<std::string>& texts) {
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  std::vector<int32_t> rank(texts.size());
  browser_vietnamese_ranks(pointers.data(), int(texts.size()), reinterpret_cast<int*>(rank.data()));
  return rank;
}

}  // namespace text
