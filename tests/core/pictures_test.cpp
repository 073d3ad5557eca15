/*
 * Checks how dates and times turn into text under picture codes such as d3 or T3, and how that
 * text is read back. One parameterized test formats a fixed date under a list of pictures and
 * parses the same text again, so both directions must agree. The tests after it cover what such a
 * round trip can't show: blank values, impossible days, two-digit years, pictures without a day,
 * fallbacks for unknown codes, and forms that depend on a locale. A result of zero stands for a
 * blank entry, while nullopt means the text could not be read.
 */
#include "core/pictures.h"

#include <gtest/gtest.h>
#include <QDate>
#include <QLocale>

namespace qv {
namespace {

// Day 31 can't pass for a month, so a picture that swaps day and month can't give this date back
// unnoticed.
const Date kHalloween1959 = dateFromYmd(1959, 10, 31);

// The text serves twice: as the expected output of formatting and as the input of parsing.
struct PictureCase {
    const char* picture;
    const char* text;
};

// The instances run as Samples/DatePictures; the plain TESTs named DatePictures below form a suite
// of their own and take no parameter.
class DatePictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DatePictures, FormatAndReadBack) {
    const auto& c = GetParam();
    EXPECT_EQ(formatDatePicture(kHalloween1959, c.picture), c.text);
    EXPECT_EQ(parseDatePicture(c.text, c.picture), kHalloween1959) << c.picture;
}

// The samples of the Setup list, then the pictures it does not offer.
INSTANTIATE_TEST_SUITE_P(
    Samples, DatePictures,
    ::testing::Values(PictureCase{"d4", "October 31, 1959"}, PictureCase{"d3", "OCT 31,1959"},
                      PictureCase{"d1", "10/31/59"}, PictureCase{"d2", "10/31/1959"},
                      PictureCase{"d7", "31 OCT 59"}, PictureCase{"d8", "31 OCT 1959"},
                      PictureCase{"d5", "31/10/59"}, PictureCase{"d6", "31/10/1959"},
                      PictureCase{"D3", "OCT 31,1959"}, PictureCase{"d9", "59/10/31"},
                      PictureCase{"d10", "1959/10/31"}, PictureCase{"d11", "591031"},
                      PictureCase{"d12", "19591031"}, PictureCase{"d19", "1959-10-31"}));

TEST(DatePictures, SetupOffersTheIsoFormBesideTheClassicTen) {
    std::size_t count = 0;
    const DatePictureChoice* choices = offeredDatePictures(count);
    // Stops here on a wrong count, because count - 1 is used as an index below and would wrap
    // around at zero.
    ASSERT_EQ(count, 11u);
    EXPECT_EQ(choices[count - 1].picture, "d19");
    // The sample stored in the list must match what the formatter gives for the same date, so
    // neither can change alone.
    EXPECT_EQ(choices[count - 1].sample, formatDatePicture(kHalloween1959, "d19"));
    EXPECT_EQ(FormatDate(dateFromYmd(2026, 12, 14), "d19"), "2026-12-14");
}

// A two-digit year in the short form is windowed into 1940..2039; a year written with four
// digits (the long form read as a fallback) is taken as written.
TEST(DatePictures, LocaleShortFormWindowsOnlyTwoDigitYears) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The windowing cases below mean something only while this locale's short form has a two-digit
    // year; if Qt's locale data changes that, the test stops here.
    ASSERT_EQ(us.dateFormat(QLocale::ShortFormat).count('y'), 2);
    EXPECT_EQ(parseLocaleDatePicture("Saturday, October 31, 1925", false, us),
              dateFromYmd(1925, 10, 31));
    // 25 becomes 2025 because 1925 lies before the window; 59 below stays 1959 because 2059 lies
    // after it.
    EXPECT_EQ(parseLocaleDatePicture("10/31/25", false, us), dateFromYmd(2025, 10, 31));
    EXPECT_EQ(parseLocaleDatePicture("10/31/59", false, us), kHalloween1959);
    EXPECT_EQ(parseLocaleDatePicture("Saturday, October 31, 1925", true, us),
              dateFromYmd(1925, 10, 31));
    EXPECT_EQ(parseLocaleDatePicture("not a date", false, us), std::nullopt);
}

// A date field takes its picture, the ISO form and the locale's short numeric form; a day
// that does not exist is no date in any of them.
TEST(DatePictures, DateEntryTakesThePictureTheIsoAndTheLocaleShortForm) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Day 4 and month 1 are both valid months, so reading them in the wrong order gives 1 April
    // instead of an error.
    const Date jan4 = dateFromYmd(2027, 1, 4);
    struct Case {
        const char* text;
        const char* picture;
        // Held by reference, so the two locales above must outlive the array.
        const QLocale& locale;
        // Tells an empty entry, which is Date{0}, from text that is no date, which is nullopt.
        std::optional<Date> date;
    };
    const Case cases[] = {
        {"JAN 04,2027", "d3", us, jan4},
        {"2027-01-04", "d3", us, jan4},
        {" 2027-01-04 ", "d1", de, jan4},
        {"1/4/27", "d3", us, jan4},
        {"01/04/2027", "d3", us, jan4},
        {"4.1.2027", "d3", de, jan4},
        {"04.01.27", "d3", de, jan4},
        {"04/01/2027", "d6", us, jan4},  // the picture comes first: day/month
        {"", "d3", us, Date{0}},
        {"FEB 30,2027", "d3", us, std::nullopt},
        {"2027-02-30", "d3", us, std::nullopt},
        {"2/30/2027", "d3", us, std::nullopt},
        {"30.02.2027", "d3", de, std::nullopt},
        {"soon", "d3", us, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseDateEntry(c.text, c.picture, c.locale), c.date)
            << c.text << " in " << c.picture << ", " << c.locale.name().toStdString();
    }
}

TEST(DatePictures, MonthAndYearPicturesReadAsTheFirstOfTheMonth) {
    // These pictures drop the day: October 31 is written as 10/59 and comes back as October 1.
    const Date first = dateFromYmd(1959, 10, 1);
    const PictureCase cases[] = {
        {"d13", "10/59"}, {"d14", "10/1959"}, {"d15", "59/10"}, {"d16", "1959/10"}};
    for (const auto& c : cases) {
        EXPECT_EQ(formatDatePicture(kHalloween1959, c.picture), c.text);
        EXPECT_EQ(parseDatePicture(c.text, c.picture), first) << c.picture;
    }
    // Here n4b gives the bare year, while FormatDate below takes the 4 out of the same text and
    // uses d4.
    EXPECT_EQ(formatDatePicture(kHalloween1959, "n4b"), "1959");
}

TEST(DatePictures, BlankDateAndBadText) {
    EXPECT_EQ(formatDatePicture(0, "d3"), "");
    EXPECT_EQ(parseDatePicture("  ", "d3"), Date{0});
    EXPECT_EQ(parseDatePicture("FOO 31,1959", "d3"), std::nullopt);
    // 2024 is a leap year, but its February still ends on the 29th.
    EXPECT_EQ(parseDatePicture("02/30/2024", "d2"), std::nullopt);
    EXPECT_EQ(parseDatePicture("1/5/2024", "d2"), dateFromYmd(2024, 1, 5));
    EXPECT_EQ(parseDatePicture("01/05/24", "d1"), dateFromYmd(2024, 1, 5));
    EXPECT_EQ(formatDatePicture(dateFromYmd(2026, 1, 5), "d4"), "January 5, 2026");
    // An unknown picture falls back to the d3 form.
    EXPECT_EQ(formatDatePicture(kHalloween1959, "zz"), "OCT 31,1959");
}

TEST(DatePictures, LocalePicturesFollowTheSystemLocale) {
    // Sets Qt's default locale apart from the system's, so a formatter that used the default would
    // fail wherever the two differ.
    QLocale::setDefault(QLocale::c());
    const std::string shortText = formatDatePicture(kHalloween1959, "d17");
    const std::string longText = formatDatePicture(kHalloween1959, "d18");
    EXPECT_EQ(shortText,
              QLocale::system().toString(QDate(1959, 10, 31), QLocale::ShortFormat).toStdString());
    EXPECT_EQ(longText,
              QLocale::system().toString(QDate(1959, 10, 31), QLocale::LongFormat).toStdString());
    EXPECT_EQ(parseDatePicture(longText, "d18"), kHalloween1959);
}

TEST(FormatDate, TakesThePictureNumberFromTheSetting) {
    EXPECT_EQ(FormatDate(kHalloween1959, "d3"), "OCT 31,1959");
    EXPECT_EQ(FormatDate(kHalloween1959, "d6"), "31/10/1959");
    EXPECT_EQ(FormatDate(kHalloween1959, "n4b"), "October 31, 1959");  // "4b" -> d4
    // A number beyond the known pictures, like a missing one on the next line, gives the d3 form.
    EXPECT_EQ(FormatDate(kHalloween1959, "d20"), "OCT 31,1959");
    EXPECT_EQ(FormatDate(kHalloween1959, ""), "OCT 31,1959");
    EXPECT_EQ(FormatDate(0, "d3"), "");
}

TEST(TimePictures, FormatAndParse) {
    // The seconds show which pictures keep them: T3 drops the 7, t5 writes it.
    const Time nineFive = timeFromHms(9, 5, 7);
    const Time afternoon = timeFromHms(17, 30);
    EXPECT_EQ(formatTimePicture(nineFive, "T3"), "9:05AM");
    // The lower-case t pads the hour to two digits; the capital T above does not.
    EXPECT_EQ(formatTimePicture(nineFive, "t3"), "09:05AM");
    EXPECT_EQ(formatTimePicture(afternoon, "T3"), "5:30PM");
    // Hour 0 is written as 12 AM and hour 12 as 12 PM.
    EXPECT_EQ(formatTimePicture(timeFromHms(0, 15), "T3"), "12:15AM");
    EXPECT_EQ(formatTimePicture(timeFromHms(12, 0), "T3"), "12:00PM");
    EXPECT_EQ(formatTimePicture(nineFive, "t5"), "090507");
    EXPECT_EQ(formatTimePicture(0, "T3"), "");
    EXPECT_EQ(parseTimePicture("5:30PM", "T3"), afternoon);
    EXPECT_EQ(parseTimePicture("12:15 am", "T3"), timeFromHms(0, 15));
    // Without AM or PM the hour is read on the 24-hour clock, even under a 12-hour picture.
    EXPECT_EQ(parseTimePicture("17:30", "T3"), afternoon);
    EXPECT_EQ(parseTimePicture("090507", "t5"), nineFive);
    // 13 is no hour of the 12-hour clock, so together with PM it is refused.
    EXPECT_EQ(parseTimePicture("13:00PM", "T3"), std::nullopt);
    EXPECT_EQ(parseTimePicture("", "T3"), Time{0});
    // The text itself is left open here; it just has to read back to the same hour and minute.
    const std::string shortTime = formatTimePicture(afternoon, "T7");
    EXPECT_EQ(parseTimePicture(shortTime, "T7"), afternoon);
}

}  // namespace
}  // namespace qv
