// BEXTA: the records manager. A record is a list node: name in str, address
// in name, notes in U, day and month in key[0] and key[1], year in code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/list_bexta.h"
#include "textui/vd_ega.h"

// ---------------------------------------------------------------------------
// Program state

extern bx::LIST* DATA;   // the records
extern bx::LIST* HEAD;   // " Các tính năng " pull-down
extern bx::LIST* TAIL;   // " Trợ giúp " pull-down
extern bx::LIST* L_TIM;  // search sub-list
extern bx::LIST* L_XEM;  // view sub-list
extern bx::LIST* L_XEP;  // sort sub-list
extern bx::LIST* L_SUM;  // totals sub-list
extern MENU MENU1;       // the two items of the menu bar
extern MENU MENU2;
extern MENU* mainMENU;  // first bar item
extern VIDEOF video;    // whole screen, "videof.img"
// The user entered, edited, deleted or reordered records since the data file
// was last loaded or saved. Cleared by a load, a save and by Open, which
// drops the records; so a list that holds nothing of the user's never counts.
extern bool CHANGED;

// Today's conveniences, each off unless its option asks for it.
struct Modern {
  bool search = false;   // a search finds a part of the field, case and marks aside
  bool sort = false;     // the name sorts go by Vietnamese alphabetical order
  bool prompts = false;  // Delete asks first, Save says it saved
};
extern Modern MODERN;

// Size of the file name buffer of the command loop, NUL included.
constexpr int kFileNameSize = 70;
// Data file used when the command line names none.
inline constexpr const char* kDefaultFile = "-bexta.txt";
// Longest text line a data file keeps; the rest of a longer line is skipped.
constexpr int kLineMax = 79;
// Longest year line a data file keeps (without its line end).
constexpr int kYearMax = 6;
// Most records the list holds: the records are numbered in 16-bit scan
// fields. Past it loading stops and the entry form reports no memory.
constexpr int32_t kMaxRecords = 32767;

// ---------------------------------------------------------------------------
// Shell and data file

// Paints the shaded screen, links the menu bar and builds the menu lists.
void INIT();
enum class Load {
  loaded,
  cut,       // the first kMaxRecords records of a file that holds more
  missing,   // no such file
  refused,   // not a regular file, or not readable
  not_data,  // does not start with "H"
};
// Replaces the records by those of a data file, which is remembered as it is
// on disk, and clears CHANGED. Only a loaded or cut file replaces them.
Load PUT_INIT(const char* file);
// Saves the records over `file` (see pc::replace_file). Refused with a
// message box over the file a load was cut short from, and after a question
// over a file that is not a data file (it does not start with "H") or when
// the file changed on disk since it was loaded or saved. 1 on success;
// 0 when refused, not confirmed or not written, with any old file as it was.
int16_t GHI(const char* file);
// The records saved over `file` without checks or message boxes; then the
// file is remembered as written and CHANGED cleared.
bool save_records(const char* file);
// The records of DATA as the data file holds them after its "H".
std::string records_bytes();
// Whether the records of a data file's bytes (starting with "H") load as
// they are, so that records can be added after them.
struct DataFileCheck {
  int32_t records = 0;  // whole records that load as they are, up to kMaxRecords + 1
  int32_t changed = 0;  // the first record a load would change, from 1; 0 when none
  std::string name;     // its name line as loaded
  const char* why = "";
};
DataFileCheck check_data_file(std::string_view bytes);
// On a quit with unsaved records: writes them to "<file>.save", or the first
// free "<file>.save.N", and says on stderr at exit which file that was.
void save_unsaved(const char* file);
// While the program runs, for a host that may lose it: writes the unsaved
// records to one "<file>.save" (or the first free "<file>.save.N") and rewrites
// that same file each time; with nothing unsaved, removes the one it wrote.
void keep_unsaved(const char* file);
// Asks a C/K question in a message box until one of its keys comes: 'C' for
// C, c or Enter, 'K' for K or k, 27 for Esc.
int16_t ask(const char* text);
// Loads the file, supplies the sample record when there is none and runs the
// command loop until the Exit command.
void Procedure(const char* file);
// Appends the sample record to the records.
void sample_record();
// Whether r holds the texts of the sample record.
bool is_sample_record(const bx::LIST* r);
// Number of records in the list of h (any node of it).
int32_t count_records(bx::LIST* h);
// The program: start, command loop, end. 2 when the file name on the
// command line does not fit the file name buffer or an option is wrong.
int bexta_main(int argc, char** argv);

// ---------------------------------------------------------------------------
// Entry, views and search

// Entry form: flag 0 appends new records, one a form; other flags edit the
// current record.
void NHAP(int16_t flag);
// Full view, one record a screen, from the record after DATA.
void XEM();
// Compact view, nine records a screen, from the record after DATA.
void XEM_GON();
// Search by name (111), address (112) or notes (113); opens the full view on
// the record found.
void TIM(int16_t code);

// ---------------------------------------------------------------------------
// Totals and help

// The number at the start of a text: leading white space, an optional sign,
// digits; 0 when there are none. 32-bit, wrapping.
int32_t read_number(const char* text);
// Totals over the records and the quotient of the last record.
void SUM();
// The help text in the viewer.
void HELP();

// Reads one key; the scan code of an extended key is read too and returned.
int16_t wait_key();
