// Records made of any bytes a loaded field holds, and any dates, exported,
// imported and exported again in each format: the two exports are the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/tcvn3_text.h"
#include "bexta/bexta.h"
#include "bexta/interchange.h"
#include "common/t_font.h"

namespace {

using namespace interchange;

// Takes bytes from the input; 0 once it has run out.
struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

// A field: a length byte, then that many bytes, up to a data file line; NUL,
// tab and LF, which no loaded field holds, as spaces.
std::string field(Input& in) {
  std::string tcvn(in.next() % (kLineMax + 1), ' ');
  for (char& c : tcvn) {
    const uint8_t b = in.next();
    if (b != 0 && b != '\t' && b != '\n') c = char(b);
  }
  return tcvn3::to_utf8(tcvn, font_unicode);
}

// A field as import stores it and export writes it again.
std::string again(const std::string& utf8) {
  Counts counts;
  return tcvn3::to_utf8(field_from_utf8(utf8, counts), font_unicode);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  std::vector<Entry> entries;
  while (in.size > 0 && entries.size() < 64) {
    Entry& e = entries.emplace_back();
    e.name = field(in);
    e.address = field(in);
    e.notes = field(in);
    e.day = in.next();
    e.month = in.next();
    e.year = int16_t(in.next() | in.next() << 8);
  }
  for (const Format f : {Format::csv, Format::vcard, Format::json}) {
    const std::string first = write(f, entries);
    std::vector<Entry> back = read(f, first);
    for (Entry& e : back)
      for (std::string* t : {&e.name, &e.address, &e.notes}) *t = again(*t);
    if (write(f, back) != first) {
      std::fprintf(stderr, "format %d: the second export differs\n", int(f));
      std::abort();
    }
  }
  // The writers end on any UTF-8, valid or not.
  const std::string raw(reinterpret_cast<const char*>(data), size);
  for (const Format f : {Format::csv, Format::vcard, Format::json}) {
    try {
      write(f, {{raw, raw, raw}});
    } catch (const std::exception&) {
      // JSON refuses what is not UTF-8.
    }
  }
  return 0;
}
