// The data file: "H", then per record the name, address and notes lines, the
// year line and the day and month bytes. Line ends are CR LF. A day or month
// of 10 is written as CR LF and read back as 10; every other byte, 13 and 26
// included, is data.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/tcvn3.h"
#include "bexta.h"
#include "platform/conv.h"
#include "platform/files.h"

using bx::LIST;

namespace {

constexpr int kCR = 13;
constexpr int kLF = 10;

// Buffered raw reading with one byte of look-ahead.
class Reader {
 public:
  explicit Reader(std::FILE* f) : f_(f), buf_(1 << 16) {}

  int get() {
    if (pos_ == end_ && !fill()) return -1;
    return buf_[pos_++];
  }
  int peek() {
    if (pos_ == end_ && !fill()) return -1;
    return buf_[pos_];
  }
  bool at_end() { return peek() < 0; }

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
  bool fill() {
    pos_ = 0;
    end_ = std::fread(buf_.data(), 1, buf_.size(), f_);
    return end_ > 0;
  }

  std::FILE* f_;
  std::vector<unsigned char> buf_;
  size_t pos_ = 0, end_ = 0;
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

void PUT_INIT(const char* file) {
  std::FILE* f = std::fopen(file, "rb");
  if (!f) return;
  Reader in(f);
  if (in.get() != 'H') {
    std::fclose(f);
    return;
  }
  bx::freeLIST(&DATA);
  int32_t loaded = 0;
  char year[kYearMax + 1];
  while (!in.at_end() && loaded < kMaxRecords) {
    if (!bx::pushLIST(&DATA, "", 0)) break;
    LIST* r = DATA;
    const bool whole = in.line(r->str, kLineMax) && in.line(r->name, kLineMax) &&
                       in.line(r->U, kLineMax) && in.line(year, kYearMax) &&
                       in.date_byte(r->key[0]) && in.date_byte(r->key[1]);
    if (!whole) {
      bx::deleteLIST(&DATA);  // cut short by the end of the file
      break;
    }
    r->code = pc::atoi(year);
    tabs_to_spaces(r->str);
    tabs_to_spaces(r->name);
    tabs_to_spaces(r->U);
    ++loaded;
  }
  std::fclose(f);
  bx::tailLIST(&DATA);
}

bool save_records(const char* name) {
  Writer out;
  out.put('H');
  bx::headLIST(&DATA);
  for (LIST* r = DATA; r; r = r->next) {
    out.line(r->str);
    out.line(r->name);
    out.line(r->U);
    char year[17];
    out.line(pc::itoa(r->code, year, 10));
    out.date_byte(r->key[0]);
    out.date_byte(r->key[1]);
  }
  bx::tailLIST(&DATA);
  return pc::replace_file(name, out.bytes());
}

int16_t GHI(const char* file) {
  if (save_records(file)) return 1;
  Message(" Không ghi được File ! "_vn, 2, 18);
  return 0;
}
