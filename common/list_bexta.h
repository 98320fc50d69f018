// Lists of the records manager: large nodes whose texts are arrays inside.
#pragma once

#include <cstdint>

namespace bx {

// Longest text a node holds; longer texts are cut.
constexpr int kTextMax = 81;

struct CODE {
  int16_t code;
  int8_t len;
  char str[kTextMax + 1];
  CODE* next;  // not used by the list operations
  CODE* prev;  // not used by the list operations
};

struct LIST : CODE {
  int16_t scan;
  int16_t ON;
  int16_t OFF;
  char name[kTextMax + 1];
  char key[2];
  char U[kTextMax + 1];
  LIST* next;
  LIST* prev;
  LIST* node;
  LIST* renode;
};

void initLIST(LIST** h);
void headLIST(LIST** h);
void tailLIST(LIST** h);
// An unlinked node with text in str and the other texts empty, or null when
// out of memory.
LIST* newLIST(const char* text, int16_t code);
// Links a new node with code = side after the current node (side 0) or before
// it, and moves the handle to it. 1, or 0 with nothing changed when out of
// memory.
int16_t pushLIST(LIST** h, const char* text, int16_t side);
// Frees the current node; the handle moves to the following node, else to the
// preceding one, else becomes null.
void deleteLIST(LIST** h);
// Sorts from the current node to the end: type 1 / -1 by str ascending /
// descending (ASCII case folded), 2 / -2 by code, 3 / -3 by str in Vietnamese
// alphabetical order; any other type keeps the order. Then the handle goes to the first node and
// scan runs 1, 2, ...
void queueLIST(LIST** h, int16_t type);
void freeLIST(LIST** h);
// scan = first, first + 1, ... from the current node to the end.
void scanLIST(LIST** h, int16_t first);
// code = first, first + 1, ... from the current node; with last >= 0 it stops
// after the node that received last.
void codeLIST(LIST** h, int16_t first, int16_t last);

}  // namespace bx
