#include "platform/hosts/terminal/term_keys.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"

namespace pc {
void PrintTo(const PcKey& k, std::ostream* os) {
  *os << "{" << int(k.ascii) << "," << int(k.scan) << "}";
}
}  // namespace pc

namespace {

using pc::KeyDecoder;
using pc::PcKey;
using Keys = std::vector<PcKey>;

constexpr PcKey X(uint8_t scan) {
  return {0, scan};
}

struct KeyCase {
  const char* what;
  std::string input;
  Keys keys;
};

std::ostream& operator<<(std::ostream& os, const KeyCase& c) {
  return os << c.what;
}

// Whole input at once, then the escape delay running out.
Keys decode_whole(const std::string& s) {
  KeyDecoder d;
  Keys out;
  d.feed(s, out);
  d.flush(out);
  return out;
}

// One byte per read, as a slow line delivers it.
Keys decode_bytewise(const std::string& s) {
  KeyDecoder d;
  Keys out;
  for (char c : s) d.feed(std::string_view(&c, 1), out);
  d.flush(out);
  return out;
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, DecodesToPcKeyBytes) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(decode_whole(c.input), c.keys);
  EXPECT_EQ(decode_bytewise(c.input), c.keys);
}

const KeyCase kKeyCases[] = {
    {"up CSI", "\x1b[A", {X(72)}},
    {"down CSI", "\x1b[B", {X(80)}},
    {"right CSI", "\x1b[C", {X(77)}},
    {"left CSI", "\x1b[D", {X(75)}},
    {"up SS3", "\x1bOA", {X(72)}},
    {"down SS3", "\x1bOB", {X(80)}},
    {"right SS3", "\x1bOC", {X(77)}},
    {"left SS3", "\x1bOD", {X(75)}},
    {"home xterm", "\x1b[H", {X(71)}},
    {"home SS3", "\x1bOH", {X(71)}},
    {"home linux", "\x1b[1~", {X(71)}},
    {"home rxvt", "\x1b[7~", {X(71)}},
    {"end xterm", "\x1b[F", {X(79)}},
    {"end SS3", "\x1bOF", {X(79)}},
    {"end linux", "\x1b[4~", {X(79)}},
    {"end rxvt", "\x1b[8~", {X(79)}},
    {"insert", "\x1b[2~", {X(82)}},
    {"delete", "\x1b[3~", {X(83)}},
    {"page up", "\x1b[5~", {X(73)}},
    {"page down", "\x1b[6~", {X(81)}},
    {"F1 xterm", "\x1bOP", {X(59)}},
    {"F4 xterm", "\x1bOS", {X(62)}},
    {"F1 rxvt", "\x1b[11~", {X(59)}},
    {"F4 rxvt", "\x1b[14~", {X(62)}},
    {"F1 linux", "\x1b[[A", {X(59)}},
    {"F5 linux", "\x1b[[E", {X(63)}},
    {"F5", "\x1b[15~", {X(63)}},
    {"F6", "\x1b[17~", {X(64)}},
    {"F9", "\x1b[20~", {X(67)}},
    {"F10", "\x1b[21~", {X(68)}},
    {"F12", "\x1b[24~", {X(134)}},
    {"shift tab CSI Z", "\x1b[Z", {X(15)}},
    {"shift tab ESC TAB", "\x1b\t", {X(15)}},
    // Modifiers give what a PC gives: Shift nothing new, Ctrl and Alt their codes.
    {"shift up", "\x1b[1;2A", {X(72)}},
    {"ctrl left", "\x1b[1;5D", {X(115)}},
    {"ctrl right rxvt", "\x1bOc", {X(116)}},
    {"alt right", "\x1b[1;3C", {X(157)}},
    {"ctrl page up", "\x1b[5;5~", {X(132)}},
    {"ctrl home rxvt", "\x1b[7^", {X(119)}},
    {"shift F1", "\x1b[1;2P", {X(84)}},
    {"ctrl F5", "\x1b[15;5~", {X(98)}},
    {"alt F10", "\x1b[21;3~", {X(113)}},
    // Terminals that report every modifier: CSI c ; m u, and xterm's
    // modifyOtherKeys CSI 27 ; m ; c ~.
    {"ctrl enter CSI u", "\x1b[13;5u", {{10, 28}}},
    {"ctrl tab modifyOtherKeys", "\x1b[27;5;9~", {X(148)}},
    {"alt escape CSI u", "\x1b[27;3u", {X(1)}},
    {"ctrl shift a CSI u", "\x1b[97;6u", {{1, 30}}},
    {"shifted symbol modifyOtherKeys", "\x1b[27;2;33~", {{'!', 2}}},
    {"alt symbol CSI u", "\x1b[91;3u", {X(26)}},
    {"ctrl 1 gives nothing", "\x1b[49;5u", {}},
    {"sub-parameters are not ours", "\x1b[97:65;2u", {}},
    // Plain and control bytes.
    {"letters", "aZ", {{'a', 30}, {'Z', 44}}},
    {"enter", "\r", {{13, 28}}},
    {"backspace DEL", "\x7f", {{8, 14}}},
    {"backspace BS", "\x08", {{8, 14}}},
    {"tab", "\t", {{9, 15}}},
    {"ctrl Z", "\x1a", {{26, 44}}},
    {"ctrl C stays a byte", "\x03", {{3, 46}}},
    {"ctrl space", std::string(1, '\0'), {X(3)}},
    // Escape by itself, and Alt as ESC before a key.
    {"escape", "\x1b", {{27, 1}}},
    {"escape twice", "\x1b\x1b", {{27, 1}, {27, 1}}},
    {"alt enter", "\x1b\r", {X(28)}},
    {"alt x", "\x1bx", {X(45)}},
    {"alt 1",
     "\x1b"
     "1",
     {X(120)}},
    {"alt [ alone", "\x1b[", {X(26)}},
    {"alt O alone", "\x1bO", {X(24)}},
    // Vietnamese letters typed as UTF-8 become TCVN3 bytes.
    {"u horn", "ư", {{0xAD, 0}}},
    {"capital D stroke", "Đ", {{0xA7, 0}}},
    {"e circumflex dot", "ệ", {{0xD6, 0}}},
    {"word", "Việt", {{'V', 47}, {'i', 23}, {0xD6, 0}, {'t', 20}}},
    {"no TCVN3 byte", "€→x", {{'x', 45}}},
    {"broken UTF-8", "\xc3(\xff", {{'(', 10}}},
    // Reports and keys nobody maps are dropped whole, not typed.
    {"device attributes", "\x1b[?1;2c", {}},
    {"paste bracket", "\x1b[200~q\x1b[201~", {{'q', 16}}},
    {"unknown tilde key", "\x1b[99~", {}},
    {"keypad digit", "\x1bOp", {{'0', 11}}},
    {"keypad enter", "\x1bOM", {{13, 28}}},
    {"keys in a row", "\x1b[A\x1bOBx\x1b[6~", {X(72), X(80), {'x', 45}, X(81)}},
};

INSTANTIATE_TEST_SUITE_P(Terminals, KeyTable, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return case_name(info.param.what); });

TEST(KeyDecoder, HoldsAnUnfinishedSequenceUntilTheDelay) {
  KeyDecoder d;
  Keys out;
  d.feed("\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(d.holding());
  d.feed("[1;5", out);
  EXPECT_TRUE(out.empty());
  d.feed("A", out);  // the rest arrived within the delay
  EXPECT_EQ(out, Keys{X(141)});
  EXPECT_FALSE(d.holding()) << "a finished sequence needs no delay";

  out.clear();
  d.feed("\xc6", out);  // the first half of U+01B0
  EXPECT_TRUE(d.holding());
  d.feed("\xb0", out);
  EXPECT_EQ(out, (Keys{{0xAD, 0}}));

  // The delay ran out in the middle of a sequence: it is dropped, and the
  // bytes after it are keys again.
  out.clear();
  d.feed("\x1b[12", out);
  d.flush(out);
  EXPECT_TRUE(out.empty());
  d.feed("a", out);
  EXPECT_EQ(out, (Keys{{'a', 30}}));

  // Escape, then a letter after the delay: two keys, not Alt.
  out.clear();
  d.feed("\x1b", out);
  d.flush(out);
  d.feed("x", out);
  EXPECT_EQ(out, (Keys{{27, 1}, {'x', 45}}));
}

TEST(KeyDecoder, SequencesOfTheTerminalDescriptionWin) {
  // A console whose F1 and F2 send ESC [ M and ESC [ N.
  KeyDecoder d;
  d.add_sequence("\x1b[M", X(59));
  d.add_sequence("\x1b[N", X(60));
  d.add_sequence("\x1b!k", X(61));
  Keys out;
  d.feed("\x1b[M\x1b[N\x1b[A", out);
  EXPECT_EQ(out, (Keys{X(59), X(60), X(72)}));

  // A prefix of a described sequence waits for the rest.
  out.clear();
  d.feed("\x1b!", out);
  EXPECT_TRUE(out.empty());
  d.feed("k", out);
  EXPECT_EQ(out, Keys{X(61)});
}

}  // namespace
