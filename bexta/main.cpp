#include "bexta/interchange.h"
#include "platform/run.h"

int bexta_main(int argc, char** argv);

int main(int argc, char** argv) {
  pc::Program program{"bexta", bexta_main, "terminal"};
  program.options = {
      {"export", true, "csv|vcard|json: write the records in UTF-8 to standard output"},
      {"output", true, "with --export: write to this file instead"},
      {"import", true, "csv|vcard|json|auto: add the records of INPUT (- is standard input)"},
  };
  program.command = interchange::command;
  return pc::run(argc, argv, program);
}
