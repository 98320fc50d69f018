// VEKO: the radar display simulator's entry and main loop.
#pragma once

#include "svga/vbe_list.h"

// Main window, targets and the disc of the plan-position display.
void Init();
// The main loop: animates the display and carries out the commands until the user leaves.
void Winproc(MENU* menu);
int veko_main(int argc, char** argv);
