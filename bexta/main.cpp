#include "bexta/interchange.h"
#include "platform/run.h"

int bexta_main(int argc, char** argv);

int main(int argc, char** argv) {
  return pc::run(
      argc, argv,
      {.name = "bexta",
       .main = bexta_main,
       .default_host = "terminal",
       .options = {{"export", true,
                    "csv|vcard|json|ics: the records of FILE, in UTF-8, to stdout (ics: "
                    "iCalendar, a yearly event for each dated record)"},
                   {"output", true, "with --export: to the file VALUE instead of stdout"},
                   {"import", true,
                    "csv|vcard|json|auto, operands INPUT [FILE]: add INPUT's records (- stdin)"},
                   {"upcoming", true,
                    "DAYS (7): the records of FILE whose day and month come within DAYS days",
                    true},
                   {"telex", true,
                    "off: Vietnamese composition starts off; Ctrl+Z switches it in a field"}},
       .command = interchange::command,
       .arguments = "[FILE]",
       .about = "Records manager. FILE is the data file, -bexta.txt when none is\n"
                "given; a name that starts with - goes after --.",
       .keys = "  Left, Right           move along the menu bar\n"
               "  Enter, Down           open a menu or choose an entry\n"
               "  Up, Down, PgUp, PgDn  move in a menu or a text\n"
               "  Tab                   next field in a form\n"
               "  Ctrl+Z                Vietnamese composition off or on in a field\n"
               "  Esc                   close a menu or a dialog\n"});
}
