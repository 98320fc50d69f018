/*
 * Starts the simulator by handing the command line to pc::run along with the entry point, the
 * default host and the help texts.
 */
#include "platform/run.h"

// Declared by hand, so the parameters must match the definition or the program will not link.
int veko_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(argc, argv,
                 {.name = "veko",
                  .main = veko_main,
                  .default_host = "sdl",
                  .arguments = "[FILE]",
                  .about = "Radar display simulator. FILE holds the splash picture; without it\n"
                           "the program's own file is used.",
                  .keys = "  Esc                    end the program\n"
                          "  Tab, Space, arrows     move along the command bar\n"
                          "  Enter                  carry out the highlighted command\n"
                          "  G T U D O C A X R h F  a command by its letter\n"
                          "  1 to 6                 choose a target\n"});
}
