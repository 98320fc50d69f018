// VEKO_1: the main window, the upper panel and the command bar SYSmenu of 19 buttons.
#pragma once

#include <cstdint>

#include "svga/vbe_list.h"

// Lays out the command bar in menu (SYSmenu), draws items 0 to maxmenu-1 and the two
// indicator discs, and highlights item code.
void Sysmenu(MENU* menu, int16_t code, int16_t maxmenu);

// Command number 0 to 18 for a key byte read by the main loop, or -1 when the key only moved
// the highlight or means nothing.
int16_t KEYPRESS(char CHAR, MENU* menu);

// The main window over the whole screen with its title bar.
void CuaSoChinh();
// The upper panel (6, 30)-(633, 313) in colour 192.
void KhungTren();

// Commands 3 and 5: edits the sector limit shown in item n of menu (3: Ang2, 5: Ang1) in
// place, then sets LimitShow and tells the user which sweep is on.
void GioiHan(MENU* menu, int16_t n);
