#include "bexta/interchange.h"
#include "platform/run.h"

int bexta_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(
      argc, argv,
      {.name = "bexta",
       .main = bexta_main,
       .default_host = "terminal",
       .options = {{"export", true, "csv|vcard|json: write the records in UTF-8 to standard output"},
                   {"output", true, "with --export: write to this file instead"},
                   {"import", true,
                    "csv|vcard|json|auto: add the records of INPUT (- is standard input)"}},
       .command = interchange::command,
       .arguments = "[FILE]",
       .about = "Records manager. FILE is the data file, -bexta.txt when none is\n"
                "given; a name that starts with - goes after --.",
       .keys = "  Left, Right           move along the menu bar\n"
               "  Enter, Down           open a menu or choose an entry\n"
               "  Up, Down, PgUp, PgDn  move in a menu or a text\n"
               "  Tab                   next field in a form\n"
               "  Esc                   close a menu or a dialog\n"});
}
