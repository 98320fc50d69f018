/*
 * Builds and frees the heap nodes of two linked lists, CODE and LIST. Each node owns one heap copy
 * of its text: with_text allocates both or neither, and release gives both back. Moving the
 * handle, linking and freeing whole chains are left to the lists:: templates, which serve both
 * types.
 */
#include "common/list_veko.h"

#include <cstring>
#include <new>

#include "common/list_algo.h"

namespace vk {

namespace {

// A heap copy of text, or null.
char* copy_text(const char* text) {
  // The extra byte holds the terminator: "abc" takes 4.
  const size_t n = std::strlen(text) + 1;
  char* s = new (std::nothrow) char[n];
  if (s != nullptr) std::memcpy(s, text, n);
  return s;
}

// A node of type N holding a heap copy of text, or null when out of memory.
template <class N>
N* with_text(const char* text) {
  N* n = new (std::nothrow) N;
  if (n == nullptr) return nullptr;
  n->str = copy_text(text);
  // Without its text the node is given back, so callers never get one with a null str.
  if (n->str == nullptr) {
    delete n;
    return nullptr;
  }
  return n;
}

template <class N>
void release(N* n) {
  // The text goes first, since its pointer is lost with the node. There is no virtual destructor,
  // so N must be the node's real type.
  delete[] n->str;
  delete n;
}

}  // namespace

CODE::CODE() : code(0), len(0), str(nullptr), next(nullptr), prev(nullptr) {}

// These next and prev hide the pair in CODE, which CODE's own constructor nulls.
LIST::LIST()
    : scan(-1),
      ON(0),
      OFF(0),
      key{0, 0},
      next(nullptr),
      prev(nullptr),
      node(nullptr),
      renode(nullptr) {}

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
  LIST* n = with_text<LIST>(text);
  if (n != nullptr) lists::start_fields(n, code);
  return n;
}

int16_t pushLIST(LIST** h, const char* text, int16_t side) {
  return lists::push_made(h, newLIST(text, side), side, true);
}

void freeLIST(LIST** h) {
  lists::free_chain(h, [](LIST* n) {
    lists::unhook(n);
    release(n);
  });
}

void initCODE(CODE** h) {
  *h = nullptr;
}
void headCODE(CODE** h) {
  lists::head(h);
}
void tailCODE(CODE** h) {
  lists::tail(h);
}

CODE* newCODE(const char* text, int16_t code) {
  CODE* n = with_text<CODE>(text);
  if (n != nullptr) n->code = code;
  return n;
}

int16_t pushCODE(CODE** h, const char* text, int16_t side) {
  return lists::push_made(h, newCODE(text, side), side, false);
}

void freeCODE(CODE** h) {
  lists::free_chain(h, release<CODE>);
}

}  // namespace vk
