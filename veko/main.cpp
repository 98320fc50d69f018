/*
 * Starts the radar simulator through the platform runner, giving it the entry point veko_main, the
 * default host and the usage text.
 */
#include "platform/run.h"

// Repeats the declaration in veko/veko.h, which spares this file the display headers; the two must
// agree.
int veko_main(int argc, char** argv);

int main(int argc, char** argv) {
  // The key list is plain text and controls nothing, so a key changed in KEYPRESS has to be
  // changed here too. Capital H, K, M and P share their codes with the arrow keys, which is why
  // only small h selects the straight scan and only small k leaves.
  return pc::run(
      argc, argv,
      {.name = "veko",
       .main = veko_main,
       .default_host = "sdl",
       .arguments = "[FILE]",
       .about = "Radar display simulator. FILE holds the splash picture; without it\n"
                "the program's own file is used.",
       .keys = "  Tab, Space, Right, Down  move the highlight forward along the command bar\n"
               "  Shift+Tab, Left, Up      move it back\n"
               "  H, K / M, P              as Up, Left / Right, Down\n"
               "  Enter                    choose the highlighted button, or edit the\n"
               "                           sector field \"000\" under it\n"
               "  T, k, Esc                leave the program\n"
               "  G / U                    about screen / help screen\n"
               "  D                        reverse the sweep\n"
               "  O, - / A, =              slow the sweep down / speed it up\n"
               "  C                        customize dialog\n"
               "  X / R / h                spiral / circular / straight scan display\n"
               "  1 to 6 / F               track that target / free the beam\n"
               "  the letters in either case, but h\n"
               "\n"
               "sector fields: Backspace first, then the limit in degrees anticlockwise\n"
               "from north; the beam keeps to the sector while the right field's limit\n"
               "is above the left one's.\n"});
}
