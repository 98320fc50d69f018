/*
 * Checks the bx list functions through one handle, h, which the fixture owns and frees after each
 * test. Tests append texts and codes, move the handle to some node, call a function, then compare
 * the texts, scan numbers or codes read from the head on. Sorting gets the closest look: fixed
 * tables, neighbour checks on pseudo-random keys, and a node-by-node comparison with
 * lists::select_sort. Loops free the list between cases, because building appends to whatever h
 * already holds.
 */
#include "common/list_bexta.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "base/tcvn3.h"
#include "chain.h"
#include "common/list_algo.h"
#include "platform/conv.h"

namespace {

class BextaList : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT too. Some tests arrive with h already null, so freeLIST has to
  // accept an empty handle.
  void TearDown() override { bx::freeLIST(&h); }

  // Appends one node per text, codes in order; the handle ends on the first.
  void build_coded(const std::vector<std::pair<const char*, int16_t>>& nodes) {
    // Pushing from the tail keeps the given order and lets build() call this once per text on a
    // growing list.
    bx::tailLIST(&h);
    for (const auto& [text, code] : nodes) {
      // A failed ASSERT leaves only this helper, so the calling test goes on with a shorter list.
      ASSERT_EQ(bx::pushLIST(&h, text, 0), 1);
      // Relies on pushLIST leaving the handle on the node it has just added.
      h->code = code;
    }
    bx::headLIST(&h);
  }
  void build(std::initializer_list<const char*> texts) {
    for (const char* t : texts) build_coded({{t, 0}});
  }
  // Counts from the head wherever h stands, moving only a local copy. The walk has no end check,
  // so i must be below the list's length; at(0) on an empty list gives null.
  bx::LIST* at(int i) {
    bx::LIST* n = h;
    bx::headLIST(&n);
    while (i-- > 0) n = n->next;
    return n;
  }
  std::string scans() {
    std::string out;
    for (bx::LIST* n = at(0); n != nullptr; n = n->next) out += std::to_string(n->scan) + ' ';
    return out;
  }
  std::string codes() {
    std::string out;
    for (bx::LIST* n = at(0); n != nullptr; n = n->next) out += std::to_string(n->code) + ' ';
    return out;
  }

  bx::LIST* h = nullptr;
};

TEST_F(BextaList, NewNodeCutsTextAndClearsTheOthers) {
  const std::string longer(100, 'x');
  bx::LIST* n = bx::newLIST(longer.c_str(), 9);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(std::string(n->str), std::string(81, 'x'));
  EXPECT_STREQ(n->name, "");
  EXPECT_STREQ(n->U, "");
  EXPECT_EQ(n->key[0], 0);
  EXPECT_EQ(n->key[1], 0);
  EXPECT_EQ(n->code, 9);
  // Hands the node to the fixture, so TearDown frees it.
  h = n;
}

TEST_F(BextaList, DeleteMovesHandleToANeighbour) {
  struct Case {
    int at;
    const char* left;
    const char* handle;  // null: empty list
  };
  // The handle goes to the following node, or to the previous one when the last node is deleted.
  const Case cases[] = {
      {0, "B C", "B"},
      {1, "A C", "C"},
      {2, "A B", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    build({"A", "B", "C"});
    h = at(c.at);
    bx::deleteLIST(&h);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->str, c.handle);
    EXPECT_EQ(chain_texts(h), c.left);
    bx::freeLIST(&h);
  }
  build({"only"});
  bx::deleteLIST(&h);
  EXPECT_EQ(h, nullptr);
}

TEST_F(BextaList, DeleteClearsTheLinkNamingTheNode) {
  build({"menu"});
  bx::LIST* menu = h;
  bx::LIST* sub = nullptr;
  ASSERT_EQ(bx::pushLIST(&sub, "entry", 0), 1);
  // The two lists are joined by hand in both directions: deleting sub must follow renode back and
  // null menu->node, which would otherwise point at a freed node.
  menu->node = sub;
  sub->renode = menu;
  bx::deleteLIST(&sub);
  EXPECT_EQ(sub, nullptr);
  EXPECT_EQ(menu->node, nullptr);
}

TEST_F(BextaList, QueueOrdersByType) {
  struct Case {
    int16_t type;
    const char* order;
  };
  // Equal keys keep the earlier node first where the exchanges allow it.
  const Case cases[] = {
      {1, "Apple apple fig pear Zoo Ăn"_vn}, {-1, "Ăn Zoo pear fig apple Apple"_vn},
      {2, "fig Apple Ăn pear Zoo apple"_vn}, {-2, "apple Zoo pear Ăn Apple fig"_vn},
      {3, "apple Apple Ăn fig pear Zoo"_vn}, {-3, "Zoo pear fig Ăn Apple apple"_vn},
      {0, "pear Apple apple Ăn fig Zoo"_vn}, {4, "pear Apple apple Ăn fig Zoo"_vn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    build_coded(
        {{"pear", 3}, {"Apple", -2}, {"apple", 40}, {"Ăn"_vn, 0}, {"fig", -300}, {"Zoo", 7}});
    // Remembers which node held each text, to show below that sorting relinks the nodes instead of
    // moving their contents.
    std::map<std::string, bx::LIST*> nodes;
    for (bx::LIST* n = h; n != nullptr; n = n->next) nodes[n->str] = n;
    h = at(0);
    bx::queueLIST(&h, c.type);
    EXPECT_EQ(h->prev, nullptr);
    EXPECT_EQ(chain_texts(h), c.order);
    // Types 0 and 4 leave the order as built, yet the scan numbers are still rewritten from 1.
    EXPECT_EQ(scans(), "1 2 3 4 5 6 ");
    for (bx::LIST* n = h; n != nullptr; n = n->next) EXPECT_EQ(nodes[n->str], n) << n->str;
    bx::freeLIST(&h);
  }
}

TEST_F(BextaList, QueueByTextUsesFoldedByteOrder) {
  // ASCII letters without case, then the TCVN3 bytes by code (not by the
  // Vietnamese alphabet).
  const char* sorted[] = {"an",    "Anh",   "ba",    "Zo",    "Ăn"_vn, "Âu"_vn,
                          "Đa"_vn, "ăn"_vn, "đa"_vn, "áo"_vn, "éo"_vn};
  // Appends in reverse, so the input starts in exactly the opposite order.
  for (int i = 10; i >= 0; --i) build_coded({{sorted[i], 0}});
  bx::queueLIST(&h, 1);
  std::string expected;
  for (const char* s : sorted) expected += std::string(expected.empty() ? "" : " ") + s;
  EXPECT_EQ(chain_texts(h), expected);
}

TEST_F(BextaList, QueueFromThirdNodeSortsTheRestOnly) {
  build({"e", "d", "c", "b", "a"});
  // Only c, b and a are sorted; e and d stay in front, but the handle returns to the head and the
  // numbering covers them too.
  h = at(2);
  bx::queueLIST(&h, 1);
  EXPECT_EQ(h, at(0));
  EXPECT_STREQ(h->str, "e");
  EXPECT_EQ(chain_texts(h), "e d a b c");
  EXPECT_EQ(scans(), "1 2 3 4 5 ");
}

TEST_F(BextaList, QueueSortsLongerListsCompletely) {
  // Pseudo-random keys with repeats and mixed case, so that every kind of
  // exchange (neighbours, far apart, at either end) happens.
  uint32_t seed = 12345;
  std::vector<std::string> texts;
  for (int i = 0; i < 60; ++i) {
    seed = seed * 1103515245u + 12345u;
    const char first = char(((seed >> 16) % 2 ? 'a' : 'A') + (seed >> 8) % 5);
    texts.push_back({first, char('a' + (seed >> 20) % 3)});
  }
  for (int16_t type : {1, -1, 2, -2}) {
    SCOPED_TRACE(type);
    // Restarting the generator gives each type the same codes to sort.
    seed = 99;
    for (const std::string& t : texts) {
      seed = seed * 1103515245u + 12345u;
      build_coded({{t.c_str(), int16_t(seed >> 16)}});
    }
    bx::queueLIST(&h, type);
    // Two letters and a space per node, less the last space: 60 * 3 - 1 = 179. A lost node or
    // broken link would shorten this.
    ASSERT_EQ(chain_texts(h).size(), texts.size() * 3 - 1);
    for (bx::LIST* p = h; p->next != nullptr; p = p->next) {
      const int by_text = pc::stricmp(p->str, p->next->str);
      // Both int16_t values widen to int, so the difference cannot overflow.
      const int by_code = p->code - p->next->code;
      const int step = type == 1 ? by_text : type == -1 ? -by_text : type == 2 ? by_code : -by_code;
      EXPECT_LE(step, 0) << p->str << ' ' << p->code << " before " << p->next->str << ' '
                         << p->next->code;
    }
    bx::freeLIST(&h);
  }
}

// Each predicate is true when p belongs strictly before s, and false for equal keys.
TEST_F(BextaList, QueueGivesThePlainSelectionSortsOrder) {
  // Few distinct keys, so that the exchanges move equal keys past each other.
  const std::pair<int16_t, bool (*)(bx::LIST*, bx::LIST*)> kinds[] = {
      {1, [](bx::LIST* p, bx::LIST* s) { return pc::stricmp(s->str, p->str) > 0; }},
      {-1, [](bx::LIST* p, bx::LIST* s) { return pc::stricmp(s->str, p->str) < 0; }},
      {2, [](bx::LIST* p, bx::LIST* s) { return s->code > p->code; }},
      {-2, [](bx::LIST* p, bx::LIST* s) { return s->code < p->code; }},
  };
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    const int n = 1 + int(rng() % 700);
    // The remainder by n keeps the start inside short lists: with n = 2, a draw of 2 becomes 0.
    const int from = int(rng() % 3) % n;
    std::vector<std::pair<std::string, int16_t>> records;
    for (int i = 0; i < n; ++i) {
      std::string text(1 + rng() % 3, 'a');
      for (char& c : text) c = "aAbB\xb8"[rng() % 5];
      records.emplace_back(text, int16_t(int(rng() % 7) - 3));
    }
    for (const auto& [type, before] : kinds) {
      SCOPED_TRACE(testing::Message() << "round " << round << " type " << type);
      // Made anew for each type, since a reused address from a freed list would upset the
      // numbering by size.
      std::map<bx::LIST*, int> id;
      auto make = [&](bx::LIST** list) {
        for (const auto& [text, code] : records) {
          bx::tailLIST(list);
          ASSERT_EQ(bx::pushLIST(list, text.c_str(), 0), 1);
          (*list)->code = code;
          // The size is read before the new entry goes in. With n = 3 the first list gets 0, 1, 2
          // and the second 3, 4, 5, reduced to 0, 1, 2, so copies of one record share an id.
          id[*list] = int(id.size()) % n;
        }
        bx::headLIST(list);
        for (int i = 0; i < from; ++i) *list = (*list)->next;
      };
      auto ids = [&id](bx::LIST* l) {
        // Rewinds the lambda's own copy; the caller's handle stays put.
        bx::headLIST(&l);
        std::vector<int> out;
        for (; l != nullptr; l = l->next) out.push_back(id[l]);
        return out;
      };
      bx::LIST* plain = nullptr;
      make(&plain);
      make(&h);
      lists::select_sort(plain, before);
      bx::queueLIST(&h, type);
      EXPECT_EQ(h->prev, nullptr);
      // Ids also reveal the order among equal keys; the text comparison after it adds the check of
      // the prev links.
      EXPECT_EQ(ids(h), ids(plain));
      EXPECT_EQ(chain_texts(h), chain_texts(plain));
      bx::freeLIST(&plain);
      bx::freeLIST(&h);
    }
  }
}

TEST_F(BextaList, QueueBySignedCode) {
  // The extremes catch a comparison done by 16-bit subtraction, where 32767 - (-32768) wraps to
  // -1, or one that treats codes as unsigned.
  build_coded({{"a", 300}, {"b", -5}, {"c", 0}, {"d", 32767}, {"e", -32768}});
  bx::queueLIST(&h, 2);
  EXPECT_EQ(codes(), "-32768 -5 0 300 32767 ");
  bx::queueLIST(&h, -2);
  EXPECT_EQ(codes(), "32767 300 0 -5 -32768 ");
}

TEST_F(BextaList, NumberingFromCurrentNode) {
  struct Case {
    int16_t first;
    int16_t last;
    const char* codes;
  };
  // Numbering stops after the node that receives last; -1 is not met when counting up from 11, so
  // that case runs to the end.
  const Case cases[] = {
      {11, -1, "7 11 12 13 14 "},
      {0, 2, "7 0 1 2 7 "},
      {5, 3, "7 5 6 7 8 "},  // never reaches last
      {4, 4, "7 4 7 7 7 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    build_coded({{"a", 7}, {"b", 7}, {"c", 7}, {"d", 7}, {"e", 7}});
    h = at(1);
    bx::codeLIST(&h, c.first, c.last);
    EXPECT_EQ(codes(), c.codes);
    bx::freeLIST(&h);
  }
  build({"a", "b", "c"});
  h = at(1);
  bx::scanLIST(&h, 10);
  // The node before the handle is not numbered and reads -1.
  EXPECT_EQ(scans(), "-1 10 11 ");
}

TEST_F(BextaList, EmptyHandleIsLeftAlone) {
  bx::headLIST(&h);
  bx::tailLIST(&h);
  bx::deleteLIST(&h);
  bx::queueLIST(&h, 1);
  bx::scanLIST(&h, 1);
  bx::codeLIST(&h, 1, -1);
  bx::freeLIST(&h);
  EXPECT_EQ(h, nullptr);
}

}  // namespace
