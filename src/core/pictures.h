// Display pictures for dates and times: the named formats every list, form and the
// event log use ("d1".."d18", "n4b"; "T3", "t3", "t5", "T7").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

class QLocale;

namespace qv {

// The ISO form 1959-10-31, offered beside the ten classic pictures.
inline constexpr int kIsoDatePicture = 19;

// Formats a date in a date picture; blank for date 0. Picture names ignore letter case
// ("D3" is "d3"); an unknown picture formats as d3.
std::string formatDatePicture(Date date, std::string_view picture);
// Reads a date written in a picture; nullopt when the text does not fit it. Blank text is 0.
std::optional<Date> parseDatePicture(std::string_view text, std::string_view picture);
// Reads a date in the locale's short form (d17), or long form (d18) when `longForm`, trying the
// other form when the first does not fit. parseDatePicture uses the system locale.
std::optional<Date> parseLocaleDatePicture(std::string_view text, bool longForm,
                                           const QLocale& locale);

// Reads a date typed into a date field: in the field's picture, else in the ISO form
// (2027-01-01, the command line's), else in the locale's short numeric form with a two- or
// four-digit year (1/4/27 or 01/04/2027 in en_US, 4.1.2027 in de_DE). nullopt when none of
// them fits or the day does not exist (FEB 30,2027). Blank text is 0. The second form reads
// the system locale.
std::optional<Date> parseDateEntry(std::string_view text, std::string_view picture,
                                   const QLocale& locale);
std::optional<Date> parseDateEntry(std::string_view text, std::string_view picture);

// Formats a time of day: "T3" 9:05AM, "t3" 09:05AM, "t5" 090500, "T7" the locale's short
// time. Blank for time 0; an unknown picture formats as T3.
std::string formatTimePicture(Time time, std::string_view picture);
std::optional<Time> parseTimePicture(std::string_view text, std::string_view picture);

// The date in picture "d" + the 2nd and 3rd characters of dateFormatSetting ("d3" -> d3,
// "d17" -> d17, "n4b" -> d4); a number outside 1..19 gives d3. Blank for date 0.
std::string FormatDate(Date date, std::string_view dateFormatSetting);

// The pictures the Setup list offers, in its order, with their sample texts.
struct DatePictureChoice {
    std::string_view picture;
    std::string_view sample;
};
const DatePictureChoice* offeredDatePictures(std::size_t& count);

}  // namespace qv
