// Conversions between stored setting texts and in-memory values.
#include "core/settings.h"

#include <cctype>
#include <climits>

namespace qv {

// Turns stored setting text into numbers and flags and back. Both flag readers go through
// intFromStored, so "2" and "-1" count as set just like "1", and digits end at the first other
// character: "12abc" gives 12.
int intFromStored(std::string_view stored) {
    std::size_t i = 0;
    while (i < stored.size() && (stored[i] == ' ' || stored[i] == '\t')) ++i;
    bool negative = false;
    if (i < stored.size() && (stored[i] == '-' || stored[i] == '+')) {
        negative = stored[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < stored.size() && std::isdigit(static_cast<unsigned char>(stored[i])); ++i) {
        value = value * 10 + (stored[i] - '0');
        // Checked after each digit, so value stays far below the long long limit: "3000000000"
        // returns INT_MAX and "-3000000000" INT_MIN.
        if (value > INT_MAX) return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

bool flagFromStored(std::string_view stored) {
    return intFromStored(stored) != 0;
}

std::string storedFlag(bool flag) {
    return flag ? "1" : "0";
}

bool invertedFlagFromStored(std::string_view stored) {
    return !flagFromStored(stored);
}

std::string storedInvertedFlag(bool flag) {
    return storedFlag(!flag);
}

}  // namespace qv
