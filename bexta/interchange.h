// The records in and out of the data file as UTF-8 CSV, vCard and JSON, and
// out as calendar events, from the command line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/list_bexta.h"

namespace interchange {

enum class Format { csv, vcard, json, jcal, ics };  // the calendars are written only

// A record with its texts in UTF-8 and its date as stored: the day and month
// bytes and the 16-bit year. A date that could not be read is 0/0/0 and
// flagged.
struct Entry {
  std::string name = {}, address = {}, notes = {};
  uint8_t day = 0, month = 0;
  int16_t year = 0;
  bool bad_date = false;
  bool operator==(const Entry&) const = default;
};

// An input that cannot be read as its format.
struct FormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string write_csv(const std::vector<Entry>& entries);
std::vector<Entry> read_csv(std::string_view text);
std::string write_vcard(const std::vector<Entry>& entries);
std::vector<Entry> read_vcard(std::string_view text);
std::string write_json(const std::vector<Entry>& entries);
std::vector<Entry> read_json(std::string_view text);

struct Day {
  int day, month, year;
  bool operator==(const Day&) const = default;
};
// A yearly, all-day event of the calendar, for an entry with a calendar day.
struct Event {
  std::string uid, summary, description;  // no DESCRIPTION when empty
  Day start, end;                         // end: the day after start, DTEND's way
  bool last_of_february = false;          // 29 February: on 28 February in other years
};
constexpr const char* kProdId = "-//kel-pc//bexta//VI";
// The events of the entries with a calendar day, in their order. A UID holds
// the name and how many entries of that name come before, so a second export
// gives the same UIDs whatever else of the records changed.
std::vector<Event> events_of(const std::vector<Entry>& entries);
// iCalendar (RFC 5545) through libical, in the native build.
std::string write_ics(const std::vector<Entry>& entries);
// The same calendar as jCal (RFC 7265), iCalendar's JSON form, which the web
// page turns into iCalendar with ical.js.
std::string write_jcal(const std::vector<Entry>& entries);

std::string write(Format f, const std::vector<Entry>& entries);
// Throws FormatError.
std::vector<Entry> read(Format f, std::string_view text);
// The format of an input: by the extension of its name (.csv, .vcf, .json),
// else by its first characters.
Format detect(std::string_view name, std::string_view text);

// ---------------------------------------------------------------------------
// Text

// Equal but for the case of ASCII letters.
bool equal_nocase(std::string_view a, std::string_view b);
// Without the spaces and tabs at either end.
std::string_view trim(std::string_view s);
// The position of the first CR or LF from `from`, else the size of s.
size_t line_end(std::string_view s, size_t from);

// ---------------------------------------------------------------------------
// Dates

// A day of the Gregorian calendar in the years 1 to 9999.
bool real_date(int day, int month, int year);
// Sets the date of e from YYYY-MM-DD, YYYYMMDD, --MMDD or --MM-DD (year 0);
// a time after T is ignored. False, e untouched, unless it is a real date.
bool read_iso_date(std::string_view text, Entry& e);
// As read_iso_date, and also the Vietnamese order D/M/YYYY or D.M.YYYY (one
// or two digits for the day and month); all zeros, as "0/0/00", is no date.
bool read_date(std::string_view text, Entry& e);
// A whole number in [lo, hi], spaces around it allowed; empty text is 0.
bool read_int(std::string_view text, int32_t lo, int32_t hi, int32_t& out);
// Sets the date of e from its three stored numbers; false, e untouched, when
// one is not a number or out of range.
bool read_stored_date(std::string_view day, std::string_view month, std::string_view year,
                      Entry& e);
// A day of the calendar: a real date, or a real day and month without a year.
bool has_calendar_day(const Entry& e);
// The year that stands in for one not known: a leap year, for 29 February.
constexpr int kYearNotKnown = 2000;
// The day after d.
Day next_day(Day d);
// The lines of --upcoming: the entries whose day and month come within `days`
// days from `today` (today included), soonest first, each with the date, the
// name and the years since the entry's year when it has one. 29 February is
// 28 February in other years.
std::string upcoming(const std::vector<Entry>& entries, Day today, int days);
// Marks the date of e as not read.
void bad_date(Entry& e);

// ---------------------------------------------------------------------------
// Records

// Counts of an import.
struct Counts {
  int32_t replaced = 0;   // characters with no TCVN3 form, now '?'
  int32_t lowered = 0;    // toned capitals, which TCVN3 lacks, now small letters
  int32_t cut = 0;        // texts longer than a data file line
  int32_t bad_dates = 0;  // dates that could not be read
};

// A text field from UTF-8: line breaks and tabs become spaces, the text goes
// to TCVN3 (a character bexta draws for a byte TCVN3 has no letter at comes
// back as that byte) and is cut at the length of a data file line.
std::string field_from_utf8(std::string_view utf8, Counts& counts);
// The records of the list of `data` in UTF-8, but for the sample record when
// the list starts with it; `sample_left_out` says whether it did.
std::vector<Entry> entries_of(bx::LIST* data, bool* sample_left_out = nullptr);
// Appends the entries to DATA. False when memory ran out.
bool append_entries(const std::vector<Entry>& entries, Counts& counts);

// `bexta --export=... [file]`, `bexta --import=... INPUT [file]` and
// `bexta --upcoming[=DAYS] [file]`: the exit status, or -1 when the
// arguments name none of them.
int command(int argc, char** argv);

}  // namespace interchange
