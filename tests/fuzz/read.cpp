// One reader of the records formats (FORMAT) on any input, and the fields it
// gives on their way to TCVN3.
#include <cstdint>

#include "bexta/interchange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace interchange;
  try {
    Counts counts;
    for (const Entry& e : read(Format::FORMAT, {reinterpret_cast<const char*>(data), size}))
      for (const std::string* f : {&e.name, &e.address, &e.notes}) field_from_utf8(*f, counts);
  } catch (const FormatError&) {
  }
  return 0;
}
