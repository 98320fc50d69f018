// CSV after RFC 4180: a header row, fields quoted when needed, CRLF line
// ends. Reading also takes a byte order mark, LF or CR line ends and the
// column names of address-book exports (Outlook, Thunderbird, Google), whose
// name parts are joined family name first.
#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "interchange.h"

namespace interchange {

namespace {

using Row = std::vector<std::string>;

void put_field(std::string& out, std::string_view f) {
  // Only the characters that split_rows treats as special need quotes; other fields are written
  // bare.
  const bool quote = std::any_of(
      f.begin(), f.end(), [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (!quote) {
    out += f;
    return;
  }
  out += '"';
  for (size_t at = 0;;) {
    const size_t q = f.find('"', at);
    // Each piece runs through its quote, and the line below the loop's test adds the second one,
    // so a"b is written as "a""b". The last piece has no quote and ends the loop.
    out += f.substr(at, q == std::string_view::npos ? q : q + 1 - at);
    if (q == std::string_view::npos) break;
    out += '"';
    at = q + 1;
  }
  out += '"';
}

// The longest int32_t takes 11 characters, so 16 leave room for the one put after it.
void put_number(std::string& out, int32_t n, char after) {
  char buf[16];
  char* end = std::to_chars(buf, buf + sizeof buf, n).ptr;
  *end++ = after;
  out.append(buf, end);
}

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

// The rows of the text; a blank line is no row.
std::vector<Row> split_rows(std::string_view s) {
  std::vector<Row> rows;
  size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  int32_t line = 1;
  const auto where = [](int32_t n) { return "line " + std::to_string(n) + ": "; };
  while (i < s.size()) {
    Row row;
    if (!is_line_end(s[i])) {
      for (;;) {
        std::string field;
        if (i < s.size() && s[i] == '"') {
          const int32_t start = line;
          for (++i;;) {
            const size_t quote = s.find('"', i);
            if (quote == std::string_view::npos)
              throw FormatError(where(start) + "a quoted field does not end");
            const std::string_view run = s.substr(i, quote - i);
            line += int32_t(std::count(run.begin(), run.end(), '\n'));
            field += run;
            i = quote + 1;
            if (i >= s.size() || s[i] != '"') break;
            field += '"';  // a doubled quote
            ++i;
          }
          if (i < s.size() && s[i] != ',' && !is_line_end(s[i]))
            throw FormatError(where(line) + "text after the closing quote of a field");
        } else {
          const size_t from = i;
          while (i < s.size() && s[i] != ',' && !is_line_end(s[i])) ++i;
          field = s.substr(from, i - from);
        }
        row.push_back(std::move(field));
        if (i >= s.size() || s[i] != ',') break;
        ++i;
      }
    }
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
    ++line;
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

enum Column {
  kName,
  kAddress,
  kNotes,
  kDay,
  kMonth,
  kYear,
  kBirthday,
  kFamily,  // the parts of a name and an address, when the whole is not given
  kMiddle,
  kGiven,
  kStreet,
  kPlace,
  kColumns
};

// The header names of each column, the preferred first.
const std::array<std::vector<std::string_view>, kColumns> kHeaders = {{
    {"name", "full name", "display name"},
    {"address", "address 1 - formatted"},
    {"notes", "note"},
    {"day", "birth day"},
    {"month", "birth month"},
    {"year", "birth year"},
    {"birthday"},
    {"last name", "family name", "surname"},
    {"middle name", "additional name"},
    {"first name", "given name"},
    {"home address", "home street", "home address 2", "home street 2", "home street 3"},
    {"home city", "home state", "home postal code", "home zipcode", "home country/region",
     "home country"},
}};

}  // namespace

std::string write_csv(const std::vector<Entry>& entries) {
  std::string out = "name,address,notes,day,month,year\r\n";
  size_t size = out.size();
  // The 32 covers the separators, the CRLF and the longest numbers. Doubled quotes may need more,
  // and then the string just grows.
  for (const Entry& e : entries) size += e.name.size() + e.address.size() + e.notes.size() + 32;
  out.reserve(size);
  for (const Entry& e : entries) {
    for (const std::string* f : {&e.name, &e.address, &e.notes}) {
      put_field(out, *f);
      out += ',';
    }
    put_number(out, e.day, ',');
    put_number(out, e.month, ',');
    // The '\r' put after the year and the '\n' below make the CRLF.
    put_number(out, e.year, '\r');
    out += '\n';
  }
  return out;
}

std::vector<Entry> read_csv(std::string_view text) {
  const std::vector<Row> rows = split_rows(text);
  if (rows.empty()) throw FormatError("no header row");

  // For each column, the indexes of the fields under one of its names, in the
  // order of the names.
  std::array<std::vector<size_t>, kColumns> at;
  bool known = false;
  for (int c = 0; c < kColumns; ++c)
    for (std::string_view name : kHeaders[c])
      for (size_t i = 0; i < rows[0].size(); ++i)
        if (equal_nocase(trim(rows[0][i]), name)) {
          at[c].push_back(i);
          known = true;
        }
  if (!known) throw FormatError("the header names no column of name, address, notes or the date");

  const auto value = [&](const Row& row, int c) -> std::string_view {
    for (size_t i : at[c])
      if (i < row.size() && !row[i].empty()) return row[i];
    return {};
  };
  // The filled fields of the columns, in their order, joined by `glue`.
  const auto joined = [&](const Row& row, std::initializer_list<Column> columns,
                          std::string_view glue) {
    std::string out;
    for (Column c : columns)
      for (size_t i : at[c])
        if (i < row.size() && !trim(row[i]).empty())
          out += (out.empty() ? "" : std::string(glue)) + std::string(trim(row[i]));
    return out;
  };
  const bool stored_date = !at[kDay].empty() || !at[kMonth].empty() || !at[kYear].empty();
  std::vector<Entry> out;
  out.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    Entry& e = out.emplace_back();
    e.name = value(row, kName);
    // In the Vietnamese order: the family name first.
    if (e.name.empty()) e.name = joined(row, {kFamily, kMiddle, kGiven}, " ");
    e.address = value(row, kAddress);
    if (e.address.empty()) e.address = joined(row, {kStreet, kPlace}, ", ");
    e.notes = value(row, kNotes);
    if (stored_date) {
      if (!read_stored_date(value(row, kDay), value(row, kMonth), value(row, kYear), e))
        bad_date(e);
    } else if (const std::string_view b = value(row, kBirthday); !b.empty()) {
      if (!read_date(b, e)) bad_date(e);
    }
  }
  return out;
}

}  // namespace interchange
