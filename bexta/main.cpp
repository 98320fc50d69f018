#include "platform/run.h"

int bexta_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(
      argc, argv,
      {"bexta",
       bexta_main,
       "terminal",
       {{"telex", true, "off: Vietnamese composition starts off; Ctrl+Z switches it in a field"}}});
}
