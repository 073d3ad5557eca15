// The names of keys in keystroke texts ("[AltB]", "[CtrlAltDelete]", "[Enter]") and their key
// codes: virtual-key code in the low byte plus Shift 0x100, Ctrl 0x200, Alt 0x400.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct KeyName {
    std::string name;  // upper case
    int code = 0;
};

// Every name the keystroke notation knows, built from the base keys and the modifier
// prefixes, in a fixed order (prefix groups, then KEY0..KEYPAD9, then the plain names).
const std::vector<KeyName>& KeyNameTable();

// The code of a key name (letter case and trailing blanks ignored), looked up in the group its
// first three letters select; nullopt for names that are no key ("PAUSE" alone is none).
std::optional<int> LookupKeyName(std::string_view name);

// The text of KEYCODES.TXT: every name of the table with its code, one per line.
std::string KeyCodesText();

}  // namespace qv
