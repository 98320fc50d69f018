// The interchange command, the text conversion and the dates shared by the
// three formats.
#include "interchange.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "base/tcvn3_text.h"
#include "base/utf8.h"
#include "bexta.h"
#include "common/t_font.h"
#include "platform/files.h"
#include "platform/process.h"

namespace interchange {

namespace {

// An empty text passes too, so callers that go on to std::stoi test for emptiness as well.
bool all_digits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// The month indexes the table directly and must be 1 to 12 before the call. By the century rule
// 1900 has 28 days in February and 2000 has 29.
int days_in_month(int month, int year) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

// ---------------------------------------------------------------------------
// Text

bool equal_nocase(std::string_view a, std::string_view b) {
  // Folds ASCII letters alone, whatever the locale. The four-iterator std::equal below also
  // compares lengths, so a mere prefix is not equal.
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return upper(x) == upper(y); });
}

// Strips spaces and tabs but not line breaks. The result points into the caller's text and lives
// no longer than that does.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Gives the index of the next CR or LF, or the size of the text when no more follow. The break
// itself is not skipped, so a caller has to step over it, and CR LF is two bytes.
size_t line_end(std::string_view s, size_t from) {
  while (from < s.size() && s[from] != '\r' && s[from] != '\n') ++from;
  return from;
}

// ---------------------------------------------------------------------------
// Dates

bool real_date(int day, int month, int year) {
  // The month test must stay ahead of the call to days_in_month, which would otherwise index
  // outside its table.
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(month, year);
}

// Takes 2024-05-17, 20240517, --0517 and --05-17, and reduces each to plain digits before the
// numbers are read. The entry is written to after the last test, so a refused text leaves it as it
// was and read_date can try its other form.
bool read_iso_date(std::string_view text, Entry& e) {
  text = trim(text);
  // Drops a time of day: "2024-05-17T08:00" becomes "2024-05-17". Without a T, find gives npos and
  // substr keeps the whole text.
  text = text.substr(0, text.find('T'));
  std::string digits;  // YYYYMMDD, or MMDD without a year
  if (text.size() == 10 && text[4] == '-' && text[7] == '-')
    digits = std::string(text.substr(0, 4)) + std::string(text.substr(5, 2)) +
             std::string(text.substr(8, 2));
  else if (text.size() == 8 && text.substr(0, 2) != "--")
    digits = text;
  else if (text.size() == 6 && text.starts_with("--"))
    digits = text.substr(2);
  else if (text.size() == 7 && text.starts_with("--") && text[4] == '-')
    digits = std::string(text.substr(2, 2)) + std::string(text.substr(5, 2));
  // A text of another shape, such as "2024-5-17" with its nine characters, left digits empty and
  // ends here. Past this line std::stoi sees nothing but digits.
  if (digits.empty() || !all_digits(digits)) return false;
  const bool has_year = digits.size() == 8;
  const int year = has_year ? std::stoi(digits.substr(0, 4)) : 0;
  // Counting from the end serves both lengths: "20240517" has its month at index 4 and "0517" at
  // index 0.
  const int month = std::stoi(digits.substr(digits.size() - 4, 2));
  const int day = std::stoi(digits.substr(digits.size() - 2));
  // Without a year, 29 February is a birthday all the same.
  if (!real_date(day, month, has_year ? year : 2000)) return false;
  e.day = uint8_t(day);
  e.month = uint8_t(month);
  // Year 0 means that the year is not known. A written year 0000 does not get this far, as
  // real_date starts at year 1.
  e.year = int16_t(year);
  return true;
}

// Tries the ISO forms first, then day, month, year in that order, so "05/17/2024" fails on month
// 17. On failure the entry keeps its old date.
bool read_date(std::string_view text, Entry& e) {
  if (read_iso_date(text, e)) return true;
  text = trim(text);
  const size_t sep = text.find_first_of("/.");
  if (sep == std::string_view::npos) return false;
  // The second separator must be the same character as the first: "17.5.2024" passes, "17/5.2024"
  // does not. A third one ends up in the year part, where the digit test refuses it.
  const size_t sep2 = text.find(text[sep], sep + 1);
  if (sep2 == std::string_view::npos) return false;
  const std::string_view d = text.substr(0, sep), m = text.substr(sep + 1, sep2 - sep - 1),
                         y = text.substr(sep2 + 1);
  if (d.empty() || d.size() > 2 || m.empty() || m.size() > 2 || y.empty() || y.size() > 4 ||
      !all_digits(d) || !all_digits(m) || !all_digits(y))
    return false;
  const int day = std::stoi(std::string(d)), month = std::stoi(std::string(m)),
            year = std::stoi(std::string(y));
  // Comes before the test for a four-digit year, which would refuse the short zero year.
  if (day == 0 && month == 0 && year == 0) {  // Outlook's "0/0/00": none
    e.day = e.month = 0;
    e.year = 0;
    return true;
  }
  // A year of fewer than four digits is refused, not completed: "17/5/24" gives false because the
  // century is unknown.
  if (y.size() != 4 || !real_date(day, month, year)) return false;
  e.day = uint8_t(day);
  e.month = uint8_t(month);
  e.year = int16_t(year);
  return true;
}

// Expects a real date, since the month goes straight into the table. 28 February gives 29 February
// in 2024 but 1 March in 2023, and 31 December moves on to the next year.
Day next_day(Day d) {
  if (d.day < days_in_month(d.month, d.year)) return {d.day + 1, d.month, d.year};
  return d.month < 12 ? Day{1, d.month + 1, d.year} : Day{1, 1, d.year + 1};
}

// A record without a year is tested in kYearNotKnown instead, so whether 29 February passes then
// depends on that year being a leap year. A negative year is refused.
bool has_calendar_day(const Entry& e) {
  return real_date(e.day, e.month, e.year) ||
         (e.year == 0 && real_date(e.day, e.month, kYearNotKnown));
}

namespace {

// Days since 1 March of year 0 of the Gregorian calendar.
int64_t day_number(int day, int month, int year) {
  // Years are counted from March, so a leap day is the last day of its year and does not shift the
  // months after it. January and February therefore belong to the year before.
  const int64_t y = month <= 2 ? year - 1 : year;
  // Integer division rounds toward zero; taking off 399 first makes it round down for negative
  // years, which keeps yoe within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Days before the month, with March as 0, come from (153 * m + 2) / 5: April gives 155 / 5 = 31,
  // May gives 308 / 5 = 61. The day then counts from 0, so 1 March is day 0.
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  // 400 Gregorian years have 146097 days. Within them each 4th year adds a day and each 100th
  // takes one away.
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

// The day of the month of e in `year`: 29 February is 28 February in other
// years.
int day_of_month(const Entry& e, int year) {
  return e.month == 2 && e.day == 29 && days_in_month(2, year) == 28 ? 28 : e.day;
}

int64_t day_in(const Entry& e, int year) {
  return day_number(day_of_month(e, year), e.month, year);
}

}  // namespace

// Lists the records whose yearly day falls from today up to and including `days` days ahead,
// nearest first. With today 30/12/2024, a record of 02/01/1990 is moved to 2025, stands 3 days
// ahead and is printed with "35 years".
std::string upcoming(const std::vector<Entry>& entries, Day today, int days) {
  struct Line {
    int64_t in;  // days from today
    int year;
    // Points into `entries`, which must stay unchanged while the lines are in use.
    const Entry* e;
  };
  std::vector<Line> lines;
  const int64_t from = day_number(today.day, today.month, today.year);
  for (const Entry& e : entries) {
    if (!has_calendar_day(e)) continue;
    int year = today.year;
    // One step is enough: a day already past this year comes next year, at most 365 days ahead. A
    // day equal to today stays and gives 0. For 29 February seen from 1 March 2023, 28 February is
    // past, so 29 February 2024 is taken, 365 days on.
    if (day_in(e, year) < from) ++year;
    const int64_t in = day_in(e, year) - from;
    if (in <= days) lines.push_back({in, year, &e});
  }
  // Stable, so records of the same day keep the order of the list.
  std::stable_sort(lines.begin(), lines.end(),
                   [](const Line& a, const Line& b) { return a.in < b.in; });
  std::string out;
  for (const Line& l : lines) {
    char when[32], head[64];
    if (l.in == 0)
      std::snprintf(when, sizeof when, "today");
    else if (l.in == 1)
      std::snprintf(when, sizeof when, "tomorrow");
    else
      std::snprintf(when, sizeof when, "in %d days", int(l.in));
    // Prints the day as moved for that year, 28/02 for a leap-day record in a common year. The
    // name is added outside this fixed buffer, so its length does not matter here.
    std::snprintf(head, sizeof head, "%02d/%02d/%04d  %-11s  ", day_of_month(*l.e, l.year),
                  l.e->month, l.year, when);
    out += head + l.e->name;
    // The count of years needs a known year before the one shown. Year 0, a negative year, or a
    // record from the shown year itself gets no count.
    if (l.e->year > 0 && l.year > l.e->year) {
      const int years = l.year - l.e->year;
      out += ", " + std::to_string(years) + (years == 1 ? " year" : " years");
    }
    out += '\n';
  }
  return out;
}

// An empty text counts as 0, provided 0 lies within lo to hi; callers that need a number given
// must test for emptiness themselves.
bool read_int(std::string_view text, int32_t lo, int32_t hi, int32_t& out) {
  text = trim(text);
  if (text.empty()) {
    out = 0;
    return lo <= 0 && 0 <= hi;
  }
  // std::from_chars reads a minus sign but not a plus.
  if (text.front() == '+') text.remove_prefix(1);
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The number must use up the whole text, so "12a" fails. The 64-bit value lets one beyond
  // int32_t be compared with the limits before it is narrowed.
  if (ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi) return false;
  out = int32_t(v);
  return true;
}

// Takes the three numbers as they were stored, limited by the width of their fields and not by the
// calendar, so day 31 of month 2 is kept. Nothing is written to the entry unless all three can be
// read.
bool read_stored_date(std::string_view day, std::string_view month, std::string_view year,
                      Entry& e) {
  int32_t d = 0, m = 0, y = 0;
  if (!read_int(day, 0, UINT8_MAX, d) || !read_int(month, 0, UINT8_MAX, m) ||
      !read_int(year, INT16_MIN, INT16_MAX, y))
    return false;
  e.day = uint8_t(d);
  e.month = uint8_t(m);
  e.year = int16_t(y);
  return true;
}

// Empties the date but keeps the record; the flag lets append_entries count it for the report at
// the end of an import.
void bad_date(Entry& e) {
  e.day = e.month = 0;
  e.year = 0;
  e.bad_date = true;
}

// ---------------------------------------------------------------------------
// Records

std::string field_from_utf8(std::string_view utf8, Counts& counts) {
  // Controls other than line breaks and tabs have no place in a field: they
  // go to U+FFFD, which the conversion replaces and counts.
  const auto control = [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; };
  // Most of the work is skipped for a text without controls: the loop does not run and the
  // original bytes are converted without a copy.
  const bool controls = std::any_of(utf8.begin(), utf8.end(), control);
  std::string clean;
  for (size_t i = 0; controls && i < utf8.size(); ++i) {
    const uint8_t c = uint8_t(utf8[i]);
    // Drops the CR of a CR LF pair, so the break becomes one space: "a\r\nb" gives "a b".
    if (c == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n') continue;
    if (c == '\r' || c == '\n' || c == '\t')
      clean += ' ';
    else if (control(char(c)))
      text::append_utf8(clean, U'\uFFFD');
    else
      clean += char(c);
  }
  // A byte that bexta draws as a character TCVN3 lacks comes back as that
  // byte; NUL, tab and LF are no bytes of a loaded field.
  const auto field_byte = [](int b) { return b != 0 && b != '\t' && b != '\n'; };
  tcvn3::Changes changes;
  std::string out = tcvn3::from_utf8(controls ? std::string_view(clean) : utf8, font_unicode,
                                     field_byte, '?', changes);
  // Added to the totals, since one Counts serves every field of an import.
  counts.replaced += int32_t(changes.replaced);
  counts.lowered += int32_t(changes.lowered);
  // Cut after the conversion, when a character is one byte, so no UTF-8 sequence can be split.
  // append_entries copies the result with strcpy, which checks no size, and depends on this limit.
  if (out.size() > size_t(kLineMax)) {
    out.resize(kLineMax);
    ++counts.cut;
  }
  return out;
}

// Walks the list from its head and copies each record into UTF-8. `data` is the function's own
// copy of the pointer, so the caller's current record does not move.
std::vector<Entry> entries_of(bx::LIST* data, bool* sample_left_out) {
  std::vector<Entry> out;
  bx::headLIST(&data);
  const bool sample = data && is_sample_record(data);
  // Set before the return for an empty list, so the caller gets a definite false there.
  if (sample_left_out) *sample_left_out = sample;
  if (!data) return out;
  out.reserve(size_t(count_records(data)));
  for (bx::LIST* r = sample ? data->next : data; r; r = r->next)
    out.push_back({tcvn3::to_utf8(r->str, font_unicode), tcvn3::to_utf8(r->name, font_unicode),
                   tcvn3::to_utf8(r->U, font_unicode), uint8_t(r->key[0]), uint8_t(r->key[1]),
                   r->code});
  return out;
}

// Adds to the global DATA list and leaves DATA on the last record added. On false the earlier
// entries are still in the list; run_import then returns without writing the file, and its Records
// object frees them.
bool append_entries(const std::vector<Entry>& entries, Counts& counts) {
  // Starting from the last record keeps the entries in the order of the input.
  bx::tailLIST(&DATA);
  for (const Entry& e : entries) {
    if (!bx::pushLIST(&DATA, field_from_utf8(e.name, counts).c_str(), 0)) return false;
    std::strcpy(DATA->name, field_from_utf8(e.address, counts).c_str());
    std::strcpy(DATA->U, field_from_utf8(e.notes, counts).c_str());
    // The byte goes into a char, which may be signed; entries_of casts it back through uint8_t, so
    // values above 127 survive the round trip.
    DATA->key[0] = char(e.day);
    DATA->key[1] = char(e.month);
    DATA->code = e.year;
    if (e.bad_date) ++counts.bad_dates;
  }
  return true;
}

std::string write(Format f, const std::vector<Entry>& entries) {
  switch (f) {
    case Format::csv:
      return write_csv(entries);
    case Format::vcard:
      return write_vcard(entries);
    case Format::jcal:
      return write_jcal(entries);
    case Format::ics:
#ifdef BEXTA_ICS
      return write_ics(entries);
#else
      return {};  // the command refuses it first
#endif
    case Format::json:
      break;
  }
  return write_json(entries);
}

// Throws FormatError for the two calendar formats, which can be written but not read; run_import
// turns the exception into a message and status 2.
std::vector<Entry> read(Format f, std::string_view text) {
  switch (f) {
    case Format::csv:
      return read_csv(text);
    case Format::vcard:
      return read_vcard(text);
    case Format::jcal:
    case Format::ics:
      throw FormatError("calendars are not read");
    case Format::json:
      break;
  }
  return read_json(text);
}

// A known extension decides before the content does. Standard input comes with an empty name and
// so goes by content alone.
Format detect(std::string_view name, std::string_view text) {
  const std::string ext = std::filesystem::path(name).extension().string();
  if (equal_nocase(ext, ".csv")) return Format::csv;
  if (equal_nocase(ext, ".vcf") || equal_nocase(ext, ".vcard")) return Format::vcard;
  if (equal_nocase(ext, ".json")) return Format::json;
  // Shortens the local view alone; the reader still receives the text with its byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
  if (text.starts_with("[") || text.starts_with("{")) return Format::json;
  // CSV has no mark of its own, so it is the answer for whatever was not recognised.
  return equal_nocase(text.substr(0, 11), "BEGIN:VCARD") ? Format::vcard : Format::csv;
}

// ---------------------------------------------------------------------------
// The command

namespace {

// In the order of the Format values: format_named turns an index into a Format and run_import does
// the reverse, so a new format must take the same place in both.
constexpr const char* kFormatNames[] = {"csv", "vcard", "json", "jcal", "ics"};

// Writes to stderr, which keeps messages out of an export sent to standard output. Status 2 goes
// with a bad command line or input, 1 with the data file or the output.
int fail(int status, const std::string& message) {
  std::fprintf(stderr, "bexta: %s\n", message.c_str());
  return status;
}

std::optional<Format> format_named(std::string_view name) {
  for (size_t i = 0; i < std::size(kFormatNames); ++i)
    if (name == kFormatNames[i]) return Format(i);
  return std::nullopt;
}

// `records` says no more than that the first byte is 'H'; an import has the rest examined by
// check_data_file.
enum class DataFile { missing, empty, records, foreign, unreadable };

// What is at `path`, by its first byte, without blocking on a FIFO or device.
DataFile probe(const std::string& path, std::string* read = nullptr) {
  std::string own;
  // With a buffer from the caller the bytes stay available after the probe, so run_import need not
  // read the file a second time.
  std::string& bytes = read ? *read : own;
  switch (pc::read_regular_file(path, bytes)) {
    case pc::ReadResult::missing:
      return DataFile::missing;
    case pc::ReadResult::refused:
      return DataFile::unreadable;
    case pc::ReadResult::ok:
      break;
  }
  return bytes.empty() ? DataFile::empty : bytes[0] == 'H' ? DataFile::records : DataFile::foreign;
}

// The whole input; "-" is standard input.
std::optional<std::string> slurp(const std::string& name) {
  std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[1 << 16];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  // The error flag has to be read before fclose, after which the stream is gone.
  const bool ok = !std::ferror(f);
  if (f != stdin) std::fclose(f);
  if (!ok) return std::nullopt;
  return out;
}

// The records list for the length of a command.
struct Records {
  // Empties the list before the command and again on every return, so DATA holds nothing but what
  // the command puts there.
  Records() { bx::freeLIST(&DATA); }
  ~Records() { bx::freeLIST(&DATA); }
  Records(const Records&) = delete;
  Records& operator=(const Records&) = delete;
};

// Checks that `file` is a data file or nothing yet; the message when not.
std::optional<std::string> unusable(const std::string& file, DataFile state) {
  // Missing and empty files pass: an import creates or fills them, while the other two commands
  // refuse a missing file beforehand.
  if (state == DataFile::foreign) return file + ": not a bexta data file";
  if (state == DataFile::unreadable) return "cannot read " + file + " as a data file";
  return std::nullopt;
}

// 128 + the number of a signal that came during the command, else 0.
int signalled() {
  // Follows the shell convention, so signal 2 gives status 130.
  return pc::quit_signal() ? 128 + pc::quit_signal() : 0;
}

int run_export(Format f, const std::string& file, const std::optional<std::string>& output) {
  const DataFile state = probe(file);
  if (state == DataFile::missing) return fail(1, file + ": no such data file");
  if (auto why = unusable(file, state)) return fail(1, *why);
  Records records;
  PUT_INIT(file.c_str());
  bool sample = false;
  const std::vector<Entry> entries = entries_of(DATA, &sample);
  const std::string text = write(f, entries);
  // A signal during the load or the conversion ends the command before the output is touched.
  if (const int s = signalled()) return s;
  if (output) {
    if (!pc::replace_file(*output, text)) return fail(1, "cannot write " + *output);
  } else if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() ||
             std::fflush(stdout) != 0) {
    return fail(1, "cannot write the standard output");
  }
  // A calendar holds the records with a day of the calendar alone.
  const size_t written =
      f == Format::ics || f == Format::jcal
          ? size_t(std::count_if(entries.begin(), entries.end(), has_calendar_day))
          : entries.size();
  std::fprintf(stderr, "bexta: records written from %s: %zu\n%s", file.c_str(), written,
               sample ? "  the sample record at its start left out\n" : "");
  // The sample record is not among the entries, so it is not counted here: 10 entries of which 3
  // have no calendar day give 7 written and 3 left out.
  if (written < entries.size())
    std::fprintf(stderr, "  records without a day of the calendar left out: %zu\n",
                 entries.size() - written);
  return signalled();
}

// The records are written after the bytes of the data file, which stay as
// they are; a file that a load would change is refused.
int run_import(std::optional<Format> f, const std::string& input, const std::string& file) {
  // The input is read and parsed in full before the data file is looked at, and that file is
  // written in the last step. A failure on the way leaves it unchanged.
  const std::optional<std::string> text = slurp(input);
  if (!text) return fail(2, "cannot read " + input);
  if (const int s = signalled()) return s;
  const Format format = f ? *f : detect(input == "-" ? "" : input, *text);
  std::vector<Entry> entries;
  try {
    entries = read(format, *text);
  } catch (const FormatError& e) {
    return fail(2, input + ": not " + kFormatNames[int(format)] + ": " + e.what());
  }
  std::string bytes;
  const DataFile state = probe(file, &bytes);
  if (auto why = unusable(file, state)) return fail(1, *why);
  // A new data file starts as the one byte by which probe knows such files.
  if (bytes.empty()) bytes = "H";
  const DataFileCheck check = check_data_file(bytes);
  if (check.changed)
    return fail(1, file + ": record " + std::to_string(check.changed) + " (\"" +
                       tcvn3::to_utf8(check.name, font_unicode) +
                       "\") would not load as it is: " + check.why + "; nothing was added");
  if (check.records > kMaxRecords)
    return fail(1, file + " holds more than " + std::to_string(kMaxRecords) +
                       " records, more than bexta loads; nothing was added");
  // An empty file also receives the sample record, hence the extra 1: 0 records and 5 entries make
  // 6.
  if (int64_t(check.records) + (check.records == 0) + int64_t(entries.size()) > kMaxRecords)
    return fail(1, file + " would hold more than " + std::to_string(kMaxRecords) + " records");
  // From here the list holds the new records alone, not those of the file, so records_bytes gives
  // just what has to be appended.
  Records records;
  // The views open past the first record and refuse to edit or delete it, so the sample must take
  // that place ahead of the first imported entry.
  if (check.records == 0) sample_record();
  Counts counts;
  if (!append_entries(entries, counts)) return fail(1, "out of memory");
  bytes += records_bytes();
  // The last point at which a signal stops the import; once the file is replaced the status is 0.
  if (const int s = signalled()) return s;
  if (!pc::replace_file(file, bytes)) return fail(1, "cannot write " + file);
  std::fprintf(stderr,
               "bexta: records added to %s: %zu\n"
               "  characters replaced with '?': %d\n"
               "  capitals with a tone made small letters: %d\n"
               "  fields cut at %d characters: %d\n"
               "  dates that could not be read: %d\n",
               file.c_str(), entries.size(), counts.replaced, counts.lowered, kLineMax, counts.cut,
               counts.bad_dates);
  return 0;
}

int run_upcoming(int days, const std::string& file) {
  const DataFile state = probe(file);
  if (state == DataFile::missing) return fail(1, file + ": no such data file");
  if (auto why = unusable(file, state)) return fail(1, *why);
  Records records;
  PUT_INIT(file.c_str());
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Uses the local calendar day. tm_mon counts from 0 and tm_year from 1900, hence the + 1 and +
  // 1900.
  const std::string text =
      upcoming(entries_of(DATA), {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900}, days);
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
    return fail(1, "cannot write the standard output");
  return 0;
}

}  // namespace

// Returns the exit status of the command, or -1 when the arguments ask for no export, import or
// upcoming list. Arguments are gathered first and checked together afterwards, so their order does
// not matter, except among the file names.
int command(int argc, char** argv) {
  std::optional<std::string> exp, imp, output, upcoming;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a.substr(0, 8) == "--telex=" || a.substr(0, 9) == "--search=" ||
        a.substr(0, 7) == "--sort=" || a == "--modern")
      continue;  // the records manager's own
    if (a == "--upcoming" || a.starts_with("--upcoming=")) {
      // The value starts after the 11 characters of "--upcoming=". Bare "--upcoming" means 7 days
      // and, unlike the options below, does not take the next argument: in "--upcoming 5" the 5 is
      // a file name.
      upcoming = a.size() > 10 ? std::string(a.substr(11)) : "7";
      continue;
    }
    bool taken = false;
    for (auto [name, value] :
         {std::pair{"--export", &exp}, {"--import", &imp}, {"--output", &output}}) {
      const size_t n = std::strlen(name);
      // The character after the name must be '=' or the end, so a longer word that merely begins
      // with "--export" does not match.
      if (a.substr(0, n) != name || (a.size() > n && a[n] != '=')) continue;
      if (a.size() > n)
        *value = std::string(a.substr(n + 1));
      else if (i + 1 < argc)
        *value = argv[++i];
      else
        return fail(2, std::string(name) + " needs a value");
      taken = true;
      break;
    }
    if (!taken) files.emplace_back(a);
  }
  if (!exp && !imp && !upcoming) {
    if (output) return fail(2, "--output goes with --export");
    return -1;
  }
  if (int(bool(exp)) + int(bool(imp)) + int(bool(upcoming)) > 1)
    return fail(2, "--export, --import and --upcoming go one at a time");
  if (upcoming) {
    int32_t days = 0;
    // The second test catches "--upcoming=", which read_int would accept as 0.
    if (!read_int(*upcoming, 0, 366, days) || trim(*upcoming).empty())
      return fail(2, "--upcoming takes a number of days from 0 to 366");
    if (output) return fail(2, "--output goes with --export");
    if (files.size() > 1) return fail(2, "--upcoming takes one data file");
    return run_upcoming(days, files.empty() ? kDefaultFile : files[0]);
  }
  if (exp) {
    const std::optional<Format> f = format_named(*exp);
    if (!f) return fail(2, "--export takes csv, vcard, json, jcal or ics");
#ifndef BEXTA_ICS
    if (*f == Format::ics) return fail(2, "--export=ics is not in this build");
#endif
    if (output && output->empty()) return fail(2, "--output needs a file name");
    if (files.size() > 1) return fail(2, "--export takes one data file");
    return run_export(*f, files.empty() ? kDefaultFile : files[0], output);
  }
  const std::optional<Format> f = format_named(*imp);
  // "auto" is no format name and leaves f empty, which tells run_import to detect the format.
  if ((!f || *f == Format::ics || *f == Format::jcal) && *imp != "auto")
    return fail(2, "--import takes csv, vcard, json or auto");
  if (output) return fail(2, "--output goes with --export");
  if (files.empty() || files.size() > 2)
    return fail(2, "--import takes an input (- for the standard input) and one data file");
  return run_import(f, files[0], files.size() > 1 ? files[1] : kDefaultFile);
}

}  // namespace interchange
