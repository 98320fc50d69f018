// JSON: an array of objects {"name", "address", "notes", "day", "month",
// "year"}, one a line, through nlohmann::json.
#include <nlohmann/json.hpp>

#include "interchange.h"

namespace interchange {

namespace {

using Json = nlohmann::ordered_json;

// Reads the records as the parser meets them, without building the whole
// document. Members other than the six are passed over.
class Reader {
 public:
  std::vector<Entry> entries;
  std::string error;  // why a JSON document is not records

  bool null() { return value(kNull); }
  bool boolean(bool) { return value(kOther); }
  bool number_integer(int64_t n) { return value(kNumber, nullptr, n); }
  bool number_unsigned(uint64_t n) {
    return value(kNumber, nullptr, int64_t(std::min<uint64_t>(n, INT64_MAX)));
  }
  bool number_float(double, const std::string&) { return value(kOther); }
  bool string(std::string& s) { return value(kText, &s); }
  bool binary(Json::binary_t&) { return value(kOther); }
  bool start_object(size_t) {
    if (depth_ != 1) return nested();
    entries.emplace_back();
    date_[0] = date_[1] = date_[2] = 0;
    date_read_ = true;
    ++depth_;
    return true;
  }
  bool key(std::string& k) {
    static constexpr const char* kKeys[] = {"name", "address", "notes", "day", "month", "year"};
    if (depth_ != 2) return true;
    member_ = kOther;
    for (int m = 0; m < kOther; ++m)
      if (k == kKeys[m]) member_ = Member(m);
    return true;
  }
  bool end_object() {
    if (--depth_ != 1) return true;
    Entry& e = entries.back();
    if (date_read_ && date_[0] >= 0 && date_[0] <= UINT8_MAX && date_[1] >= 0 &&
        date_[1] <= UINT8_MAX && date_[2] >= INT16_MIN && date_[2] <= INT16_MAX) {
      e.day = uint8_t(date_[0]);
      e.month = uint8_t(date_[1]);
      e.year = int16_t(date_[2]);
    } else {
      bad_date(e);
    }
    return true;
  }
  bool start_array(size_t) {
    if (depth_ != 0) return nested();
    ++depth_;
    return true;
  }
  bool end_array() {
    --depth_;
    return true;
  }
  bool parse_error(size_t, const std::string&, const nlohmann::detail::exception& e) {
    const std::string what = e.what();
    error = what.substr(what.find(']') + 2);  // without the "[json.exception...]" tag
    return false;
  }

 private:
  enum Member { kName, kAddress, kNotes, kDay, kMonth, kYear, kOther };
  enum Kind { kNull, kText, kNumber };  // and kOther: anything else

  bool value(int kind, std::string* text = nullptr, int64_t number = 0) {
    if (depth_ > 2) return true;  // inside a member passed over
    if (depth_ < 2) return not_records();
    Entry& e = entries.back();
    if (member_ <= kNotes) {
      std::string& field = member_ == kName ? e.name : member_ == kAddress ? e.address : e.notes;
      if (kind == kText) field = std::move(*text);
      if (kind == kNull) field.clear();
      if (kind == kText || kind == kNull) return true;
      static constexpr const char* kTexts[] = {"name", "address", "notes"};
      error = "record " + std::to_string(entries.size()) + ": \"" + kTexts[member_] +
              "\" is not a text";
      return false;
    }
    if (member_ <= kYear) {
      date_[member_ - kDay] = kind == kNumber ? number : 0;
      if (kind != kNumber && kind != kNull) date_read_ = false;
    }
    return true;
  }
  // An array or an object: a record, or something a member holds.
  bool nested() {
    if (depth_ < 2) return not_records();
    if (depth_ == 2 && !value(kOther)) return false;
    ++depth_;
    return true;
  }
  bool not_records() {
    error = depth_ == 0 ? "not an array of records"
                        : "record " + std::to_string(entries.size() + 1) + " is not an object";
    return false;
  }

  int depth_ = 0;  // 1 in the array, 2 in a record
  Member member_ = kOther;
  int64_t date_[3] = {0, 0, 0};
  bool date_read_ = true;
};

}  // namespace

std::string write_json(const std::vector<Entry>& entries) {
  if (entries.empty()) return "[]\n";
  // One object, its members filled in anew for each record.
  Json o = {{"name", ""}, {"address", ""}, {"notes", ""}, {"day", 0}, {"month", 0}, {"year", 0}};
  std::string* texts[] = {&o["name"].get_ref<std::string&>(), &o["address"].get_ref<std::string&>(),
                          &o["notes"].get_ref<std::string&>()};
  std::string out = "[\n";
  size_t size = out.size();
  for (const Entry& e : entries) size += e.name.size() + e.address.size() + e.notes.size() + 96;
  out.reserve(size);
  for (const Entry& e : entries) {
    *texts[0] = e.name;
    *texts[1] = e.address;
    *texts[2] = e.notes;
    o["day"] = e.day;
    o["month"] = e.month;
    o["year"] = e.year;
    out += "  ";
    out += o.dump();
    out += ",\n";
  }
  out.replace(out.size() - 2, 2, "\n]\n");
  return out;
}

std::vector<Entry> read_json(std::string_view text) {
  Reader reader;
  if (!Json::sax_parse(text, &reader)) throw FormatError(reader.error);
  return std::move(reader.entries);
}

}  // namespace interchange
