/*
 * Supplies the message lists of the entry forms and turns typed parameter text into the two
 * parameter numbers. applyParameterText tries the whole text as a key name through keyCodeOfName,
 * then looks for markers through numberAfter, and a later find overwrites an earlier one.
 */
#include "macroedit/macro_entry.h"

#include <cctype>

namespace qv {

const std::vector<MessageConstant>& BasicEntryMessages() {
    static const std::vector<MessageConstant> list = {
        {"MOUSEMOVE", 512},     {"LBUTTONDOWN", 513}, {"LBUTTONUP", 514},
        {"LBUTTONDBLCLK", 515}, {"RBUTTONDOWN", 516}, {"RBUTTONUP", 517},
        {"RBUTTONDBLCLK", 518}, {"MBUTTONDOWN", 519}, {"MBUTTONUP", 520},
        {"MBUTTONDBLCLK", 521}, {"KEYDOWN", 256},     {"KEYUP", 257},
        {"SYSKEYDOWN", 260},    {"SYSKEYUP", 261},
    };
    return list;
}

const std::vector<MessageConstant>& AdvancedEntryMessages() {
    // Message numbers and KF_ flags share this list, and 256 stands for both WM_KEYDOWN and
    // KF_EXTENDED, so a number alone does not identify an entry.
    static const std::vector<MessageConstant> list = {
        {"WM_MOUSEMOVE", 512},     {"WM_LBUTTONDOWN", 513}, {"WM_LBUTTONUP", 514},
        {"WM_LBUTTONDBLCLK", 515}, {"WM_RBUTTONDOWN", 516}, {"WM_RBUTTONUP", 517},
        {"WM_RBUTTONDBLCLK", 518}, {"WM_MBUTTONDOWN", 519}, {"WM_MBUTTONUP", 520},
        {"WM_MBUTTONDBLCLK", 521}, {"WM_SETFOCUS", 7},      {"WM_KILLFOCUS", 8},
        {"WM_KEYDOWN", 256},       {"WM_KEYUP", 257},       {"WM_CHAR", 258},
        {"WM_DEADCHAR", 259},      {"WM_SYSKEYDOWN", 260},  {"WM_SYSKEYUP", 261},
        {"WM_SYSCHAR", 262},       {"WM_SYSDEADCHAR", 263}, {"KF_EXTENDED", 256},
        {"KF_DLGMODE", 2048},      {"KF_MENUMODE", 4096},   {"KF_ALTDOWN", 8192},
        {"KF_REPEAT", 16384},      {"KF_UP", 32768},
    };
    return list;
}

int keyCodeOfName(const std::string& name) {
    for (int code : NamedKeyCodes()) {
        if (KeyNameOfCode(code) == name) return code;
    }
    return -1;
}

namespace {

// The number formed by the up to three characters after the marker; false when none.
bool numberAfter(const std::string& text, const char* marker, std::uint32_t& value) {
    const auto at = text.find(marker);
    if (at == std::string::npos) return false;
    // The 2 is the length of a marker, so each marker must have two characters. X=1234 gives 123,
    // X=12,Y=7 gives 12 for X=, and a marker without digits stores 0 and still returns true.
    const std::string digits = text.substr(at + 2, 3);
    std::uint32_t number = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) break;
        number = number * 10 + static_cast<std::uint32_t>(c - '0');
    }
    value = number;
    return true;
}

}  // namespace

bool applyParameterText(const std::string& text, std::uint32_t& paramL, std::uint32_t& paramH) {
    bool recognised = false;
    if (const int code = keyCodeOfName(text); code >= 0) {
        paramL = static_cast<std::uint32_t>(code);
        paramH = 0;
        recognised = true;
    }
    // X= hides L= and Y= hides H=, because the second search runs only when the first fails. A
    // parameter without a marker keeps its value: Y=45 alone leaves paramL as it was.
    if (numberAfter(text, "X=", paramL) || numberAfter(text, "L=", paramL)) recognised = true;
    if (numberAfter(text, "Y=", paramH) || numberAfter(text, "H=", paramH)) recognised = true;
    return recognised;
}

}  // namespace qv
