// Today's Telex against a table of words and names: each is typed the ways people type it,
// with keys worked out from the spelling (Unicode's decomposition), and must come out as
// spelt. The classic rules type the same keys for comparison. The search's folding is checked
// against the same decomposition.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "base/tcvn3_text.h"
#include "base/utf8.h"
#include "common/t_font.h"

namespace {

// The modern rules for one test; classic again after it.
struct Rules {
  explicit Rules(Telex r) { TELEX_RULES = r; }
  ~Rules() { TELEX_RULES = Telex::classic; }
  Rules(const Rules&) = delete;
  Rules& operator=(const Rules&) = delete;
};

// Types keys at the end of a field as the edit fields do, the cursor following.
std::string type(const std::string& keys) {
  char buf[128] = {};
  int16_t cursor = 0;
  for (char k : keys) {
    const std::size_t len = std::strlen(buf);
    std::memmove(buf + cursor + 1, buf + cursor, len - static_cast<std::size_t>(cursor) + 1);
    buf[cursor] = k;
    if (vd_replacefont(buf, cursor) == 0) ++cursor;
  }
  return buf;
}

// Keys for one letter: its plain letter and the key of its mark; the tone apart.
struct LetterKeys {
  std::string keys;
  char tone = 0;
  bool vowel = false;
};

LetterKeys keys_of(char32_t c, bool capital_dd_as_Dd) {
  if (c == U'đ') return {"dd"};
  if (c == U'Đ') return {capital_dd_as_Dd ? "Dd" : "DD"};
  std::string one;
  text::append_utf8(one, c);
  char* raw =
      reinterpret_cast<char*>(utf8proc_NFD(reinterpret_cast<const utf8proc_uint8_t*>(one.c_str())));
  const std::string nfd = raw;
  std::free(raw);
  LetterKeys k;
  std::size_t i = 0;
  const char32_t base = text::next_utf8(nfd, i);
  EXPECT_LT(base, 0x80u) << "letter U+" << std::hex << unsigned(c);
  k.keys = char(base);
  k.vowel = std::strchr("aeiouyAEIOUY", char(base)) != nullptr;
  while (i < nfd.size()) {
    switch (text::next_utf8(nfd, i)) {
      case 0x0302:
        k.keys += char(base);
        break;      // circumflex: the letter again
      case 0x0306:  // breve
      case 0x031B:
        k.keys += base < 'a' ? 'W' : 'w';
        break;  // horn
      case 0x0300:
        k.tone = 'f';
        break;
      case 0x0301:
        k.tone = 's';
        break;
      case 0x0309:
        k.tone = 'r';
        break;
      case 0x0303:
        k.tone = 'x';
        break;
      case 0x0323:
        k.tone = 'j';
        break;
      default:
        ADD_FAILURE() << "mark in U+" << std::hex << unsigned(c);
    }
  }
  return k;
}

enum class Way { tone_last, tone_after_first_vowel, Dd };
const char* const kWayNames[] = {"tone last", "tone after the first vowel", "Dd"};

// The keys of a text, word by word: each letter with its marks, and the word's tone key at
// its end or right after the keys of its first small vowel.
std::string keys_for(const std::string& utf8, Way way) {
  std::string out;
  std::vector<LetterKeys> word;
  const auto end_word = [&] {
    char tone = 0;
    for (const LetterKeys& k : word)
      if (k.tone) tone = k.tone;
    bool placed = tone == 0;
    for (const LetterKeys& k : word) {
      out += k.keys;
      // A capital takes no tone in TCVN3, so the key waits for a small vowel (Yến: Yseen).
      if (!placed && k.vowel && k.keys[0] >= 'a' && way == Way::tone_after_first_vowel) {
        out += tone;
        placed = true;
      }
    }
    if (!placed) out += tone;
    word.clear();
  };
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t c = text::next_utf8(utf8, i);
    if (c == U' ') {
      end_word();
      out += ' ';
    } else {
      word.push_back(keys_of(c, way == Way::Dd));
    }
  }
  end_word();
  return out;
}

struct Word {
  std::string utf8;
  std::string tcvn3;
};

std::vector<Word> table() {
  std::ifstream in(TELEX_WORDS);
  std::vector<Word> words;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    words.push_back({line, tcvn3::from_utf8(line)});
  }
  return words;
}

TEST(TelexWords, TableIsTcvn3AndLargeEnough) {
  const std::vector<Word> words = table();
  std::size_t count = 0;
  for (const Word& w : words) {
    EXPECT_EQ(tcvn3::to_utf8(w.tcvn3, font_unicode), w.utf8) << "not in TCVN3: " << w.utf8;
    for (char c : w.utf8) count += c == ' ';
    ++count;
  }
  EXPECT_GE(count, 200u);
}

// Every typing of every word in today's rules; the classic results are counted and, with
// KELPC_TELEX_TABLE naming a file, written there as a table.
TEST(TelexWords, ModernTypesEveryWordEveryWay) {
  const std::vector<Word> words = table();
  ASSERT_FALSE(words.empty());
  std::FILE* out = nullptr;
  if (const char* path = std::getenv("KELPC_TELEX_TABLE")) out = std::fopen(path, "w");
  if (out) std::fprintf(out, "spelling\tway\tkeys\tclassic\tmodern\n");
  int typings = 0, classic_right = 0;
  for (const Word& w : words) {
    for (Way way : {Way::tone_last, Way::tone_after_first_vowel, Way::Dd}) {
      const std::string keys = keys_for(w.utf8, way);
      if (way == Way::Dd && keys == keys_for(w.utf8, Way::tone_last)) continue;
      std::string modern;
      {
        const Rules rules(Telex::modern);
        modern = type(keys);
      }
      const std::string classic = type(keys);
      ++typings;
      classic_right += classic == w.tcvn3;
      EXPECT_EQ(tcvn3::to_utf8(modern, font_unicode), w.utf8)
          << kWayNames[int(way)] << ": " << keys;
      if (out)
        std::fprintf(out, "%s\t%s\t%s\t%s\t%s\n", w.utf8.c_str(), kWayNames[int(way)], keys.c_str(),
                     tcvn3::to_utf8(classic, font_unicode).c_str(),
                     tcvn3::to_utf8(modern, font_unicode).c_str());
    }
  }
  if (out) std::fclose(out);
  std::printf("%zu lines, %d typings; classic rules spell %d of them right\n", words.size(),
              typings, classic_right);
}

// The search's folding against Unicode's decomposition: every letter gives its plain
// small ASCII letter (đ and Đ give d).
TEST(VNbase, EveryLetterGivesItsPlainLetter) {
  for (const tcvn3::Letter& l : tcvn3::kLetters) {
    const char plain = keys_of(l.unicode, false).keys[0];
    EXPECT_EQ(VNbase(char(l.code)), char(plain | 0x20)) << "byte " << int(l.code);
  }
  EXPECT_EQ(VNbase('A'), 'a');
  EXPECT_EQ(VNbase(' '), ' ');
  EXPECT_EQ(VNbase('7'), '7');
}

struct Typing {
  const char* keys;
  const char* expected;  // UTF-8
};

TEST(TelexModern, Keys) {
  const Typing cases[] = {
      {"Nooij", "Nội"},  // classic: Nôị
      {"Nojoi", "Nội"},
      {"Ddaoj", "Đạo"},
      {"DDiaj", "Địa"},
      {"Dduwowngf", "Đường"},
      {"dd DD Dd dD", "đ Đ Đ đ"},
      {"Aa AA aA Ee Oo", "Â Â â Ê Ô"},
      {"Aw OW Uw uw", "Ă Ơ Ư ư"},
      {"tw w", "tư ư"},  // w alone
      {"aaa", "aa"},
      {"hoass", "hoas"},  // the same tone key again takes the tone off and is typed
      {"hoasss", "hoass"},
      {"hoasf", "hòa"},  // another replaces it
      {"hoasz", "hoa"},
      {"hoaz", "hoaz"},  // z types itself where there is no tone
      {"Anhs", "Anhs"},  // a capital takes no tone
      {"Uyr", "Uyr"},    // nor here, where the tone goes on the U
      {"Uyeenf", "Uyền"},
      {"class", "class"},  // no Vietnamese syllable: the keys are letters
      {"bls", "bls"},
      {"s", "s"},
      {"cuwu huwu", "cưu hưu"},  // u after ư is a letter
      {"quys gias gif", "quý giá gì"},
      {"hoaf", "hòa"},
      {"hoafn", "hoàn"},  // the tone moves as letters follow
      {"thuowr", "thuở"},
      {"NOOIJ", "NÔIJ"},  // capital tone keys are letters
      {"a1s", "a1s"},
  };
  const Rules rules(Telex::modern);
  for (const Typing& c : cases)
    EXPECT_EQ(tcvn3::to_utf8(type(c.keys), font_unicode), c.expected) << c.keys;
}

// Keys typed inside a word see the whole word.
TEST(TelexModern, KeyInsideAWord) {
  struct Step {
    const char* before;  // UTF-8, with the key at pos
    int16_t pos;
    int16_t result;
    const char* after;
  };
  const Step cases[] = {
      {"hoaf", 3, 1, "hòa"},
      {"hosan", 2, 1, "hoán"},  // placed by the letters after the key too
      {"hòan", 2, 0, "hoàn"},   // a letter typed before the tone's place moves it
      {"to jan", 2, 0, "to jan"},
  };
  const Rules rules(Telex::modern);
  for (const Step& c : cases) {
    char buf[32];
    std::strcpy(buf, tcvn3::from_utf8(c.before).c_str());
    EXPECT_EQ(vd_replacefont(buf, c.pos), c.result) << c.before;
    EXPECT_EQ(tcvn3::to_utf8(buf, font_unicode), c.after) << c.before;
  }
}

}  // namespace
