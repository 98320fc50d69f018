// The records as yearly, all-day events of the calendar, and those events as
// jCal (RFC 7265) through nlohmann::json. libical writes them as iCalendar in
// interchange_ics.cpp.
#include <cstdio>
#include <ctime>
#include <map>
#include <nlohmann/json.hpp>

#include "interchange.h"

namespace interchange {

namespace {

// A 64-bit FNV-1a hash: the same text gives the same UID in every export.
uint64_t fnv1a(std::string_view s) {
  // FNV-1a's offset basis, with its prime below. UIDs are built from this hash, so changing either
  // constant gives every event a new UID and a repeated export no longer matches the earlier one.
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 letters, from being sign-extended where char
    // is signed, which would alter the hash's upper bits.
    h ^= uint8_t(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string iso_date(Day d) {
  char s[16];
  std::snprintf(s, sizeof s, "%04d-%02d-%02d", d.year, d.month, d.day);
  return s;
}

}  // namespace

std::vector<Event> events_of(const std::vector<Entry>& entries) {
  std::vector<Event> events;
  std::map<std::string, int> seen;  // records of each name so far
  for (const Entry& e : entries) {
    // Skipped before the count below, so an entry without a calendar day takes no number from
    // others of its name.
    if (!has_calendar_day(e)) continue;
    Event ev;
    char uid[64];
    // The count is raised before it is printed: the first entry of a name ends in -1@bexta, the
    // second in -2@bexta.
    std::snprintf(uid, sizeof uid, "%016llx-%d@bexta", (unsigned long long)fnv1a(e.name),
                  ++seen[e.name]);
    ev.uid = uid;
    ev.summary = e.name;
    ev.description = e.address;
    if (!e.address.empty() && !e.notes.empty()) ev.description += "\n";
    ev.description += e.notes;
    // 29/2 with year 0 starts on 2000-02-29 and ends on 2000-03-01.
    ev.start = {e.day, e.month, e.year > 0 ? e.year : kYearNotKnown};
    ev.end = next_day(ev.start);
    ev.last_of_february = e.month == 2 && e.day == 29;
    events.push_back(std::move(ev));
  }
  return events;
}

std::string write_jcal(const std::vector<Entry>& entries) {
  using Json = nlohmann::ordered_json;
  const auto property = [](const char* name, const char* type, Json value) {
    return Json::array({name, Json::object(), type, std::move(value)});
  };
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  // UTC, because the stamp below ends in a literal Z.
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  Json events = Json::array();
  for (const Event& ev : events_of(entries)) {
    Json yearly = {{"freq", "YEARLY"}};
    // A plain yearly rule from 29 February would recur in leap years only; day -1 of month 2 is
    // the 28th or the 29th, whichever ends the month.
    if (ev.last_of_february) {
      yearly["bymonth"] = 2;
      yearly["bymonthday"] = -1;
    }
    Json props = Json::array(
        {property("uid", "text", ev.uid), property("dtstamp", "date-time", stamp),
         property("dtstart", "date", iso_date(ev.start)),
         property("dtend", "date", iso_date(ev.end)), property("rrule", "recur", std::move(yearly)),
         property("summary", "text", ev.summary), property("transp", "text", "TRANSPARENT")});
    if (!ev.description.empty()) props.push_back(property("description", "text", ev.description));
    // A jCal component is its name, its properties and its subcomponents; the last array is empty
    // but has to be there.
    events.push_back(Json::array({"vevent", std::move(props), Json::array()}));
  }
  const Json calendar = Json::array(
      {"vcalendar",
       Json::array({property("version", "text", "2.0"), property("prodid", "text", kProdId),
                    property("calscale", "text", "GREGORIAN")}),
       std::move(events)});
  return calendar.dump() + "\n";
}

}  // namespace interchange
