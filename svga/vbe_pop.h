// Pop-up menus and the scrolling text viewer of the graphics toolkit (vbe_list_pop.cpp).
#pragma once

#include <cstdint>

#include "common/list_veko.h"
#include "svga/vbe_list.h"

// Result codes of popMENU besides an item's code.
constexpr int16_t kPopNotShown = 0;  // also: a sub-menu left with Left
constexpr int16_t kPopClose = -1;    // '-' or the screen's close box
constexpr int16_t kPopEscape = -2;
constexpr int16_t kPopLeft = -3;   // Left in a top-level menu
constexpr int16_t kPopRight = -4;  // Right on an item without sub-menu

// Pop-up menu over the items of *list (its first item) at (video.x, video.y), or over video's
// rectangle when video.fix is nonzero. COLOR is XORed into the highlight bar. The result goes
// to *code; the screen is restored and the mouse cursor left hidden. The current item keeps
// its negative scan for the next call.
void popMENU(MENU& video, vk::LIST** list, int16_t* code, uint8_t COLOR);
// Items *head to *tail inclusive as pop-up rows of menu; COLOR < 0 means menu.color.
void popTEXT(MENU& menu, vk::LIST** head, vk::LIST** tail, int16_t COLOR);
// Items from *head up to, not including, *tail (null: to the end) as text lines of menu.
void showTEXT(MENU& menu, vk::LIST** head, vk::LIST** tail, int16_t COLOR);
// Scrolling viewer of the lines from *list until Enter, Escape or '-'.
void textLIST(MENU& menu, vk::LIST** list);
// scan = 1, 2, 3 ... from the first item of the list; clears the current mark.
void scanLIST(vk::LIST** list);
// code = code, code + 1 ... from *list onwards.
void codeLIST(vk::LIST** list, int16_t code);
void changeCHAR(char* str, char old, char NEW);
