// STRUCT: the global state of the radar program.
#pragma once

#include <cstdint>

#include "svga/vbe_list.h"
#include "svga/vbe_svga.h"
#include "veko/object.h"

extern int16_t code;      // highlighted command button
extern char CHAR;         // last key read by the main loop
extern MENU SYSmenu[20];  // command bar, items 0 to 18
extern MENU MN_string;    // title-bar text field of the customize dialog
constexpr int kTitleSize = 90;
extern char* title;  // program title, a writable buffer of kTitleSize bytes

extern int16_t current;     // row highlighted in the table
extern int16_t MT_current;  // target last caught by the beam
extern int16_t BamSat;      // tracked target, -1 when none
extern uint8_t m_CanhSong;  // beam width of the beam test
extern uint8_t showQuet;    // scan display: 1 straight, 2 circular, 3 spiral
extern uint8_t MultiShow;   // 0: every catch moves the marks of all targets
extern uint8_t LimitShow;   // 1: full circle; 0: sweep between Ang1 and Ang2
extern double Ang1, Ang2;   // sector limits, degrees anticlockwise from north
extern double GiaTri;       // length of the spiral scale

extern uint16_t PASS[8];    // passes per trajectory step of targets 1-6; beam width; unused
extern uint8_t LenQD[6];    // trajectory lengths in steps
extern uint8_t Q_color[6];  // target colours
extern C_MUCTIEU c_muctieu[6];
extern FILL fill[6];  // coarse marks of the scan display
extern FILL fil[6];   // fine marks
extern MENU MenuCustom[17];
extern POINT LINE[22];   // outer ends where the beam lines were last drawn
extern T_POINT t_p[22];  // the beam lines
