// Date and time pictures. Locale-dependent pictures (d17, d18, T7) use QLocale::system().
#include "core/pictures.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

namespace qv {
namespace {

// Indexed by month minus one, and English whatever the locale: the formatter writes these names
// and monthFromName matches against them, so a change here alters both directions.
constexpr std::array<const char*, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string trimmed(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::string pad2(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

std::string num(int n) {
    return std::to_string(n);
}

std::string shortMonth(int month) {
    return upper(std::string(kMonthNames[month - 1]).substr(0, 3));
}

// Picture number 1..18 of a date picture name, 0 when unknown. "n4b" is the year alone.
int datePictureNumber(std::string_view picture) {
    // The result can also be -1, for n4b, and kIsoDatePicture. Callers must test for 0 rather than
    // for a positive number, or the year-alone picture would be taken for an unknown one.
    const std::string p = lower(trimmed(picture));
    if (p == "n4b") return -1;
    if (p.size() < 2 || p[0] != 'd') return 0;
    int n = 0;
    // from_chars must use up the whole rest of the name: d17 gives 17, while d3x stops at the x
    // and counts as unknown. The lower bound on n also turns away d-1, whose -1 would otherwise
    // pass for n4b.
    auto [ptr, ec] = std::from_chars(p.data() + 1, p.data() + p.size(), n);
    if (ec != std::errc() || ptr != p.data() + p.size() || n < 1 || n > kIsoDatePicture) return 0;
    return n;
}

QDate toQDate(Date date) {
    const auto ymd = ymdFromDate(date);
    return QDate(ymd.year, ymd.month, ymd.day);
}

Date fromQDate(const QDate& d) {
    return d.isValid() ? dateFromYmd(d.year(), d.month(), d.day()) : 0;
}

// Splits text into runs of digits and runs of letters; other characters separate.
std::vector<std::string> tokens(std::string_view text) {
    // OCT 31,1959 gives OCT, 31 and 1959, and 9:05AM gives 9, 05 and AM, because a change from
    // digits to letters also ends a run. The parsers therefore check the number and kind of the
    // parts, not which separators stood between them.
    std::vector<std::string> out;
    std::string cur;
    int kind = 0;  // 1 digit, 2 alpha
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        const int k = std::isdigit(u) ? 1 : std::isalpha(u) ? 2 : 0;
        if (k != kind && !cur.empty()) {
            out.push_back(cur);
            cur.clear();
        }
        kind = k;
        if (k) cur.push_back(c);
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}

std::optional<int> toInt(const std::string& s) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return std::nullopt;
    int n = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
    return n;
}

std::optional<int> monthFromName(const std::string& s) {
    const std::string l = lower(s);
    if (l.size() < 3) return std::nullopt;
    for (int i = 0; i < 12; ++i) {
        const std::string name = lower(kMonthNames[static_cast<std::size_t>(i)]);
        // Accepts a beginning of the name from three letters up: oct, octo and october all give
        // 10. Text longer than the name fails, because compare then sees unequal lengths.
        if (name.compare(0, l.size(), l) == 0) return i + 1;
    }
    return std::nullopt;
}

// Two-digit years fall in a window 1940..2039, as users of such pictures expect.
int fullYear(int year, std::size_t digits) {
    // digits is the length as typed, so 0027 stays the year 27 while 27 becomes 2027. The window
    // turns at 40: 39 gives 2039 and 40 gives 1940.
    if (digits > 2) return year;
    return year < 40 ? 2000 + year : 1900 + year;
}

}  // namespace

std::string formatDatePicture(Date date, std::string_view picture) {
    if (date == 0) return {};
    const auto ymd = ymdFromDate(date);
    if (ymd.year == 0) return {};
    const std::string yy = pad2(ymd.year % 100), yyyy = num(ymd.year);
    const std::string mm = pad2(ymd.month), dd = pad2(ymd.day);
    int n = datePictureNumber(picture);
    if (n == 0) n = 3;
    switch (n) {
        case -1:
            return yyyy;
        case 1:
            return mm + "/" + dd + "/" + yy;
        case 2:
            return mm + "/" + dd + "/" + yyyy;
        case 3:
            return shortMonth(ymd.month) + " " + dd + "," + yyyy;
        case 4:
            return std::string(kMonthNames[ymd.month - 1]) + " " + num(ymd.day) + ", " + yyyy;
        case 5:
            return dd + "/" + mm + "/" + yy;
        case 6:
            return dd + "/" + mm + "/" + yyyy;
        case 7:
            return dd + " " + shortMonth(ymd.month) + " " + yy;
        case 8:
            return dd + " " + shortMonth(ymd.month) + " " + yyyy;
        case 9:
            return yy + "/" + mm + "/" + dd;
        case 10:
            return yyyy + "/" + mm + "/" + dd;
        case 11:
            return yy + mm + dd;
        case 12:
            return yyyy + mm + dd;
        case 13:
            return mm + "/" + yy;
        case 14:
            return mm + "/" + yyyy;
        case 15:
            return yy + "/" + mm;
        case 16:
            return yyyy + "/" + mm;
        case 17:
            return QLocale::system().toString(toQDate(date), QLocale::ShortFormat).toStdString();
        case 18:
            return QLocale::system().toString(toQDate(date), QLocale::LongFormat).toStdString();
        case kIsoDatePicture:
            return yyyy + "-" + mm + "-" + dd;
    }
    return {};
}

std::optional<Date> parseDatePicture(std::string_view text, std::string_view picture) {
    const std::string t = trimmed(text);
    // Blank text succeeds with date 0, whereas text that does not fit gives nullopt; callers have
    // to test the optional itself and not the date in it.
    if (t.empty()) return Date{0};
    int n = datePictureNumber(picture);
    if (n == 0) n = 3;
    if (n == 17 || n == 18) return parseLocaleDatePicture(t, n == 18, QLocale::system());
    const auto tok = tokens(t);
    // Month and day start at 1 so that the pictures lacking them still name a real day: n4b with
    // 1959 gives January 1, 1959, and d13 with 10/59 gives October 1, 1959.
    int y = 0, m = 1, d = 1;
    std::size_t ydigits = 4;
    auto num_at = [&](std::size_t i) -> std::optional<int> {
        return i < tok.size() ? toInt(tok[i]) : std::nullopt;
    };
    // Besides the year this records how many digits were typed, which fullYear needs at the end.
    // The typed length decides, not the picture, so d1 takes 10/31/1959 as well as 10/31/59.
    auto year_at = [&](std::size_t i) -> bool {
        auto v = num_at(i);
        if (!v) return false;
        y = *v;
        ydigits = tok[i].size();
        return true;
    };
    bool ok = false;
    switch (n) {
        case -1:
            ok = tok.size() == 1 && year_at(0);
            break;
        case 1:
        case 2:
            ok = tok.size() == 3 && num_at(0) && num_at(1) && year_at(2);
            if (ok) m = *num_at(0), d = *num_at(1);
            break;
        case 5:
        case 6:
            ok = tok.size() == 3 && num_at(0) && num_at(1) && year_at(2);
            if (ok) d = *num_at(0), m = *num_at(1);
            break;
        case 3:
        case 4: {
            ok = tok.size() == 3 && monthFromName(tok[0]) && num_at(1) && year_at(2);
            if (ok) m = *monthFromName(tok[0]), d = *num_at(1);
            break;
        }
        case 7:
        case 8:
            ok = tok.size() == 3 && num_at(0) && monthFromName(tok[1]) && year_at(2);
            if (ok) d = *num_at(0), m = *monthFromName(tok[1]);
            break;
        case 9:
        case 10:
        case kIsoDatePicture:
            ok = tok.size() == 3 && year_at(0) && num_at(1) && num_at(2);
            if (ok) m = *num_at(1), d = *num_at(2);
            break;
        case 11:
        case 12: {
            // These pictures have no separators, so the text must be one run of digits of exact
            // length, cut by position: in d12, 19591031 splits into 1959, 10 and 31. The toInt
            // test rules out a run of letters with the same length.
            const std::size_t yl = n == 11 ? 2 : 4;
            ok = tok.size() == 1 && tok[0].size() == yl + 4 && toInt(tok[0]);
            if (ok) {
                y = *toInt(tok[0].substr(0, yl));
                ydigits = yl;
                m = *toInt(tok[0].substr(yl, 2));
                d = *toInt(tok[0].substr(yl + 2, 2));
            }
            break;
        }
        case 13:
        case 14:
            ok = tok.size() == 2 && num_at(0) && year_at(1);
            if (ok) m = *num_at(0);
            break;
        case 15:
        case 16:
            ok = tok.size() == 2 && year_at(0) && num_at(1);
            if (ok) m = *num_at(1);
            break;
    }
    if (!ok) return std::nullopt;
    // A 0 from dateFromYmd means no date was made, and it must not leave here as a value, since
    // date 0 stands for blank text.
    const Date r = dateFromYmd(fullYear(y, ydigits), m, d);
    return r ? std::optional<Date>(r) : std::nullopt;
}

std::optional<Date> parseLocaleDatePicture(std::string_view text, bool longForm,
                                           const QLocale& locale) {
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    if (q.isEmpty()) return Date{0};
    const QLocale::FormatType first = longForm ? QLocale::LongFormat : QLocale::ShortFormat;
    const QLocale::FormatType second = longForm ? QLocale::ShortFormat : QLocale::LongFormat;
    QLocale::FormatType used = first;
    QDate d = locale.toDate(q, first);
    if (!d.isValid()) {
        used = second;
        d = locale.toDate(q, second);
    }
    if (!d.isValid()) return std::nullopt;
    // Only a year written with two digits is windowed into 1940..2039; a four-digit year
    // (the long form) is taken as written.
    const QString format = locale.dateFormat(used);
    // Qt places a two-digit year in the 1900s, so 1/4/27 arrives as 1927 and becomes 2027, while
    // 59 stays 1959.
    if (!longForm && d.year() < 1940 && format.count('y') == 2) d = d.addYears(100);
    const Date r = fromQDate(d);
    return r ? std::optional<Date>(r) : std::nullopt;
}

namespace {

// The locale's short form as typed: day and month with or without their leading zero, the
// year with two or four digits.
std::optional<Date> parseLocaleShortNumeric(const QString& text, const QLocale& locale) {
    QString loose = locale.dateFormat(QLocale::ShortFormat);
    // The lookarounds shorten only an exact dd or MM and leave longer runs such as MMM alone:
    // dd.MM.yy becomes d.M.yy, from which the two year variants d.M.yy and d.M.yyyy are built.
    loose.replace(QRegularExpression(QStringLiteral("(?<!d)dd(?!d)")), QStringLiteral("d"));
    loose.replace(QRegularExpression(QStringLiteral("(?<!M)MM(?!M)")), QStringLiteral("M"));
    QString twoDigits = loose;
    twoDigits.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yy"));
    QString fourDigits = loose;
    fourDigits.replace(QRegularExpression(QStringLiteral("y+")), QStringLiteral("yyyy"));
    // Two digits first: "yyyy" would also take 27 as the year 27.
    QDate d = locale.toDate(text, twoDigits);
    if (d.isValid()) {
        // Two-digit years fall in 1940..2039, as in the pictures.
        if (d.year() < 1940) d = d.addYears(100);
    } else {
        d = locale.toDate(text, fourDigits);
    }
    const Date r = fromQDate(d);
    return r ? std::optional<Date>(r) : std::nullopt;
}

}  // namespace

std::optional<Date> parseDateEntry(std::string_view text, std::string_view picture,
                                   const QLocale& locale) {
    // The test is on the optional, so blank text ends here with date 0. The picture must go first
    // because the same digits can mean different days: with d5, 1/4/27 is April 1 even where the
    // locale puts the month first. With d5 and an en_US locale, 10/31/59 has no month 31, does not
    // match the ISO form, and is read by the last step as October 31, 1959.
    if (auto date = parseDatePicture(text, picture)) return date;
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).trimmed();
    // The ISO form only as written in full, so 1/4/27 is not read as the year 1.
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{1,2}-\\d{1,2}$"));
    // Once the text has the ISO shape this answer is final: 2027-02-30 gives nullopt without the
    // locale being tried.
    if (iso.match(q).hasMatch()) return parseDatePicture(text, "d19");
    return parseLocaleShortNumeric(q, locale);
}

std::optional<Date> parseDateEntry(std::string_view text, std::string_view picture) {
    return parseDateEntry(text, picture, QLocale::system());
}

std::string formatTimePicture(Time time, std::string_view picture) {
    if (time == 0) return {};
    const auto hms = hmsFromTime(time);
    // Case is kept, unlike in date pictures, because T3 and t3 are different pictures; t5 and T7
    // are matched in both cases.
    const std::string p = trimmed(picture);
    if (p == "t5" || p == "T5") return pad2(hms.hour) + pad2(hms.minute) + pad2(hms.second);
    if (p == "T7" || p == "t7") {
        return QLocale::system()
            .toString(QTime(hms.hour, hms.minute, hms.second), QLocale::ShortFormat)
            .toStdString();
    }
    // Hours 0 and 12 both show as 12, told apart by the suffix: 0:05 gives 12:05AM, 12:05 gives
    // 12:05PM and 13:05 gives 1:05PM.
    const int h12 = hms.hour % 12 == 0 ? 12 : hms.hour % 12;
    const std::string suffix = hms.hour < 12 ? "AM" : "PM";
    const std::string hour = p == "t3" ? pad2(h12) : num(h12);
    return hour + ":" + pad2(hms.minute) + suffix;
}

std::optional<Time> parseTimePicture(std::string_view text, std::string_view picture) {
    const std::string t = trimmed(text);
    if (t.empty()) return Time{0};
    const std::string p = trimmed(picture);
    if (p == "t5" || p == "T5") {
        if (t.size() != 6 || !toInt(t)) return std::nullopt;
        const Time r =
            timeFromHms(*toInt(t.substr(0, 2)), *toInt(t.substr(2, 2)), *toInt(t.substr(4, 2)));
        return r ? std::optional<Time>(r) : std::nullopt;
    }
    if (p == "T7" || p == "t7") {
        const QTime q = QLocale::system().toTime(QString::fromStdString(t), QLocale::ShortFormat);
        if (!q.isValid()) return std::nullopt;
        return timeFromHms(q.hour(), q.minute(), q.second());
    }
    // T3 / t3: h:mm with AM or PM; a 24-hour h:mm without a suffix is accepted too.
    const auto tok = tokens(t);
    if (tok.size() < 2 || tok.size() > 4) return std::nullopt;
    auto h = toInt(tok[0]);
    auto m = toInt(tok[1]);
    if (!h || !m) return std::nullopt;
    int s = 0;
    std::size_t next = 2;
    // A numeric third part is taken as seconds and next moves past it; otherwise the third part is
    // left to be the suffix. 9:05:30 PM uses all four parts.
    if (next < tok.size() && toInt(tok[next])) s = *toInt(tok[next++]);
    int hour = *h;
    if (next < tok.size()) {
        const std::string suffix = lower(tok[next++]);
        if (next != tok.size()) return std::nullopt;
        if (suffix != "am" && suffix != "pm" && suffix != "a" && suffix != "p") return std::nullopt;
        // With a suffix the hour must be a 12-hour one, so 13:05PM is refused although 13:05 alone
        // is accepted.
        if (hour < 1 || hour > 12) return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12AM gives 0, 12PM gives 12
        // and 9PM gives 21.
        hour = hour % 12 + (suffix[0] == 'p' ? 12 : 0);
    }
    const Time r = timeFromHms(hour, *m, s);
    return r ? std::optional<Time>(r) : std::nullopt;
}

std::string FormatDate(Date date, std::string_view dateFormatSetting) {
    if (date == 0) return {};
    int n = 0;
    if (dateFormatSetting.size() >= 2) {
        // The first character is skipped and at most two are looked at, up to the first non-digit:
        // d17 gives 17, and n4b gives 4 and so the long d4 form, not the year alone that
        // formatDatePicture would write. A setting without a number there leaves n at 0, which
        // becomes 3.
        const std::string digits(dateFormatSetting.substr(1, 2));
        std::size_t used = 0;
        while (used < digits.size() && std::isdigit(static_cast<unsigned char>(digits[used])))
            ++used;
        if (used > 0) std::from_chars(digits.data(), digits.data() + used, n);
    }
    if (n < 1 || n > kIsoDatePicture) n = 3;
    return formatDatePicture(date, "d" + std::to_string(n));
}

const DatePictureChoice* offeredDatePictures(std::size_t& count) {
    // Static storage keeps the returned pointer valid after the call. The array has no end marker,
    // so callers must keep to count.
    static constexpr DatePictureChoice kChoices[] = {
        {"d17", "Windows Default"},   {"d4", "October 31, 1959"}, {"d3", "OCT 31,1959"},
        {"d1", "10/31/59"},           {"d2", "10/31/1959"},       {"d7", "31 OCT 59"},
        {"d8", "31 OCT 1959"},        {"d5", "31/10/59"},         {"d6", "31/10/1959"},
        {"d18", "Windows Default 2"}, {"d19", "1959-10-31"}};
    count = std::size(kChoices);
    return kChoices;
}

}  // namespace qv
