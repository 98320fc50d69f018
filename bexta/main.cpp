/*
 * Describes the records manager to pc::run and returns its result as the exit status. bexta_main
 * and interchange::command are handed over here, not called, and no argument is parsed in this
 * code. The one choice made is at compile time: BEXTA_ICS selects which export help goes into the
 * option table.
 */
#include "bexta/interchange.h"
#include "platform/run.h"

// Declared by hand, so the parameter types must match the definition exactly or the program does
// not link.
int bexta_main(int argc, char** argv);

// The page's build goes without libical: its page makes iCalendar of jcal.
#ifdef BEXTA_ICS
constexpr const char* kExportHelp =
    "csv|vcard|json|jcal|ics: the records of FILE, in UTF-8, to stdout (ics: iCalendar, a "
    "yearly event for each dated record; jcal: the same calendar in JSON)";
#else
// Both branches define the same name, so the option table needs no condition of its own. A format
// added to the export help has to go into both texts.
constexpr const char* kExportHelp =
    "csv|vcard|json|jcal: the records of FILE, in UTF-8, to stdout (jcal: a yearly event for "
    "each dated record, iCalendar in JSON)";
#endif

int main(int argc, char** argv) {
  // Designated initialisers must keep the order in which the struct declares its fields.
  // Neighbouring string literals join with nothing between them, so each piece of help carries its
  // own space at the break, and a comma lost between two texts would merge them silently. The flag
  // after an option's name is true where the help describes a value and false only for modern.
  return pc::run(
      argc, argv,
      {.name = "bexta",
       .main = bexta_main,
       .default_host = "terminal",
       .options = {{"export", true, kExportHelp},
                   {"output", true, "with --export: to the file VALUE instead of stdout"},
                   {"import", true,
                    "csv|vcard|json|auto, operands INPUT [FILE]: add INPUT's records (- stdin)"},
                   {"upcoming", true,
                    "DAYS (7): the records of FILE whose day and month come within DAYS days",
                    true},
                   {"telex", true,
                    "classic|modern|off: Telex, classic by default; modern places a tone key "
                    "typed anywhere in the word (Nooij: Nội); off starts it off; Ctrl+Z switches "
                    "it in a field"},
                   {"search", true,
                    "whole|contains: Search matches the whole field (default) or a part of it, "
                    "case and marks aside (ha noi finds Hà Nội)"},
                   {"sort", true,
                    "bytes|vietnamese: the name sorts by bytes (default) or in Vietnamese "
                    "order (Đặng before Vũ)"},
                   {"modern", false,
                    "all three of telex=modern, search=contains, sort=vietnamese; Delete asks "
                    "first and Save says it saved"}},
       .command = interchange::command,
       .arguments = "[FILE]",
       .about = "Records manager. FILE is the data file, -bexta.txt when none is\n"
                "given; a name that starts with - goes after --. Examples:\n"
                "  bexta --modern book.txt             today's typing, search and order\n"
                "  bexta --search=contains book.txt    only the search by part of a field",
       .keys = "  Left, Right           move along the menu bar\n"
               "  Enter, Down           open a menu or choose an entry\n"
               "  Up, Down, PgUp, PgDn  move in a menu or a text\n"
               "  Tab                   next field in a form\n"
               "  Ctrl+Z                Vietnamese composition off or on in a field\n"
               "  Esc                   close a menu or a dialog\n"});
}
