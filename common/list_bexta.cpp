/*
 * Keeps the records in a doubly linked chain, reached through a handle that names the current node
 * and is null when the chain is empty. The link work is done by the templates in lists; this code
 * supplies node creation, sort keys and release. Sorting and numbering start at the current node,
 * so a caller wanting the whole chain goes to the head first.
 */
#include "common/list_bexta.h"

#include <array>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/tcvn3.h"
#include "base/unicode.h"
#include "base/utf8.h"
#include "common/list_algo.h"
#include "platform/conv.h"

namespace bx {

void initLIST(LIST** h) {
  *h = nullptr;
}
void headLIST(LIST** h) {
  lists::head(h);
}
void tailLIST(LIST** h) {
  lists::tail(h);
}

LIST* newLIST(const char* text, int16_t code) {
  // Value-initialised: links null, every text and key byte NUL.
  LIST* n = new (std::nothrow) LIST();
  if (n == nullptr) return nullptr;
  // At most bytes 0 to 80 are written, so str[81] keeps its NUL and a text of 90 characters is cut
  // but still terminated.
  for (int i = 0; i < kTextMax && text[i] != '\0'; ++i) n->str[i] = text[i];
  lists::start_fields(n, code);
  return n;
}

// Because the handle follows the new node, pushing A, B, C with side 0 gives A B C, and with side
// 1 gives C B A.
int16_t pushLIST(LIST** h, const char* text, int16_t side) {
  return lists::push_made(h, newLIST(text, side), side, true);
}

void deleteLIST(LIST** h) {
  if (*h == nullptr) return;
  if ((*h)->renode != nullptr) (*h)->renode->node = nullptr;
  delete lists::unlink(h);
}

namespace {
// The text as stricmp compares it, padded with NULs.
std::array<uint8_t, kTextMax + 1> folded(const LIST* n) {
  // The NUL padding puts a shorter name first: "an" comes before "anh", as 0 is less than h.
  std::array<uint8_t, kTextMax + 1> k{};
  for (int i = 0; i <= kTextMax && n->str[i] != '\0'; ++i) k[i] = pc::fold(n->str[i]);
  return k;
}
int16_t code_of(const LIST* n) {
  return n->code;
}

// Each node from r on with its name's place in Vietnamese order.
std::unordered_map<const LIST*, int32_t> vietnamese_ranks(LIST* r) {
  std::vector<std::string> names;
  for (const LIST* n = r; n; n = n->next) {
    // The reference is used up before the next emplace_back, which may move the strings.
    std::string& utf8 = names.emplace_back();
    for (const char* c = n->str; *c; ++c) text::append_utf8(utf8, tcvn3::to_unicode(uint8_t(*c)));
  }
  const std::vector<int32_t> rank = text::vietnamese_ranks(names);
  std::unordered_map<const LIST*, int32_t> of;
  size_t i = 0;
  for (const LIST* n = r; n; n = n->next) of[n] = rank[i++];
  return of;
}
}  // namespace

// Equal keys can change places, since nodes are exchanged: codes 2, 2, 1 sort to 1, 2, 2 with the
// two 2s reversed.
void queueLIST(LIST** h, int16_t type) {
  if (*h == nullptr) return;
  if (type == 1 || type == -1) lists::selection_order(*h, folded, type < 0);
  if (type == 2 || type == -2) lists::selection_order(*h, code_of, type < 0);
  if (type == 3 || type == -3) {
    try {
      // Ranks are taken before any relinking and looked up by node address, so they stay valid
      // while nodes move.
      const auto rank = vietnamese_ranks(*h);
      lists::selection_order(
          *h, [&](const LIST* n) { return rank.at(n); }, type < 0);
    } catch (const std::bad_alloc&) {
      // Out of memory: the order stays.
    }
  }
  lists::head(h);
  lists::number_scan(*h, 1);
}

void freeLIST(LIST** h) {
  lists::free_chain(h, [](LIST* n) {
    // The partner's pointer must be cleared while this node can still be read.
    lists::unhook(n);
    delete n;
  });
}

void scanLIST(LIST** h, int16_t first) {
  lists::number_scan(*h, first);
}

// With first 5 and last 7, three nodes get 5, 6, 7 and the rest keep their codes.
void codeLIST(LIST** h, int16_t first, int16_t last) {
  lists::number_code(*h, first, last);
}

}  // namespace bx
