// The message-name table holds the standard values of the window-message, key-flag,
// virtual-key, hook, mouse-key and mouse-activate constants; several share a value, and the
// first entry wins.
#include "macroedit/macro_names.h"

namespace qv {

namespace {

// The order of the rows decides the result, since look-ups stop at the first match. The number 256
// stands three times, as WM_KEYDOWN, WM_KEYFIRST and KF_EXTENDED, and shows as WM_KEYDOWN because
// that row comes first. A row inserted above another with the same value changes the text shown
// for that number.
std::vector<MessageConstant> buildConstants() {
    std::vector<MessageConstant> table = {
        {"WA_INACTIVE", 0},      {"WA_ACTIVE", 1},       {"WA_CLICKACTIVE", 2},
        {"WM_ACTIVATE", 6},      {"WM_ACTIVATEAPP", 28}, {"WM_NCACTIVATE", 134},
        {"WM_SETFOCUS", 7},      {"WM_KILLFOCUS", 8},    {"WM_KEYDOWN", 256},
        {"WM_KEYUP", 257},       {"WM_CHAR", 258},       {"WM_DEADCHAR", 259},
        {"WM_SYSKEYDOWN", 260},  {"WM_SYSKEYUP", 261},   {"WM_SYSCHAR", 262},
        {"WM_SYSDEADCHAR", 263}, {"WM_KEYFIRST", 256},   {"WM_KEYLAST", 264},
        {"KF_EXTENDED", 256},    {"KF_DLGMODE", 2048},   {"KF_MENUMODE", 4096},
        {"KF_ALTDOWN", 8192},    {"KF_REPEAT", 16384},   {"KF_UP", 32768},
        {"VK_LBUTTON", 1},       {"VK_RBUTTON", 2},      {"VK_CANCEL", 3},
        {"VK_MBUTTON", 4},       {"VK_BACK", 8},         {"VK_TAB", 9},
        {"VK_CLEAR", 12},        {"VK_RETURN", 13},      {"VK_SHIFT", 16},
        {"VK_CONTROL", 17},      {"VK_MENU", 18},        {"VK_PAUSE", 19},
        {"VK_CAPITAL", 20},      {"VK_ESCAPE", 27},      {"VK_SPACE", 32},
        {"VK_PRIOR", 33},        {"VK_NEXT", 34},        {"VK_END", 35},
        {"VK_HOME", 36},         {"VK_LEFT", 37},        {"VK_UP", 38},
        {"VK_RIGHT", 39},        {"VK_DOWN", 40},        {"VK_SELECT", 41},
        {"VK_PRINT", 42},        {"VK_EXECUTE", 43},     {"VK_SNAPSHOT", 44},
        {"VK_INSERT", 45},       {"VK_DELETE", 46},      {"VK_HELP", 47},
    };
    static const char* const kPad[] = {"VK_NUMPAD0", "VK_NUMPAD1", "VK_NUMPAD2", "VK_NUMPAD3",
                                       "VK_NUMPAD4", "VK_NUMPAD5", "VK_NUMPAD6", "VK_NUMPAD7",
                                       "VK_NUMPAD8", "VK_NUMPAD9"};
    // The ten digits run without a gap from 96 to 105, so VK_NUMPAD7 gets 96 + 7 = 103. The keypad
    // operators continue at 106.
    for (std::uint32_t d = 0; d < 10; ++d) table.push_back({kPad[d], 96 + d});
    const MessageConstant keypad[] = {{"VK_MULTIPLY", 106},  {"VK_ADD", 107},
                                      {"VK_SEPARATOR", 108}, {"VK_SUBTRACT", 109},
                                      {"VK_DECIMAL", 110},   {"VK_DIVIDE", 111}};
    table.insert(table.end(), std::begin(keypad), std::end(keypad));
    static const char* const kF[] = {"VK_F1",  "VK_F2",  "VK_F3",  "VK_F4",  "VK_F5",  "VK_F6",
                                     "VK_F7",  "VK_F8",  "VK_F9",  "VK_F10", "VK_F11", "VK_F12",
                                     "VK_F13", "VK_F14", "VK_F15", "VK_F16", "VK_F17", "VK_F18",
                                     "VK_F19", "VK_F20", "VK_F21", "VK_F22", "VK_F23", "VK_F24"};
    // The function keys follow at 112 to 135: VK_F12 is index 11 and gets 123, which is 0x7B, the
    // stop key of a recording.
    for (std::uint32_t f = 0; f < 24; ++f) table.push_back({kF[f], 112 + f});
    // Within this block WM_MOUSEMOVE has to stay before WM_MOUSEFIRST, and WM_MBUTTONDBLCLK before
    // WM_MOUSELAST, because each pair shares a value and the range name would otherwise be shown
    // for a real message.
    const MessageConstant rest[] = {
        {"VK_NUMLOCK", 144},       {"VK_SCROLL", 145},         {"WH_KEYBOARD", 2},
        {"WM_MOUSEMOVE", 512},     {"WM_LBUTTONDOWN", 513},    {"WM_LBUTTONUP", 514},
        {"WM_LBUTTONDBLCLK", 515}, {"WM_RBUTTONDOWN", 516},    {"WM_RBUTTONUP", 517},
        {"WM_RBUTTONDBLCLK", 518}, {"WM_MBUTTONDOWN", 519},    {"WM_MBUTTONUP", 520},
        {"WM_MBUTTONDBLCLK", 521}, {"WM_MOUSEFIRST", 512},     {"WM_MOUSELAST", 521},
        {"MK_LBUTTON", 1},         {"MK_RBUTTON", 2},          {"MK_SHIFT", 4},
        {"MK_CONTROL", 8},         {"MK_MBUTTON", 16},         {"WM_NCMOUSEMOVE", 160},
        {"WM_NCLBUTTONDOWN", 161}, {"WM_NCLBUTTONUP", 162},    {"WM_NCLBUTTONDBLCLK", 163},
        {"WM_NCRBUTTONDOWN", 164}, {"WM_NCRBUTTONUP", 165},    {"WM_NCRBUTTONDBLCLK", 166},
        {"WM_NCMBUTTONDOWN", 167}, {"WM_NCMBUTTONUP", 168},    {"WM_NCMBUTTONDBLCLK", 169},
        {"WM_MOUSEACTIVATE", 33},  {"MA_ACTIVATE", 1},         {"MA_ACTIVATEANDEAT", 2},
        {"MA_NOACTIVATE", 3},      {"MA_NOACTIVATEANDEAT", 4},
    };
    table.insert(table.end(), std::begin(rest), std::end(rest));
    return table;
}

// Key names are the virtual-key constants without their prefix, for the codes that have one.
bool hasConstantName(int code) {
    // These ranges repeat the codes of the VK_ rows in the table. A key added to the table needs
    // its code here as well, or KeyNameOfCode gives up before it searches.
    return (code >= 1 && code <= 4) || code == 8 || code == 9 || code == 12 || code == 13 ||
           (code >= 16 && code <= 20) || code == 27 || (code >= 32 && code <= 47) ||
           (code >= 96 && code <= 135) || code == 144 || code == 145;
}

}  // namespace

const std::vector<MessageConstant>& MessageConstants() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference and the name pointers.
    static const std::vector<MessageConstant> table = buildConstants();
    return table;
}

std::string MessageName(std::uint32_t message) {
    for (const MessageConstant& constant : MessageConstants()) {
        if (constant.value == message) return constant.name;
    }
    return "Msg " + std::to_string(message);
}

std::string KeyNameOfCode(int virtualKey) {
    // The codes of letter and digit keys equal their upper-case ASCII characters and have no row
    // in the table, so they are answered first. Lower-case values are other keys: 97 is not "a"
    // but comes out below as NUMPAD1.
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9')) {
        return std::string(1, static_cast<char>(virtualKey));
    }
    if (!hasConstantName(virtualKey)) return {};
    for (const MessageConstant& constant : MessageConstants()) {
        const std::string_view name = constant.name;
        // The prefix test is needed because other constants share the small numbers. Code 8 meets
        // WM_KILLFOCUS first, is passed on to VK_BACK and yields "BACK".
        if (name.starts_with("VK_") && constant.value == static_cast<std::uint32_t>(virtualKey))
            return std::string(name.substr(3));
    }
    // Reached only if hasConstantName admits a code for which the table has no VK_ row.
    return {};
}

const std::vector<int>& NamedKeyCodes() {
    static const std::vector<int> codes = [] {
        std::vector<int> list;
        // Asking KeyNameOfCode for each code keeps this list in step with the names. Code 0 is
        // left out, as it has no name, and 255 is the largest value the low byte of a key message
        // can hold.
        for (int code = 1; code < 256; ++code) {
            if (!KeyNameOfCode(code).empty()) list.push_back(code);
        }
        return list;
    }();
    return codes;
}

std::string ParameterDescription(std::uint32_t message, std::uint32_t paramL,
                                 std::uint32_t paramH) {
    if (isKeyMessage(message)) {
        // The scan code sits above the key code and must be masked off: 7745 is 30 * 256 + 65, so
        // the low byte is 65 and the text is "A". A key without a name falls through to the two
        // plain numbers at the end.
        std::string name = KeyNameOfCode(static_cast<int>(paramL & 0xFF));
        if (!name.empty()) return name;
    } else if (isMouseMessage(message)) {
        return "X=" + std::to_string(paramL) + "   Y=" + std::to_string(paramH);
    }
    return "H=" + std::to_string(paramH) + "   L=" + std::to_string(paramL);
}

std::string TimeText(std::uint32_t time) {
    return std::to_string(time);
}

}  // namespace qv
