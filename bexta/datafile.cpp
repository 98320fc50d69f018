// The data file: "H", then per record the name, address and notes lines, the
// year line and the day and month bytes. Line ends are CR LF. A day or month
// of 10 is written as CR LF and read back as 10; every other byte, 13 and 26
// included, is data.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/tcvn3.h"
#include "bexta.h"
#include "platform/conv.h"
#include "platform/files.h"

using bx::LIST;

namespace {

constexpr int kCR = 13;
constexpr int kLF = 10;

// Raw reading with one byte of look-ahead.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  int get() { return pos_ < bytes_.size() ? uint8_t(bytes_[pos_++]) : -1; }
  int peek() const { return pos_ < bytes_.size() ? uint8_t(bytes_[pos_]) : -1; }
  bool at_end() const { return peek() < 0; }
  size_t pos() const { return pos_; }

  // One line into text (at most max bytes kept, NUL added); the rest of a
  // longer line is skipped. The line ends at LF, and a CR just before it is
  // part of the line end; a lone CR is data. False when the file ended
  // before any byte of the line.
  bool line(char* text, int max) {
    int n = 0;
    int c = get();
    if (c < 0) return false;
    bool cr = false;  // a CR held back until we know whether LF follows
    for (; c >= 0 && c != kLF; c = get()) {
      if (cr && n < max) text[n++] = char(kCR);
      cr = c == kCR;
      if (!cr && n < max) text[n++] = char(c);
    }
    if (cr && c != kLF && n < max) text[n++] = char(kCR);
    text[n] = 0;
    return true;
  }

  // A day or month byte, CR LF counted as one 10. False at the end of the
  // file.
  bool date_byte(char& out) {
    const int c = get();
    if (c < 0) return false;
    if (c == kCR && peek() == kLF) {
      get();
      out = char(kLF);
    } else {
      out = char(c);
    }
    return true;
  }

 private:
  std::string_view bytes_;
  size_t pos_ = 0;
};

void tabs_to_spaces(char* text) {
  changeCHAR(text, '\t', ' ');
}

// The record format's writing side, into a string.
class Writer {
 public:
  void put(char c) { out_ += c; }
  void end_line() {
    put(char(kCR));
    put(char(kLF));
  }
  // A text line. An LF inside a text would end the line early and shift
  // every later field, so it goes out as a space.
  void line(const char* text) {
    for (; *text; ++text) put(*text == kLF ? ' ' : *text);
    end_line();
  }
  void date_byte(char b) {
    if (b == kLF)
      end_line();
    else
      put(b);
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

}  // namespace

int32_t count_records(LIST* h) {
  if (!h) return 0;
  bx::headLIST(&h);
  int32_t n = 0;
  for (; h; h = h->next) ++n;
  return n;
}

namespace {

// The data file as last loaded or saved: its name and what was on disk then.
// A load cut short at kMaxRecords also remembers the file that holds more.
struct DataFile {
  std::string name;
  pc::FileIdentity on_disk;
  bool known = false;  // on_disk describes what was read or written
  std::string cut_name;
  pc::FileIdentity cut;
};
DataFile g_file;

// One record from the reader into r; false when the file ends before the
// record does.
bool read_record(Reader& in, LIST* r) {
  char year[kYearMax + 1];
  if (!(in.line(r->str, kLineMax) && in.line(r->name, kLineMax) && in.line(r->U, kLineMax) &&
        in.line(year, kYearMax) && in.date_byte(r->key[0]) && in.date_byte(r->key[1])))
    return false;
  r->code = pc::atoi(year);
  tabs_to_spaces(r->str);
  tabs_to_spaces(r->name);
  tabs_to_spaces(r->U);
  return true;
}

void put_year(Writer& out, int16_t year) {
  char text[17];
  out.line(pc::itoa(year, text, 10));
}

std::string record_bytes() {
  return "H" + records_bytes();
}

// Why the bytes `raw` of a line or date byte load as other bytes than they are.
const char* why_changed(std::string_view raw, bool year, int max) {
  if (raw.empty() || raw.back() != kLF) return "the file ends inside it";
  if (year) return "its year is not a number as bexta writes one";
  size_t data = raw.size() - 1;
  if (data > 0 && raw[data - 1] == kCR) --data;
  if (data > size_t(max)) return "a line longer than 79 bytes";
  if (raw.find('\t') != std::string_view::npos) return "a tab";
  if (raw.find('\0') != std::string_view::npos) return "a NUL byte";
  return "a line end other than CR LF";
}

}  // namespace

std::string records_bytes() {
  Writer out;
  bx::headLIST(&DATA);
  for (LIST* r = DATA; r; r = r->next) {
    out.line(r->str);
    out.line(r->name);
    out.line(r->U);
    put_year(out, r->code);
    out.date_byte(r->key[0]);
    out.date_byte(r->key[1]);
  }
  bx::tailLIST(&DATA);
  return out.bytes();
}

DataFileCheck check_data_file(std::string_view bytes) {
  DataFileCheck check;
  Reader in(bytes);
  in.get();  // the "H"
  while (!in.at_end() && check.records <= kMaxRecords) {
    LIST r{};
    char year[kYearMax + 1] = {};
    char* const lines[] = {r.str, r.name, r.U, year};
    // Each part of the record loaded and written back must give its bytes.
    for (int part = 0; part < 6; ++part) {
      const size_t from = in.pos();
      Writer back;
      bool read = true;
      if (part < 3) {
        read = in.line(lines[part], kLineMax);
        tabs_to_spaces(lines[part]);
        back.line(lines[part]);
      } else if (part == 3) {
        read = in.line(year, kYearMax);
        put_year(back, int16_t(pc::atoi(year)));
      } else {
        char b = 0;
        read = in.date_byte(b);
        back.date_byte(b);
      }
      const std::string_view raw = bytes.substr(from, in.pos() - from);
      if (read && raw == back.bytes()) continue;
      check.changed = check.records + 1;
      check.name = r.str;
      check.why = part < 4 ? why_changed(raw, part == 3, kLineMax)
                  : !read  ? "the file ends inside it"
                           : "a day or month byte 10 without the CR before it";
      return check;
    }
    ++check.records;
  }
  return check;
}

namespace {

}  // namespace

Load PUT_INIT(const char* file) {
  std::string bytes;
  pc::FileIdentity id;
  const pc::ReadResult read = pc::read_regular_file(file, bytes, &id);
  g_file.name = file;
  g_file.on_disk = id;
  g_file.known = read != pc::ReadResult::refused;
  if (read == pc::ReadResult::missing) return Load::missing;
  if (read == pc::ReadResult::refused) return Load::refused;
  Reader in(bytes);
  if (in.get() != 'H') return Load::not_data;
  bx::freeLIST(&DATA);
  Load result = Load::loaded;
  int32_t loaded = 0;
  while (!in.at_end()) {
    if (loaded == kMaxRecords) {
      LIST spare{};
      if (read_record(in, &spare)) result = Load::cut;
      break;
    }
    if (!bx::pushLIST(&DATA, "", 0)) break;
    if (!read_record(in, DATA)) {
      bx::deleteLIST(&DATA);  // cut short by the end of the file
      break;
    }
    ++loaded;
  }
  bx::tailLIST(&DATA);
  g_file.cut_name = result == Load::cut ? file : "";
  g_file.cut = id;
  CHANGED = false;
  return result;
}

bool save_records(const char* name) {
  pc::FileIdentity written;
  if (!pc::replace_file(name, record_bytes(), &written)) return false;
  g_file.name = name;
  g_file.on_disk = written;
  g_file.known = true;
  CHANGED = false;
  return true;
}

int16_t GHI(const char* file) {
  if (!g_file.cut_name.empty() &&
      (g_file.cut_name == file || pc::compare_file(g_file.cut, file) == pc::FileChange::same)) {
    Message(" Hãy cất sang File khác ! "_vn, 2, 18);
    return 0;
  }
  std::string old;
  if (pc::read_regular_file(file, old) == pc::ReadResult::ok && !old.starts_with('H')) {
    if (ask(" File này không phải File dữ liệu. Vẫn cất ? (C/K) "_vn) != 'C') return 0;
  } else if (g_file.known && g_file.name == file &&
             pc::compare_file(g_file.on_disk, file) == pc::FileChange::changed &&
             ask(" File đã bị thay đổi từ lúc mở. Vẫn cất ? (C/K) "_vn) != 'C') {
    return 0;
  }
  if (save_records(file)) return 1;
  Message(" Không ghi được File ! "_vn, 2, 18);
  return 0;
}

void save_unsaved(const char* file) {
  const std::string written = pc::write_new_file(std::string(file) + ".save", record_bytes());
  pc::tell_user(written.empty()
                    ? "the unsaved records could not be written beside " + std::string(file)
                    : "the unsaved records were written to " + written);
}

void keep_unsaved(const char* file) {
  static std::string kept, kept_for;  // the file written, and for which data file
  if (kept_for != file || !CHANGED) {
    if (!kept.empty()) std::remove(kept.c_str());
    kept.clear();
    kept_for = file;
  }
  if (!CHANGED) return;
  // Called from a page's event handler, which cannot wait for a flush.
  const std::string bytes = record_bytes();
  if (kept.empty() || !pc::rewrite_file(kept, bytes))
    kept = pc::write_new_file(kept_for + ".save", bytes, pc::Flush::no);
}
