// The occurrences an iCalendar event states (DTSTART, RRULE, EXDATE, RDATE) as local dates
// and times, so export and import can hold them against the task monitor's own occurrences.
#pragma once

#include <libical/ical.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "core/date_time.h"

namespace qv::ical {

// How many occurrences the comparison goes past the last excluded or added date: the rule
// alone decides the rest.
inline constexpr std::size_t kComparedBeyond = 50;
// The most occurrences compared; known dates further ahead than this are not written.
inline constexpr std::size_t kMostCompared = 2000;

// A floating local date-time.
icaltimetype floatingTime(Moment at);
// The fields of a floating (or already converted) date-time as they stand.
Moment momentOf(const icaltimetype& t);
bool earlier(const Moment& a, const Moment& b);

// Calls `each` with the start (the first occurrence, as RFC 5545 has it, even on a day the
// rule does not name) and every later occurrence of `rule` (none: the start alone), in
// order, until it returns false.
void forEachRuleMoment(Moment start, const std::optional<icalrecurrencetype>& rule,
                       const std::function<bool(const Moment&)>& each);

// The first `count` occurrences of the start and its rule, without `excluded`, with `added`.
std::vector<Moment> statedOccurrences(Moment start, const std::optional<icalrecurrencetype>& rule,
                                      const std::vector<Moment>& excluded,
                                      const std::vector<Moment>& added, std::size_t count);

// How many occurrences reach kComparedBeyond past day `last`; nothing when more than
// kMostCompared.
std::optional<std::size_t> comparedCount(Moment start,
                                         const std::optional<icalrecurrencetype>& rule, Date last);

}  // namespace qv::ical
