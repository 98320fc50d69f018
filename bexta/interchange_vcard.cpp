// vCard: written as 3.0 (RFC 2426); read as 2.1, 3.0 and 4.0 (RFC 6350).
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/utf8.h"
#include "interchange.h"

namespace interchange {

namespace {

// Lines are folded before this many octets, never inside a character.
constexpr size_t kFoldAt = 75;

void put_line(std::string& out, std::string_view line) {
  size_t limit = kFoldAt;
  while (line.size() > limit) {
    size_t cut = limit;
    while (cut > 0 && (uint8_t(line[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = limit;  // no character starts in it: not UTF-8
    out += line.substr(0, cut);
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = kFoldAt - 1;  // after the space that marks the fold
  }
  out += line;
  out += "\r\n";
}

// Appends text with the escapes of a text value.
void put_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    out += c;
  }
}

// N in the Vietnamese order: the first word is the family name, the last the
// given name, those between additional names. A single word is the given name.
void put_structured_name(std::string& line, std::string_view name) {
  name = trim(name);
  const size_t first = name.find(' '), last = name.rfind(' ');
  std::string_view family, additional, given = name;
  if (first != std::string_view::npos) {
    family = name.substr(0, first);
    additional = trim(name.substr(first, last - first));
    given = name.substr(last + 1);
  }
  line = "N:";
  for (std::string_view part : {family, given, additional}) {
    put_escaped(line, part);
    line += ';';
  }
  line += ';';
}

// Splits at each `sep` that no backslash escapes; the escapes stay.
std::vector<std::string_view> split_raw(std::string_view v, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\')
      ++i;
    else if (v[i] == sep) {
      parts.push_back(v.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(v.substr(start));
  return parts;
}

std::string unescaped(std::string_view v) {
  std::string out;
  out.reserve(v.size());
  for (size_t at = 0;;) {
    const size_t slash = v.find('\\', at);
    if (slash == std::string_view::npos || slash + 1 == v.size()) {
      out += v.substr(at);
      return out;
    }
    out += v.substr(at, slash - at);
    const char c = v[slash + 1];
    out += c == 'n' || c == 'N' ? '\n' : c;
    at = slash + 2;
  }
}

// The values of a structured property joined by `glue`, empty ones left out;
// the comma-separated values inside one part too.
std::string joined(std::string_view v, const char* glue) {
  std::string out;
  for (std::string_view part : split_raw(v, ';'))
    for (std::string_view item : split_raw(part, ',')) {
      const std::string text = unescaped(item);
      if (text.empty()) continue;
      if (!out.empty()) out += glue;
      out += text;
    }
  return out;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string from_quoted_printable(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '=' && i + 2 < v.size() && hex(v[i + 1]) >= 0 && hex(v[i + 2]) >= 0) {
      out += char(hex(v[i + 1]) * 16 + hex(v[i + 2]));
      i += 2;
    } else {
      out += v[i];
    }
  }
  return out;
}

// One content line: name (group taken off), parameters and value.
struct Property {
  std::string name;
  bool quoted_printable = false;
  // CHARSET=ISO-8859-1 and its kin: each byte is the character of that code.
  // Windows-1252 differs only in 0x80-0x9F, which then come out replaced.
  bool latin1 = false;
  std::string value;
};

// The position of the colon that ends the name and the parameters, outside
// quoted parameter values; npos when there is none.
size_t value_colon(std::string_view line) {
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    if (line[i] == ':' && !quoted) return i;
  }
  return std::string_view::npos;
}

bool quoted_printable_param(std::string_view param) {
  return equal_nocase(param, "QUOTED-PRINTABLE") ||
         equal_nocase(param, "ENCODING=QUOTED-PRINTABLE");
}

bool is_quoted_printable(std::string_view line) {
  const size_t colon = value_colon(line);
  if (colon == std::string_view::npos) return false;
  const std::vector<std::string_view> params = split_raw(line.substr(0, colon), ';');
  return std::any_of(params.begin() + 1, params.end(), quoted_printable_param);
}

// A line with its colon at `colon`.
Property parse(std::string_view line, size_t colon) {
  Property p;
  const std::vector<std::string_view> params = split_raw(line.substr(0, colon), ';');
  std::string_view name = params[0];
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  p.name = name;
  for (char& c : p.name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (size_t i = 1; i < params.size(); ++i) {
    const std::string_view q = params[i];
    if (quoted_printable_param(q)) p.quoted_printable = true;
    for (const char* l : {"CHARSET=ISO-8859-1", "CHARSET=LATIN1", "CHARSET=WINDOWS-1252"})
      if (equal_nocase(q, l)) p.latin1 = true;
  }
  std::string_view value = line.substr(colon + 1);
  p.value = p.quoted_printable ? from_quoted_printable(value) : std::string(value);
  if (p.latin1) {
    std::string utf8;
    for (char c : p.value) text::append_utf8(utf8, char32_t(uint8_t(c)));
    p.value = utf8;
  }
  return p;
}

// Joins the physical lines into logical ones and calls each(line, number of
// its first line) for them in turn: a line that starts with a space or tab
// goes on the one before (in 2.1 the blank stays), and so does every line
// after a quoted-printable one ending in a soft break "=".
template <class F>
void unfold(std::string_view s, F each) {
  bool v21 = false;
  std::string line;
  int32_t number = 0, start = 0;
  const auto emit = [&] {
    if (start == 0) return;
    if (equal_nocase(line, "BEGIN:VCARD")) v21 = false;
    if (equal_nocase(line, "VERSION:2.1")) v21 = true;
    each(std::string_view(line), start);
  };
  for (size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < s.size();) {
    const size_t end = line_end(s, i);
    const std::string_view l = s.substr(i, end - i);
    i = end;
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
    ++number;
    if (start && line.ends_with('=') && is_quoted_printable(line)) {
      line.pop_back();
      line += l;
    } else if (start && !l.empty() && (l[0] == ' ' || l[0] == '\t')) {
      line += v21 ? l : l.substr(1);
    } else {
      emit();
      line = l;
      start = number;
    }
  }
  emit();
}

// What one card gathers.
struct Card {
  bool has_fn = false, has_n = false, has_adr = false, has_bday = false, has_stored = false;
  std::string fn, n, adr, bday, stored;
  std::vector<std::string> notes;

  void add(const Property& p) {
    const auto first = [&](bool& has, std::string& v) {
      if (!has) v = p.value;
      has = true;
    };
    if (p.name == "FN") first(has_fn, fn);
    if (p.name == "N") first(has_n, n);
    if (p.name == "ADR") first(has_adr, adr);
    if (p.name == "BDAY") first(has_bday, bday);
    if (p.name == "X-BEXTA-DATE") first(has_stored, stored);
    if (p.name == "NOTE") notes.push_back(unescaped(p.value));
  }

  Entry entry() const {
    Entry e;
    e.name = unescaped(fn);
    if (e.name.empty() && has_n) {
      // Back to the Vietnamese order: prefix, family, additional, given, suffix.
      const std::vector<std::string_view> parts = split_raw(n, ';');
      std::string in_order;
      for (size_t i : {3, 0, 2, 1, 4})
        if (i < parts.size()) in_order += std::string(parts[i]) + ';';
      e.name = joined(in_order, " ");
    }
    e.address = joined(adr, ", ");
    for (const std::string& note : notes) {
      if (note.empty()) continue;
      if (!e.notes.empty()) e.notes += "; ";
      e.notes += note;
    }
    if (has_stored) {
      const std::vector<std::string_view> d = split_raw(stored, '/');
      if (d.size() != 3 || !read_stored_date(d[0], d[1], d[2], e)) bad_date(e);
    } else if (has_bday && !read_date(bday, e)) {
      bad_date(e);
    }
    return e;
  }
};

}  // namespace

std::string write_vcard(const std::vector<Entry>& entries) {
  std::string out, line;
  size_t size = 0;
  for (const Entry& e : entries)
    size += 2 * e.name.size() + e.address.size() + e.notes.size() + 128;
  out.reserve(size);
  const auto text_line = [&](const char* prefix, std::string_view text, const char* suffix) {
    line = prefix;
    put_escaped(line, text);
    line += suffix;
    put_line(out, line);
  };
  for (const Entry& e : entries) {
    out += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    text_line("FN:", e.name, "");
    put_structured_name(line, e.name);
    put_line(out, line);
    if (!e.address.empty()) text_line("ADR:;;", e.address, ";;;;");
    if (!e.notes.empty()) text_line("NOTE:", e.notes, "");
    char date[32];
    if (real_date(e.day, e.month, e.year)) {
      std::snprintf(date, sizeof date, "BDAY:%04d-%02d-%02d", e.year, e.month, e.day);
      put_line(out, date);
    } else if (e.day || e.month || e.year) {
      std::snprintf(date, sizeof date, "X-BEXTA-DATE:%d/%d/%d", e.day, e.month, e.year);
      put_line(out, date);
    }
    out += "END:VCARD\r\n";
  }
  return out;
}

std::vector<Entry> read_vcard(std::string_view text) {
  std::vector<Entry> out;
  int depth = 0;  // cards inside cards (AGENT in 2.1) are passed over
  Card card;
  int32_t begun = 0;
  unfold(text, [&](std::string_view line, int32_t number) {
    if (line.empty()) return;
    const auto error = [&](const char* what) {
      return FormatError("line " + std::to_string(number) + ": " + what);
    };
    const size_t colon = value_colon(line);
    if (colon == std::string::npos) throw error("no colon in the line");
    const Property p = parse(line, colon);
    const bool card_word = equal_nocase(trim(p.value), "VCARD");
    if (p.name == "BEGIN" && card_word) {
      if (depth++ == 0) {
        card = Card();
        begun = number;
      }
    } else if (depth == 0) {
      throw error("outside a card");
    } else if (p.name == "END" && card_word) {
      if (--depth == 0) out.push_back(card.entry());
    } else if (depth == 1) {
      card.add(p);
    }
  });
  if (depth > 0) throw FormatError("line " + std::to_string(begun) + ": the card does not end");
  return out;
}

}  // namespace interchange
