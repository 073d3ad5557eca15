// The program-wide list of named script values: lookup, bracket substitution, "Set Value"
// and "If Value...".
#include "script/value_list.h"

#include <muParser.h>

#include <QString>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/fixed_text.h"
#include "core/pictures.h"

namespace qv {

namespace {

// Byte offset reached after stepping over up to `count` characters of UTF-8 text from `pos`.
std::size_t advanceCharacters(std::string_view text, std::size_t pos, std::size_t count) {
    // A character is its first byte plus the continuation bytes (10xxxxxx) after it, so one step
    // over "é" moves two bytes. A text shorter than `count` stops at its end, which keeps the
    // result a valid offset for substr.
    while (pos < text.size() && count > 0) {
        ++pos;
        while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
        --count;
    }
    return pos;
}

// Zero-padded year, month, day: 5 March 2024 gives "20240305". Read as a number by TestValue, such
// a text orders by date, whatever display format is set for TODAY.
std::string eightDigitDate(Date date) {
    const YearMonthDay ymd = ymdFromDate(date);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
    return buffer;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// `order` is negative, zero or positive, as from a three-way comparison. The spelling is exact:
// "=>" is known, while ">=" falls through to false.
bool compareWith(std::string_view op, int order) {
    if (op == "=") return order == 0;
    if (op == "<=") return order <= 0;
    if (op == "<") return order < 0;
    if (op == "=>") return order >= 0;
    if (op == ">") return order > 0;
    if (op == "<>") return order != 0;
    return false;
}

}  // namespace

// The clock is held by reference, so it must outlive the list.
ValueList::ValueList(const Clock& clock, std::string dateFormat, FocusTitleSource focusTitle)
    : clock_(clock), dateFormat_(std::move(dateFormat)), focusTitle_(std::move(focusTitle)) {}

void ValueList::setDateFormat(std::string dateFormat) {
    std::lock_guard lock(mutex_);
    dateFormat_ = std::move(dateFormat);
}

void ValueList::setFocusTitleSource(FocusTitleSource focusTitle) {
    std::lock_guard lock(mutex_);
    focusTitle_ = std::move(focusTitle);
}

std::string ValueList::keyOf(std::string_view name) {
    // Upper-casing comes before the cut because it can lengthen a text ("ß" becomes "SS"); the
    // width has to hold for the final key.
    const QString upper =
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toUpper();
    return fitText(upper.toStdString(), kNameWidth);
}

// `isReserved` tells a reserved name with a blank value from a name that is not reserved. FOCUS
// without a source is still reserved, so GetValue does not go on to the stored values.
std::string ValueList::reservedValue(const std::string& key, bool& isReserved) const {
    isReserved = true;
    if (key == "DATE") return eightDigitDate(clock_.today());
    if (key == "TIME") return formatTimePicture(clock_.now(), "t5");
    if (key == "NOW") return formatTimePicture(clock_.now(), "T7");
    if (key == "TODAY") {
        std::string format;
        {
            // The setting is copied under the lock and the date formatted after it is released, so
            // setDateFormat may run meanwhile.
            std::lock_guard lock(mutex_);
            format = dateFormat_;
        }
        return FormatDate(clock_.today(), format);
    }
    if (key == "FOCUS") {
        // Calling a copy also lets setFocusTitleSource replace the function while the old one is
        // still running.
        FocusTitleSource source;
        {
            std::lock_guard lock(mutex_);
            source = focusTitle_;
        }
        // The source may reach the window system; it is called without holding the lock.
        return source ? fitText(source(), kFocusWidth) : std::string();
    }
    isReserved = false;
    return {};
}

std::string ValueList::GetValue(std::string_view name) const {
    const std::string key = keyOf(name);
    bool isReserved = false;
    // Reserved names win over stored ones. This call must stay ahead of the lock below:
    // reservedValue takes the same mutex, which is not recursive.
    std::string reserved = reservedValue(key, isReserved);
    if (isReserved) return reserved;
    std::lock_guard lock(mutex_);
    const auto found = values_.find(key);
    if (found == values_.end()) return {};
    return std::string(withoutTrailingBlanks(found->second));
}

// One pass from left to right: with NAME holding "Ann", "Hi [NAME]!" becomes "Hi Ann!". Inserted
// values are not scanned again, so a value that itself contains "[X]" goes in literally and values
// naming each other cannot loop.
std::string ValueList::TranslateValues(std::string_view text) const {
    const std::string_view source = withoutTrailingBlanks(text);
    std::string result;
    result.reserve(source.size());
    std::size_t pos = 0;
    while (pos < source.size()) {
        if (source[pos] == '[') {
            const std::size_t nameStart = pos + 1;
            // The name is looked for only within the next 32 characters, the longest a key can be,
            // counted in characters so that the cut never splits one.
            const std::size_t windowEnd = advanceCharacters(source, nameStart, kNameWidth);
            const std::string_view window = source.substr(nameStart, windowEnd - nameStart);
            const std::size_t close = window.find(']');
            const std::string_view name =
                close == std::string_view::npos ? window : window.substr(0, close);
            const std::string value = GetValue(name);
            // With a blank value only the "[" is copied and scanning resumes right after it. In
            // "[[DATE]" the first bracket therefore stays and the second one is still replaced.
            if (!withoutTrailingBlanks(value).empty()) {
                result += value;
                pos = nameStart + name.size() + (close == std::string_view::npos ? 0 : 1);
                continue;
            }
        }
        // A "[" never appears inside a multi-byte character, so copying byte by byte keeps
        // characters whole.
        result += source[pos];
        ++pos;
    }
    return fitText(result, kValueWidth);
}

void ValueList::SetValue(std::string_view name, std::string_view value) {
    // Translation runs before the test for "=", so with N holding 4, "=[N]+1" turns into "=4+1"
    // and is stored as "5". It also has to happen before the lock is taken, because GetValue locks
    // the same mutex.
    std::string stored = TranslateValues(value);
    if (!stored.empty() && stored.front() == '=') {
        double number = 0;
        // A result too long for the value is no better than a text the evaluator cannot read.
        if (evaluateExpression(std::string_view(stored).substr(1), number)) {
            std::string text = formatValueNumber(number);
            if (text.size() <= kValueWidth) stored = std::move(text);
        }
    }
    const std::string key = keyOf(name);
    std::lock_guard lock(mutex_);
    values_[key] = fitText(stored, kValueWidth);
}

bool ValueList::TestValue(std::string_view name, std::string_view op,
                          std::string_view compareTo) const {
    const std::string left = GetValue(name);
    // Only a leading "[" triggers translation; brackets further along in `compareTo` are compared
    // as written.
    const std::string right = !compareTo.empty() && compareTo.front() == '['
                                  ? TranslateValues(compareTo)
                                  : std::string(compareTo);
    const long long leftNumber = valueAsHundredths(left);
    const long long rightNumber = valueAsHundredths(right);
    int order = 0;
    // "10" against "9" compares 1000 with 900, so ">" holds where a text comparison would say "<".
    // One non-zero side is enough: "abc" against "5" compares 0 with 500. "abc" against "0" gives
    // zero twice and compares as text.
    if (leftNumber != 0 || rightNumber != 0) {
        order = leftNumber < rightNumber ? -1 : (leftNumber > rightNumber ? 1 : 0);
    } else {
        // Both texts padded to the field width: trailing blanks never count, bytes compare
        // unsigned.
        const int c = padText(left, kValueWidth).compare(padText(right, kValueWidth));
        order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return compareWith(withoutTrailingBlanks(op), order);
}

std::size_t ValueList::size() const {
    std::lock_guard lock(mutex_);
    return values_.size();
}

// "-2.5" becomes "2.5" with the sign kept aside, then 250, and returns -250. Zero stands both for
// a real zero and for anything unreadable, which is why TestValue falls back to text on two zeros.
long long valueAsHundredths(std::string_view text) {
    std::string_view digits = trimmed(text);
    if (digits.empty()) return 0;
    bool negative = false;
    // The sign is taken off by hand since from_chars does not accept a leading "+". A second sign
    // is refused by the loop below.
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    // Only plain decimal notation counts: no exponent, no hex, no inner blanks.
    bool sawDigit = false;
    bool sawPoint = false;
    for (char c : digits) {
        if (c >= '0' && c <= '9') {
            sawDigit = true;
        } else if (c == '.' && !sawPoint) {
            sawPoint = true;
        } else {
            return 0;
        }
    }
    // Catches a lone sign or a lone point, which pass the loop without a digit.
    if (!sawDigit) return 0;
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return 0;
    const double hundredths = std::round(number * 100.0);
    // Half the range of long long leaves the cast and the negation free of overflow. Numbers
    // beyond the limit all become the same value and so compare as equal.
    constexpr double kLimit = static_cast<double>(std::numeric_limits<long long>::max() / 2);
    const long long value =
        hundredths > kLimit ? static_cast<long long>(kLimit) : static_cast<long long>(hundredths);
    return negative ? -value : value;
}

std::string formatValueNumber(double number) {
    if (!std::isfinite(number)) return "0";
    char buffer[400];
    // The largest finite double has 309 digits before the point; with sign, point and ten decimals
    // it still fits the buffer.
    std::snprintf(buffer, sizeof buffer, "%.10f", number);
    std::string text = buffer;
    const std::size_t point = text.find('.');
    // 2.5 prints as "2.5000000000" and ends as "2.5"; 4 loses its zeros and then the bare point.
    // Zeros are stripped only when a point was found, otherwise 100 would shrink to 1.
    if (point != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // A tiny negative number rounds to "-0.0000000000" and is left as "-0" by the trimming.
    if (text == "-0") text = "0";
    return text;
}

// `result` is written only on success, so the caller's variable keeps its value when false is
// returned.
bool evaluateExpression(std::string_view expression, double& result) {
    if (trimmed(expression).empty()) return false;
    try {
        mu::Parser parser;
        parser.SetExpr(std::string(expression));
        int count = 0;
        // This overload reports how many comma-separated results the expression has; the value
        // itself is read by the plain Eval below.
        parser.Eval(count);
        // A list of expressions ("1,2") is not a number.
        if (count != 1) return false;
        const double value = parser.Eval();
        if (!std::isfinite(value)) return false;
        result = value;
        return true;
    } catch (const mu::Parser::exception_type&) {
        // The parser's exception type does not derive from std::exception, so both handlers are
        // needed to keep errors from reaching SetValue.
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qv
