// vCard: written as 3.0 (RFC 2426); read as 2.1, 3.0 and 4.0 (RFC 6350).
#include <cctype>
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
    out += line.substr(0, cut);
    out += "\r\n ";
    line.remove_prefix(cut);
    limit = kFoldAt - 1;  // after the space that marks the fold
  }
  out += line;
  out += "\r\n";
}

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '\\' || c == ',' || c == ';') out += '\\';
    out += c;
  }
  return out;
}

// N in the Vietnamese order: the first word is the family name, the last the
// given name, those between additional names. A single word is the given name.
std::string structured_name(std::string_view name) {
  std::vector<std::string_view> words;
  for (size_t i = 0; i < name.size();) {
    const size_t end = std::min(name.find(' ', i), name.size());
    if (end > i) words.push_back(name.substr(i, end - i));
    i = end + 1;
  }
  std::string family, given, additional;
  if (words.size() == 1) {
    given = words[0];
  } else if (words.size() > 1) {
    family = words.front();
    given = words.back();
    for (size_t i = 1; i + 1 < words.size(); ++i)
      additional += std::string(i > 1 ? " " : "") + std::string(words[i]);
  }
  return "N:" + escaped(family) + ";" + escaped(given) + ";" + escaped(additional) + ";;";
}

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(uint8_t(a[i])) != std::toupper(uint8_t(b[i]))) return false;
  return true;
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
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      ++i;
      out += v[i] == 'n' || v[i] == 'N' ? '\n' : v[i];
    } else {
      out += v[i];
    }
  }
  return out;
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

bool is_quoted_printable(std::string_view line) {
  const size_t colon = value_colon(line);
  if (colon == std::string_view::npos) return false;
  for (std::string_view p : split_raw(line.substr(0, colon), ';'))
    if (equal_nocase(p, "QUOTED-PRINTABLE") || equal_nocase(p, "ENCODING=QUOTED-PRINTABLE"))
      return true;
  return false;
}

Property parse(std::string_view line) {
  Property p;
  const size_t colon = value_colon(line);
  const std::vector<std::string_view> params = split_raw(line.substr(0, colon), ';');
  std::string_view name = params[0];
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  p.name = name;
  for (char& c : p.name) c = char(std::toupper(uint8_t(c)));
  for (size_t i = 1; i < params.size(); ++i) {
    const std::string_view q = params[i];
    if (equal_nocase(q, "QUOTED-PRINTABLE") || equal_nocase(q, "ENCODING=QUOTED-PRINTABLE"))
      p.quoted_printable = true;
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

// A logical line and the number of the line it starts on.
struct Line {
  std::string text;
  int32_t number;
};

// Physical lines joined into logical ones: a line that starts with a space
// or tab goes on the one before (in 2.1 the blank stays), and so does every
// line after a quoted-printable one ending in a soft break "=".
std::vector<Line> unfold(std::string_view s) {
  std::vector<Line> out;
  bool v21 = false;
  int32_t number = 0;
  const auto finished = [&] {
    if (out.empty()) return;
    const std::string& t = out.back().text;
    if (equal_nocase(t, "BEGIN:VCARD")) v21 = false;
    if (equal_nocase(t, "VERSION:2.1")) v21 = true;
  };
  for (size_t i = s.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < s.size();) {
    size_t end = s.find_first_of("\r\n", i);
    if (end == std::string_view::npos) end = s.size();
    const std::string_view l = s.substr(i, end - i);
    i = end;
    if (i < s.size() && s[i] == '\r') ++i;
    if (i < s.size() && s[i] == '\n') ++i;
    ++number;
    if (!out.empty() && out.back().text.ends_with('=') && is_quoted_printable(out.back().text)) {
      out.back().text.pop_back();
      out.back().text += l;
    } else if (!out.empty() && !l.empty() && (l[0] == ' ' || l[0] == '\t')) {
      out.back().text += v21 ? l : l.substr(1);
    } else {
      finished();
      out.push_back({std::string(l), number});
    }
  }
  finished();
  return out;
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
    } else if (has_bday && !read_iso_date(bday, e)) {
      bad_date(e);
    }
    return e;
  }
};

}  // namespace

std::string write_vcard(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) {
    put_line(out, "BEGIN:VCARD");
    put_line(out, "VERSION:3.0");
    put_line(out, "FN:" + escaped(e.name));
    put_line(out, structured_name(e.name));
    if (!e.address.empty()) put_line(out, "ADR:;;" + escaped(e.address) + ";;;;");
    if (!e.notes.empty()) put_line(out, "NOTE:" + escaped(e.notes));
    char date[32];
    if (real_date(e.day, e.month, e.year)) {
      std::snprintf(date, sizeof date, "BDAY:%04d-%02d-%02d", e.year, e.month, e.day);
      put_line(out, date);
    } else if (e.day || e.month || e.year) {
      std::snprintf(date, sizeof date, "X-BEXTA-DATE:%d/%d/%d", e.day, e.month, e.year);
      put_line(out, date);
    }
    put_line(out, "END:VCARD");
  }
  return out;
}

std::vector<Entry> read_vcard(std::string_view text) {
  std::vector<Entry> out;
  int depth = 0;  // cards inside cards (AGENT in 2.1) are passed over
  Card card;
  int32_t begun = 0;
  for (const Line& l : unfold(text)) {
    if (l.text.empty()) continue;
    const std::string at = "line " + std::to_string(l.number) + ": ";
    if (value_colon(l.text) == std::string::npos) throw FormatError(at + "no colon in the line");
    const Property p = parse(l.text);
    const bool card_word = equal_nocase(p.value, "VCARD");
    if (p.name == "BEGIN" && card_word) {
      if (depth++ == 0) {
        card = Card();
        begun = l.number;
      }
    } else if (depth == 0) {
      throw FormatError(at + "outside a card");
    } else if (p.name == "END" && card_word) {
      if (--depth == 0) out.push_back(card.entry());
    } else if (depth == 1) {
      card.add(p);
    }
  }
  if (depth > 0) throw FormatError("line " + std::to_string(begun) + ": the card does not end");
  return out;
}

}  // namespace interchange
