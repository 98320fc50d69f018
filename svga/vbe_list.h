// VBE_LIST: the graphics toolkit of veko. MENU is the one widget (button, field, message box,
// panel); WMAIN draws it as a window. Message and the edit fields read the keyboard.
#pragma once

#include <cstdint>

#include "common/list_veko.h"
#include "svga/vbe_svga.h"

class MENU : public RECT {
 public:
  char str[90];    // caption, at most 89 bytes
  uint8_t type;    // free for the caller
  uint16_t color;  // caption colour
  uint16_t back;   // face colour
  uint8_t dround;  // width of the black outline around the item, 0 = none
  uint8_t dx;      // extra shift of the centred caption
  uint8_t fix;     // nonzero: a pop-up opened from this item takes its rectangle as is
  int16_t code;    // free for the caller
  MENU* prev;
  MENU* next;
  vk::LIST* node;    // attached item list
  vk::LIST* renode;  // back reference

  MENU(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name);
  MENU(const char* name = "");  // the whole screen
  // Keeps the rectangle, colours and caption only.
  MENU(const MENU& menu);
  MENU& operator=(const MENU&) = default;

  void setstr(const char* name);  // cut to 89 bytes
  char* getstr() { return str; }
  void getxyXY(int16_t& x1, int16_t& y1, int16_t& X1, int16_t& Y1) const;
  // -1 raised panel, 1 raised button with caption, 2 pressed button, other sunken field.
  void show(int16_t TYPE, uint8_t visib);
  void showstr(const char* STR);
  void bar(uint8_t TYPE);     // fills the face; nonzero TYPE XORs
  void visible(int16_t XEL);  // nonzero draws the dotted focus mark, 0 removes it
  void select(uint8_t TYPE);  // nonzero removes the focus mark; 0 plays the click
  void unselect() { select(1); }
};

class WMAIN : public MENU {
 public:
  WMAIN(int16_t x1, int16_t y1, int16_t X1, int16_t Y1, const char* name);
  WMAIN(const char* name);
  using MENU::show;
  // Frame, title bar, close button and, when MIN is nonzero, a minimise button.
  void show(uint8_t MIN);
};

// When the cursor comes back while a drag's outline follows the pointer; it is hidden as the
// drag starts and at every step.
enum class DragCursor : uint8_t {
  after_move,  // once the outline has stepped
  when_still,  // whenever the pointer has not moved since the last look
};

// Moves r with the pointer while a button is down, drawing its outline where it goes; the
// right edge stays at 30 or more and the top at 0 or more. On return the outline is gone and
// the cursor hidden, and r is where the window is to be drawn again.
void drag_outline(RECT& r, DragCursor cursor);

// Lists of heap copies of MENU; a list is the pointer to its current element.
void initMENU(MENU** list);
void headMENU(MENU** list);
void tailMENU(MENU** list);
MENU* newMENU(MENU& menu);  // null when out of memory
// Inserts a copy after (flag 0) or before the current element and makes it current; 1, or 0
// when out of memory.
int16_t pushMENU(MENU** list, MENU& menu, int16_t flag);
void deleteMENU(MENU** list);
void freeMENU(MENU** list);

// Message box and edit fields (vbe_list_edit.cpp).

// Called with every byte an edit field reads; nonzero ends the edit with 0.
extern int16_t (*kel_getmessage)(char ch);
int16_t DefaultMessage(char ch);
extern uint8_t shape_cursor;  // colour the edit cursor is XORed with

// Shows str in a box at (x, y), W characters of margin a side, until a key; returns the key.
int8_t Message(const char* str, int16_t x, int16_t y, uint8_t W);
// Edits str in place, at most limit bytes; 1 on Enter, 0 otherwise. type 1: Up and Down leave.
int16_t vd_getstring(MENU menu, char* str, uint8_t limit, uint8_t type);
// Digits and, when CHAM is nonzero, one decimal point; limit at most 20. Tab and Shift+Tab
// are put back for the caller.
int16_t vd_getsnum(MENU menu, char* str, uint8_t limit, uint8_t CHAM, uint8_t type);
void vd_tempFC(MENU& menu, const char* str1, const char* str2);
void vd_insertstringpos(char* str, uint8_t pos, uint8_t ch);
void vd_deletestringpos(char* str, uint8_t pos);
void vd_deletestringend(char* str, uint8_t pos);

// The pop-up menus and text viewer are in vbe_pop.h, the colour picker in vbe_color.h.
