#include "platform/run.h"

int veko_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(argc, argv, {"veko", veko_main, "sdl"});
}
