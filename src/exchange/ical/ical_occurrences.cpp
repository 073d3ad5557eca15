// Expands an event's recurrence with libical's own iterator.
#include "exchange/ical/ical_occurrences.h"

#include <algorithm>

namespace qv::ical {

icaltimetype floatingTime(Moment at) {
    const YearMonthDay ymd = ymdFromDate(at.date);
    // A time of zero or less is raised to 1 before it is split into hours, minutes and seconds.
    const HourMinuteSecond hms = hmsFromTime(at.time > 0 ? at.time : 1);
    icaltimetype t = icaltime_null_time();
    t.year = ymd.year;
    t.month = ymd.month;
    t.day = ymd.day;
    t.hour = hms.hour;
    t.minute = hms.minute;
    t.second = hms.second;
    t.is_date = 0;
    return t;
}

Moment momentOf(const icaltimetype& t) {
    // A date-only value counts as midnight, whatever its hour fields hold.
    return {dateFromYmd(t.year, t.month, t.day),
            t.is_date ? timeFromHms(0, 0, 0) : timeFromHms(t.hour, t.minute, t.second)};
}

// Strict order, as std::stable_sort requires: equal moments are not earlier than each other.
bool earlier(const Moment& a, const Moment& b) {
    return a.date != b.date ? a.date < b.date : a.time < b.time;
}

void forEachRuleMoment(Moment start, const std::optional<icalrecurrencetype>& rule,
                       const std::function<bool(const Moment&)>& each) {
    if (!rule) {
        each(start);
        return;
    }
    // The start is the first occurrence whether or not the rule names it.
    if (!each(start)) return;
    icalrecur_iterator* iterator = icalrecur_iterator_new(*rule, floatingTime(start));
    if (!iterator) return;
    // A rule with neither COUNT nor UNTIL may go on without end, so `each` has to return false at
    // some point.
    for (icaltimetype t = icalrecur_iterator_next(iterator); !icaltime_is_null_time(t);
         t = icalrecur_iterator_next(iterator)) {
        const Moment m = momentOf(t);
        // The iterator can yield the start again, which `each` has already had.
        if (m == start) continue;
        // Leaves by break, not return, so that the iterator is still freed.
        if (!each(m)) break;
    }
    icalrecur_iterator_free(iterator);
}

std::vector<Moment> statedOccurrences(Moment start, const std::optional<icalrecurrencetype>& rule,
                                      const std::vector<Moment>& excluded,
                                      const std::vector<Moment>& added, std::size_t count) {
    std::vector<Moment> out;
    const auto isExcluded = [&](const Moment& m) {
        return std::find(excluded.begin(), excluded.end(), m) != excluded.end();
    };
    // Enough of the rule's own occurrences for `count` once the excluded ones are gone.
    std::size_t wanted = count + excluded.size();
    forEachRuleMoment(start, rule, [&](const Moment& m) {
        if (!isExcluded(m)) out.push_back(m);
        // Excluded moments use up `wanted` too: with count 3 and two exclusions at most five are
        // visited, leaving three even if both match. `wanted` must start above zero, as it is
        // decremented before the test.
        return --wanted > 0;
    });
    for (const Moment& m : added)
        if (!isExcluded(m)) out.push_back(m);
    // Sorted before the cut, so an early added date displaces the latest rule occurrence.
    std::stable_sort(out.begin(), out.end(), earlier);
    if (out.size() > count) out.resize(count);
    return out;
}

std::optional<std::size_t> comparedCount(Moment start,
                                         const std::optional<icalrecurrencetype>& rule, Date last) {
    std::size_t before = 0;
    forEachRuleMoment(start, rule, [&](const Moment& m) {
        if (m.date > last) return false;
        // Stops an endless rule at 2001 moments, already too many for the test below.
        return ++before <= kMostCompared;
    });
    // 1950 moments up to `last` give 2000 and pass; 1951 give nothing.
    if (before + kComparedBeyond > kMostCompared) return std::nullopt;
    return before + kComparedBeyond;
}

}  // namespace qv::ical
