// iCalendar (RFC 5545) through libical: the events of events_of().
#include <libical/ical.h>

#include <memory>
#include <string>

#include "interchange.h"

namespace interchange {

namespace {

// One deleter for both kinds of libical memory held here; the pointer's type picks the matching
// release function.
struct Free {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
  void operator()(char* s) const { icalmemory_free_buffer(s); }
};

// The null date is already marked as a date without a time, so filling in three fields makes an
// all-day value.
icaltimetype date(Day d) {
  icaltimetype t = icaltime_null_date();
  t.year = d.year;
  t.month = d.month;
  t.day = d.day;
  return t;
}

}  // namespace

std::string write_ics(const std::vector<Entry>& entries) {
  // The component takes ownership of the properties passed to it; nullptr ends the argument list.
  const std::unique_ptr<icalcomponent, Free> cal(icalcomponent_vanew(
      ICAL_VCALENDAR_COMPONENT, icalproperty_new_version("2.0"), icalproperty_new_prodid(kProdId),
      icalproperty_new_calscale("GREGORIAN"), nullptr));
  const icaltimetype now = icaltime_current_time_with_zone(icaltimezone_get_utc_timezone());
  for (const Event& e : events_of(entries)) {
    icalrecurrencetype yearly;
    // Has to come before the fields are set: it fills the by_ arrays with the end marker, so one
    // value in slot 0 is a complete list.
    icalrecurrencetype_clear(&yearly);
    yearly.freq = ICAL_YEARLY_RECURRENCE;
    if (e.last_of_february) {
      yearly.by_month[0] = 2;
      yearly.by_month_day[0] = -1;
    }
    icalcomponent* ev = icalcomponent_vanew(
        ICAL_VEVENT_COMPONENT, icalproperty_new_uid(e.uid.c_str()), icalproperty_new_dtstamp(now),
        icalproperty_new_dtstart(date(e.start)), icalproperty_new_dtend(date(e.end)),
        icalproperty_new_rrule(yearly), icalproperty_new_summary(e.summary.c_str()),
        icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT), nullptr);
    if (!e.description.empty())
      icalcomponent_add_property(ev, icalproperty_new_description(e.description.c_str()));
    // From here the calendar owns the event and frees it with itself.
    icalcomponent_add_component(cal.get(), ev);
  }
  // The _r form returns a buffer the caller must free, hence the second unique_ptr.
  const std::unique_ptr<char, Free> text(icalcomponent_as_ical_string_r(cal.get()));
  return text ? std::string(text.get()) : std::string();
}

}  // namespace interchange
