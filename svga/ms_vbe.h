// MS_VBE: the mouse on the 640 x 480 x 256 screen. The driver's own cursor never shows; a
// 16 x 16 software cursor is drawn with AND and OR masks from the driver's event routine.
#pragma once

#include <cstdint>

#include "platform/pc.h"

// Cursor masks and saved pixels, indexed [column][row].
using tmouse_ptr = int32_t[16][16];

extern uint8_t mouse_setup;             // 0 once set up; otherwise the cursor operations do nothing
extern int16_t must_show_mouse;         // 1 while the cursor is on the screen
extern int16_t mouse_posx, mouse_posy;  // position last recorded
extern int16_t mouse_oldx, mouse_oldy;  // where the event routine last drew the cursor
extern tmouse_ptr old_screen;           // pixels under the cursor
extern tmouse_ptr mask_and, mask_or;    // masks in use
extern tmouse_ptr mouse_AND, mouse_OR;  // built-in arrow

// Driver set-up with the built-in arrow; the cursor stays hidden until Msshow.
void Msinit();
void Msinitmask(const tmouse_ptr m_and, const tmouse_ptr m_or);
// No more events, driver reset, cursor hidden, not set up.
void Msunsetup();
void Msshow();
void Mshide();

int16_t Mspress();            // left or right button down
int16_t Msbpress(int16_t b);  // buttons AND b
int16_t MsXpos();
int16_t MsYpos();
void Msgetpos(int16_t* x, int16_t* y);
// Pointer inside the inclusive rectangle (negative left/top count as 0).
int16_t Msinbox(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Inside the rectangle with the left or right button (MsbClick: buttons b) down; w and h are
// the right and bottom edges.
int16_t MsClick(int16_t l, int16_t t, int16_t w, int16_t h);
int16_t MsbClick(int16_t l, int16_t t, int16_t w, int16_t h, int16_t b);
int16_t Msmoved();  // nonzero when the mouse moved since the previous call
void Mslimit(int16_t left, int16_t top, int16_t right, int16_t bottom);
void molimit();  // keeps the cursor's corner within 0..638, 0..478
void Mssetpos(int16_t x, int16_t y);
void Mshidebox(int16_t left, int16_t top, int16_t right, int16_t bottom);

// Event routine given to the driver: CX = x, DX = y.
void handle_inter_asm(pc::Regs& r);
// Moves the drawn cursor from (mouse_oldx, mouse_oldy) to (mouse_posx, mouse_posy).
void handle_inter_pas();
