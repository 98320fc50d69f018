#include "platform/run.h"

int pixen_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(argc, argv, {"pixen", pixen_main, "sdl"});
}
