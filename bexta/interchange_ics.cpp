// iCalendar (RFC 5545) through libical: a yearly, all-day event for each
// record with a day and month of the calendar.
#include <libical/ical.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "interchange.h"

namespace interchange {

namespace {

// A 64-bit FNV-1a hash: the same text gives the same UID in every export.
uint64_t fnv1a(std::string_view s) {
  uint64_t h = 14695981039346656037ull;
  for (char c : s) {
    h ^= uint8_t(c);
    h *= 1099511628211ull;
  }
  return h;
}

struct Free {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
  void operator()(char* s) const { icalmemory_free_buffer(s); }
};

icaltimetype date(int year, int month, int day) {
  icaltimetype t = icaltime_null_date();
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

}  // namespace

std::string write_ics(const std::vector<Entry>& entries) {
  const std::unique_ptr<icalcomponent, Free> cal(
      icalcomponent_vanew(ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"),
                          icalproperty_new_prodid("-//kel-pc//bexta//VI"),
                          icalproperty_new_calscale("GREGORIAN"), nullptr));
  const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  std::map<std::string, int> seen;  // records of each name so far
  for (const Entry& e : entries) {
    if (!has_calendar_day(e)) continue;
    // The name and how many records of that name come before: the same event
    // whatever else of the record changes or where it moves.
    char uid[64];
    std::snprintf(uid, sizeof uid, "%016llx-%d@bexta", (unsigned long long)fnv1a(e.name),
                  ++seen[e.name]);
    const int year = e.year > 0 ? e.year : kYearNotKnown;
    icaltimetype start = date(year, e.month, e.day), end = start;
    icaltime_adjust(&end, 1, 0, 0, 0);
    icalrecurrencetype yearly;
    icalrecurrencetype_clear(&yearly);
    yearly.freq = ICAL_YEARLY_RECURRENCE;
    if (e.month == 2 && e.day == 29) {  // on the last day of February in other years
      yearly.by_month[0] = 2;
      yearly.by_month_day[0] = -1;
    }
    std::string description = e.address;
    if (!e.address.empty() && !e.notes.empty()) description += "\n";
    description += e.notes;
    icalcomponent* ev = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid(uid), icalproperty_new_dtstamp(now),
        icalproperty_new_dtstart(start), icalproperty_new_dtend(end),
        icalproperty_new_rrule(yearly), icalproperty_new_summary(e.name.c_str()),
        icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), nullptr);
    if (!description.empty())
      icalcomponent_add_property(ev, icalproperty_new_description(description.c_str()));
    icalcomponent_add_component(cal.get(), ev);
  }
  const std::unique_ptr<char, Free> text(icalcomponent_as_ical_string_r(cal.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace interchange
