#include "common/list_veko.h"

#include <cstring>
#include <new>

#include "common/list_algo.h"

namespace vk {

namespace {

// A heap copy of text, or null.
char* copy_text(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* s = new (std::nothrow) char[n];
  if (s != nullptr) std::memcpy(s, text, n);
  return s;
}

}  // namespace

CODE::CODE() : code(0), len(0), str(nullptr), next(nullptr), prev(nullptr) {}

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
  LIST* n = new (std::nothrow) LIST;
  if (n == nullptr) return nullptr;
  n->str = copy_text(text);
  if (n->str == nullptr) {
    delete n;
    return nullptr;
  }
  n->code = code;
  n->scan = -1;
  n->ON = 0;
  n->OFF = 1;
  n->len = 0;
  return n;
}

int16_t pushLIST(LIST** h, const char* text, int16_t side) {
  LIST* n = newLIST(text, side);
  if (n == nullptr) return 0;
  lists::push(h, n, side != 0, true);
  return 1;
}

void freeLIST(LIST** h) {
  lists::free_chain(h, [](LIST* n) {
    lists::unhook(n);
    delete[] n->str;
    delete n;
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
  CODE* n = new (std::nothrow) CODE;
  if (n == nullptr) return nullptr;
  n->str = copy_text(text);
  if (n->str == nullptr) {
    delete n;
    return nullptr;
  }
  n->code = code;
  return n;
}

int16_t pushCODE(CODE** h, const char* text, int16_t side) {
  CODE* n = newCODE(text, side);
  if (n == nullptr) return 0;
  lists::push(h, n, side != 0, false);
  return 1;
}

void freeCODE(CODE** h) {
  lists::free_chain(h, [](CODE* n) {
    delete[] n->str;
    delete n;
  });
}

}  // namespace vk
