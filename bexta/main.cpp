#include "bexta/interchange.h"
#include "platform/run.h"

int bexta_main(int argc, char** argv);

int main(int argc, char** argv) {
  pc::Program program{"bexta", bexta_main, "terminal"};
  program.options = {
      {"export", true, "csv|vcard|json [file]: the records of file, in UTF-8, to stdout"},
      {"output", true, "with --export: to the file VALUE instead of stdout"},
      {"import", true, "csv|vcard|json|auto INPUT [file]: add INPUT's records (- for stdin)"},
  };
  program.command = interchange::command;
  return pc::run(argc, argv, program);
}
