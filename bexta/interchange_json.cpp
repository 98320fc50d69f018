// JSON: an array of objects {"name", "address", "notes", "day", "month",
// "year"}, through nlohmann::json.
#include <nlohmann/json.hpp>

#include "interchange.h"

namespace interchange {

namespace {

using Json = nlohmann::ordered_json;

// A text member: missing or null is empty.
std::string text_of(const Json& o, const char* key, size_t item) {
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return {};
  if (!it->is_string())
    throw FormatError("record " + std::to_string(item + 1) + ": \"" + key + "\" is not a text");
  return it->get<std::string>();
}

// A date member: missing or null is 0; false unless a whole number in range.
bool number_of(const Json& o, const char* key, int32_t lo, int32_t hi, int32_t& out) {
  out = 0;
  const auto it = o.find(key);
  if (it == o.end() || it->is_null()) return true;
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    if (v > uint64_t(hi)) return false;
    out = int32_t(v);
    return true;
  }
  if (!it->is_number_integer()) return false;
  const int64_t v = it->get<int64_t>();
  if (v < lo || v > hi) return false;
  out = int32_t(v);
  return true;
}

}  // namespace

std::string write_json(const std::vector<Entry>& entries) {
  Json all = Json::array();
  for (const Entry& e : entries)
    all.push_back({{"name", e.name},
                   {"address", e.address},
                   {"notes", e.notes},
                   {"day", e.day},
                   {"month", e.month},
                   {"year", e.year}});
  return all.dump(2) + "\n";
}

std::vector<Entry> read_json(std::string_view text) {
  Json all;
  try {
    all = Json::parse(text);
  } catch (const Json::parse_error& e) {
    const std::string what = e.what();
    throw FormatError(what.substr(what.find(']') + 2));
  }
  if (!all.is_array()) throw FormatError("not an array of records");
  std::vector<Entry> out;
  out.reserve(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    const Json& o = all[i];
    if (!o.is_object()) throw FormatError("record " + std::to_string(i + 1) + " is not an object");
    Entry& e = out.emplace_back();
    e.name = text_of(o, "name", i);
    e.address = text_of(o, "address", i);
    e.notes = text_of(o, "notes", i);
    int32_t d, m, y;
    if (number_of(o, "day", 0, UINT8_MAX, d) && number_of(o, "month", 0, UINT8_MAX, m) &&
        number_of(o, "year", INT16_MIN, INT16_MAX, y)) {
      e.day = uint8_t(d);
      e.month = uint8_t(m);
      e.year = int16_t(y);
    } else {
      bad_date(e);
    }
  }
  return out;
}

}  // namespace interchange
