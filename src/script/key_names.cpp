// The key-name table is generated from its rules: 86 base keys, six modifier prefixes, the
// KEYn/KEYPADn names and the plain names ("AKEY", "F1KEY", the short forms, the mouse).
#include "script/key_names.h"

#include <QString>
#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "core/fixed_text.h"

namespace qv {

namespace {

// Builds a table of key names and codes from a small set of base keys, then answers lookups and
// prints a listing from it. buildTable combines the base keys with modifier prefixes and suffix
// rules, and KeyNameTable keeps the result for the life of the program. LookupKeyName searches an
// index of pointers into that table, so the table must not change once built. A key added to
// baseKeys gains its prefixed names automatically, while its unprefixed names depend on the small
// predicates below.
struct BaseKey {
    std::string name;
    int code;
};

std::vector<BaseKey> baseKeys() {
    std::vector<BaseKey> keys;
    for (int d = 0; d <= 9; ++d) keys.push_back({std::to_string(d), 48 + d});
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({std::string(1, c), c});
    // F1 is 111 + 1 = 112 and F12 is 123. The base codes stay below 0x100, which keeps the
    // modifier bits free.
    for (int f = 1; f <= 12; ++f) keys.push_back({"F" + std::to_string(f), 111 + f});
    for (int d = 0; d <= 9; ++d) keys.push_back({"PAD" + std::to_string(d), 96 + d});
    const BaseKey named[] = {
        {"BS", 8},          {"TAB", 9},        {"ENTER", 13},      {"PAUSE", 19},
        {"ESC", 27},        {"SPACE", 32},     {"PGUP", 33},       {"PGDN", 34},
        {"END", 35},        {"HOME", 36},      {"LEFT", 37},       {"UP", 38},
        {"RIGHT", 39},      {"DOWN", 40},      {"PRINT", 44},      {"INSERT", 45},
        {"DELETE", 46},     {"AST", 106},      {"PLUS", 107},      {"MINUS", 109},
        {"DECIMAL", 110},   {"SLASH", 111},    {"MOUSELEFT", 1},   {"MOUSERIGHT", 2},
        {"MOUSECENTER", 3}, {"MOUSELEFT2", 5}, {"MOUSERIGHT2", 6}, {"MOUSECENTER2", 7},
    };
    keys.insert(keys.end(), std::begin(named), std::end(named));
    return keys;
}

bool isMouse(const BaseKey& key) {
    // The mouse entries use codes 1 to 7, and the lowest keyboard code is 8 (BS). A new key with a
    // code below 8 would be treated as a mouse button.
    return key.code < 8;
}
bool isDigit(const BaseKey& key) {
    return key.code >= 48 && key.code <= 57;
}
bool isPadDigit(const BaseKey& key) {
    // Tested by name: "PAUSE" does not match, since its third letter differs.
    return key.name.rfind("PAD", 0) == 0;
}

// Only these keys have a name without a prefix or "KEY" suffix.
bool hasShortForm(const BaseKey& key) {
    static const std::string kShort[] = {"DOWN",  "ENTER", "ESC", "LEFT",
                                         "RIGHT", "SPACE", "TAB", "UP"};
    // F1 to F12 pass because a digit follows the F; the letter key F is too short.
    if (key.name.size() >= 2 && key.name[0] == 'F' &&
        std::isdigit(static_cast<unsigned char>(key.name[1]))) {
        return true;
    }
    return std::find(std::begin(kShort), std::end(kShort), key.name) != std::end(kShort);
}

std::vector<KeyName> buildTable() {
    const std::vector<BaseKey> base = baseKeys();
    std::vector<KeyName> table;
    const std::pair<const char*, int> prefixes[] = {
        {"SHIFT", 0x100}, {"CTRL", 0x200},     {"CTRLSHIFT", 0x300},
        {"ALT", 0x400},   {"ALTSHIFT", 0x500}, {"CTRLALT", 0x600},
    };
    for (const auto& [prefix, bits] : prefixes) {
        // Adding works like setting bits here: ALTF4 is 115 + 0x400 = 1139. Combined modifiers
        // exist in one order only, so CTRLALTDELETE is a name and ALTCTRLDELETE is not.
        for (const BaseKey& key : base) table.push_back({prefix + key.name, key.code + bits});
    }
    for (int d = 0; d <= 9; ++d) table.push_back({"KEY" + std::to_string(d), 48 + d});
    for (int d = 0; d <= 9; ++d) table.push_back({"KEYPAD" + std::to_string(d), 96 + d});
    for (const BaseKey& key : base) {
        // Digits and pad digits already have their KEYn and KEYPADn names, and mouse buttons get
        // plain names below.
        if (!isMouse(key) && !isDigit(key) && !isPadDigit(key))
            table.push_back({key.name + "KEY", key.code});
    }
    // Caps Lock is not a base key, so it has this one name and no prefixed forms.
    table.push_back({"CAPSLOCKKEY", 20});
    for (const BaseKey& key : base) {
        if (hasShortForm(key) || isMouse(key)) table.push_back({key.name, key.code});
    }
    return table;
}

// Which group of names a lookup searches, by the name's first three letters.
enum class Group { Key, Ctrl, Alt, Shift, Plain };

Group groupOfLookup(std::string_view name) {
    const std::string_view head = name.substr(0, 3);
    if (head == "KEY") return Group::Key;
    if (head == "CTR") return Group::Ctrl;
    if (head == "ALT") return Group::Alt;
    if (head == "SHI") return Group::Shift;
    return Group::Plain;
}

// Tests the whole prefix, where groupOfLookup looks at three letters; a lookup succeeds only when
// both give the same group.
Group groupOfName(const std::string& name) {
    if (name.rfind("KEY", 0) == 0) return Group::Key;
    if (name.rfind("CTRL", 0) == 0) return Group::Ctrl;
    if (name.rfind("ALT", 0) == 0) return Group::Alt;
    if (name.rfind("SHIFT", 0) == 0) return Group::Shift;
    return Group::Plain;
}

}  // namespace

const std::vector<KeyName>& KeyNameTable() {
    static const std::vector<KeyName> table = buildTable();
    return table;
}

std::optional<int> LookupKeyName(std::string_view name) {
    // Built once, on the first lookup. The pointers stay valid because they point into the static
    // table, not into a copy.
    static const auto index = [] {
        std::unordered_map<std::string, const KeyName*> map;
        for (const KeyName& key : KeyNameTable()) map.emplace(key.name, &key);
        return map;
    }();
    const std::string_view trimmed = withoutTrailingBlanks(name);
    // Table names are upper case, so the input must be too: "AltF4  " becomes ALTF4 and yields
    // 1139. "Pause" finds nothing, while "PauseKey" yields 19.
    const std::string upper =
        QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size()))
            .toUpper()
            .toStdString();
    const auto found = index.find(upper);
    if (found == index.end() || groupOfName(found->second->name) != groupOfLookup(upper)) {
        return std::nullopt;
    }
    return found->second->code;
}

std::string KeyCodesText() {
    std::string text =
        "Key abbreviations for Send Keystrokes\n"
        "Write a name in square brackets, in any letter case: [AltF4], [CtrlShiftEsc], [Enter].\n"
        "A bracketed name that is not listed here types the value of that name, or itself.\n\n";
    for (const KeyName& key : KeyNameTable()) {
        text += key.name;
        // Codes line up in column 24; a name that long or longer still gets one separating blank.
        text.append(key.name.size() < 24 ? 24 - key.name.size() : 1, ' ');
        text += std::to_string(key.code);
        text += '\n';
    }
    return text;
}

}  // namespace qv
