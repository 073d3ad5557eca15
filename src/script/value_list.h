// The program-wide list of named script values: lookup with the reserved names, bracket
// substitution, "Set Value" (with its arithmetic) and the comparison of "If Value...".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace qv {

class ValueList {
  public:
    // Gives the title of the window that holds the keyboard focus, blank when there is none.
    // Called on every lookup of FOCUS; an empty function reads as blank.
    using FocusTitleSource = std::function<std::string()>;

    static constexpr std::size_t kNameWidth = 32;
    static constexpr std::size_t kValueWidth = 255;
    static constexpr std::size_t kFocusWidth = 254;

    // `dateFormat` is the DateFormat setting ("d1".."d18"; TODAY is written in it).
    explicit ValueList(const Clock& clock, std::string dateFormat = "d3",
                       FocusTitleSource focusTitle = {});

    void setDateFormat(std::string dateFormat);
    void setFocusTitleSource(FocusTitleSource focusTitle);

    // The value of a name: the reserved DATE, TODAY, TIME, NOW and FOCUS, else the stored
    // value without trailing blanks; blank when the name is unknown. Letter case of the name
    // does not matter.
    std::string GetValue(std::string_view name) const;

    // The text with every "[name]" whose value is not blank replaced by the value; names
    // without a value stay as written, brackets included. At most 255 characters.
    std::string TranslateValues(std::string_view text) const;

    // Stores the translated value under the name (upper case, at most 32 characters). A
    // translated value beginning with "=" is evaluated as arithmetic first; a text the
    // evaluator cannot read is stored as it is, "=" included.
    void SetValue(std::string_view name, std::string_view value);

    // "If Value...": the value of `name` against `compareTo` (translated when it begins with
    // "[") with one of "=", "<=", "<", "=>", ">", "<>". Numbers compare as numbers (two
    // decimal places) unless both read as zero, then the texts compare with letter case
    // significant. Any other operator gives false.
    bool TestValue(std::string_view name, std::string_view op, std::string_view compareTo) const;

    // Number of stored (non-reserved) names.
    std::size_t size() const;

    // The key a name is stored under: upper case, cut to 32 characters.
    static std::string keyOf(std::string_view name);

  private:
    std::string reservedValue(const std::string& key, bool& isReserved) const;

    const Clock& clock_;
    mutable std::mutex mutex_;
    std::string dateFormat_;
    FocusTitleSource focusTitle_;
    std::map<std::string, std::string> values_;
};

// A text read as a number in hundredths (two decimal places, rounded): plain decimal with an
// optional sign and point, blanks around it allowed. A text that is not a number reads as 0.
long long valueAsHundredths(std::string_view text);

// A number as values store it: plain decimal digits without blanks or separators, an
// integral number without a point, otherwise at most ten decimals without trailing zeros.
std::string formatValueNumber(double number);

// Evaluates an arithmetic expression (numbers, + - * / ^, parentheses, the usual functions).
// False when the text cannot be read or the result is not a finite number.
bool evaluateExpression(std::string_view expression, double& result);

}  // namespace qv
