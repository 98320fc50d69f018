/*
 * Hands pixen_main to pc::run with the program's name, default host and help texts, and returns
 * run's result as the exit status.
 */
#include "platform/run.h"

int pixen_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(argc, argv,
                 {.name = "pixen",
                  .main = pixen_main,
                  .default_host = "sdl",
                  .about = "Graphics library test: draws, saves and restores a screen region\n"
                           "(kel.img in the current folder), pans and fades.",
                  .keys = "  any key  go on to the next step (three times), or end the fade\n"});
}
