#include "common/list_bexta.h"

#include <cstring>
#include <new>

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
  for (int i = 0; i < kTextMax && text[i] != '\0'; ++i) n->str[i] = text[i];
  lists::start_fields(n, code);
  return n;
}

int16_t pushLIST(LIST** h, const char* text, int16_t side) {
  return lists::push_made(h, newLIST(text, side), side, true);
}

void deleteLIST(LIST** h) {
  if (*h == nullptr) return;
  if ((*h)->renode != nullptr) (*h)->renode->node = nullptr;
  delete lists::unlink(h);
}

void queueLIST(LIST** h, int16_t type) {
  if (*h == nullptr) return;
  switch (type) {
    case 1:
      lists::select_sort(*h, [](LIST* p, LIST* s) { return pc::stricmp(s->str, p->str) > 0; });
      break;
    case -1:
      lists::select_sort(*h, [](LIST* p, LIST* s) { return pc::stricmp(s->str, p->str) < 0; });
      break;
    case 2:
      lists::select_sort(*h, [](LIST* p, LIST* s) { return s->code > p->code; });
      break;
    case -2:
      lists::select_sort(*h, [](LIST* p, LIST* s) { return s->code < p->code; });
      break;
    default:
      break;
  }
  lists::head(h);
  lists::number_scan(*h, 1);
}

void freeLIST(LIST** h) {
  lists::free_chain(h, [](LIST* n) {
    lists::unhook(n);
    delete n;
  });
}

void scanLIST(LIST** h, int16_t first) {
  lists::number_scan(*h, first);
}

void codeLIST(LIST** h, int16_t first, int16_t last) {
  lists::number_code(*h, first, last);
}

}  // namespace bx
