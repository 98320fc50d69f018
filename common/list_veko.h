// Lists of the radar program: small nodes whose text lives on the heap.
#pragma once

#include <cstdint>

namespace vk {

struct CODE {
  int16_t code;
  int8_t len;
  char* str;
  CODE* next;
  CODE* prev;

  CODE();
};

struct LIST : CODE {
  int16_t scan;
  int16_t ON;
  int16_t OFF;
  char key[2];
  LIST* next;
  LIST* prev;
  LIST* node;
  LIST* renode;

  LIST();
};

void initLIST(LIST** h);
void headLIST(LIST** h);
void tailLIST(LIST** h);
// An unlinked node holding a heap copy of text, or null when out of memory.
LIST* newLIST(const char* text, int16_t code);
// Links a new node with code = side after the current node (side 0) or before
// it, and moves the handle to it. 1, or 0 with nothing changed when out of
// memory.
int16_t pushLIST(LIST** h, const char* text, int16_t side);
void freeLIST(LIST** h);

void initCODE(CODE** h);
void headCODE(CODE** h);
void tailCODE(CODE** h);
CODE* newCODE(const char* text, int16_t code);
// As pushLIST, but the handle moves only when the list was empty.
int16_t pushCODE(CODE** h, const char* text, int16_t side);
void freeCODE(CODE** h);

}  // namespace vk
