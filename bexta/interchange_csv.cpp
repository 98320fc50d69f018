// CSV after RFC 4180: a header row, fields quoted when needed, CRLF line
// ends. Reading also takes a byte order mark, LF or CR line ends and the
// column names of address-book exports.
#include <array>
#include <string>

#include "interchange.h"

namespace interchange {

namespace {

using Row = std::vector<std::string>;

void put_field(std::string& out, std::string_view f) {
  if (f.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += f;
    return;
  }
  out += '"';
  for (char c : f) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool line_end(char c) {
  return c == '\r' || c == '\n';
}

// The rows of the text; a blank line is no row.
std::vector<Row> split_rows(std::string_view s) {
  std::vector<Row> rows;
  size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  int32_t line = 1;
  const auto where = [&] { return "line " + std::to_string(line) + ": "; };
  while (i < s.size()) {
    Row row;
    if (!line_end(s[i])) {
      for (;;) {
        std::string field;
        if (s[i] == '"') {
          const std::string start = where();
          for (++i;; ++i) {
            if (i >= s.size()) throw FormatError(start + "a quoted field does not end");
            if (s[i] == '"') {
              if (i + 1 < s.size() && s[i + 1] == '"') {
                ++i;
              } else {
                ++i;
                break;
              }
            } else if (s[i] == '\n') {
              ++line;
            }
            field += s[i];
          }
          if (i < s.size() && s[i] != ',' && !line_end(s[i]))
            throw FormatError(where() + "text after the closing quote of a field");
        } else {
          const size_t end = s.find_first_of(",\r\n", i);
          field = s.substr(i, end == std::string_view::npos ? end : end - i);
          i = end == std::string_view::npos ? s.size() : end;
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

enum Column { kName, kAddress, kNotes, kDay, kMonth, kYear, kBirthday, kColumns };

// The header names of each column, the preferred first.
const std::array<std::vector<std::string_view>, kColumns> kHeaders = {{
    {"name", "full name", "display name"},
    {"address", "home address", "address 1 - formatted"},
    {"notes", "note"},
    {"day"},
    {"month"},
    {"year"},
    {"birthday"},
}};

std::string header_key(std::string_view h) {
  while (!h.empty() && h.front() == ' ') h.remove_prefix(1);
  while (!h.empty() && h.back() == ' ') h.remove_suffix(1);
  std::string k(h);
  for (char& c : k) c = char(std::tolower(uint8_t(c)));
  return k;
}

}  // namespace

std::string write_csv(const std::vector<Entry>& entries) {
  std::string out = "name,address,notes,day,month,year\r\n";
  for (const Entry& e : entries) {
    for (const std::string* f : {&e.name, &e.address, &e.notes}) {
      put_field(out, *f);
      out += ',';
    }
    out += std::to_string(e.day) + ',' + std::to_string(e.month) + ',' + std::to_string(e.year) +
           "\r\n";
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
        if (header_key(rows[0][i]) == name) {
          at[c].push_back(i);
          known = true;
        }
  if (!known) throw FormatError("the header names no column of name, address, notes or the date");

  const auto value = [&](const Row& row, int c) -> std::string_view {
    for (size_t i : at[c])
      if (i < row.size() && !row[i].empty()) return row[i];
    return {};
  };
  const bool stored_date = !at[kDay].empty() || !at[kMonth].empty() || !at[kYear].empty();
  std::vector<Entry> out;
  out.reserve(rows.size() - 1);
  for (size_t r = 1; r < rows.size(); ++r) {
    const Row& row = rows[r];
    Entry& e = out.emplace_back();
    e.name = value(row, kName);
    e.address = value(row, kAddress);
    e.notes = value(row, kNotes);
    if (stored_date) {
      if (!read_stored_date(value(row, kDay), value(row, kMonth), value(row, kYear), e))
        bad_date(e);
    } else if (const std::string_view b = value(row, kBirthday); !b.empty()) {
      if (!read_iso_date(b, e)) bad_date(e);
    }
  }
  return out;
}

}  // namespace interchange
