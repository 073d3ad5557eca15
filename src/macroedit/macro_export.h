// A macro as script lines: each key press becomes a "Send Keystrokes" line in the key notation
// the script engine reads, and a gap of two seconds or more before it a "Wait" line. Key
// releases, characters, mouse and focus events are dropped.
#pragma once

#include <string>
#include <vector>

#include "macroedit/macro_event.h"
#include "store/records.h"

namespace qv {

struct KeyModifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What a "Send Keystrokes" line holds for one press of the key: its bracketed key name with
// the modifiers ("[AKEY]", "[SHIFTA]", "[CTRLALTDELETE]", "[ENTER]"), or for a punctuation key
// without a key name and without Ctrl or Alt the character it types on the standard layout
// (",", "?", and "[[]" for "[", which would otherwise open a key name). Empty when the
// notation cannot express the press (such presses are dropped).
std::string scriptKeyText(int virtualKey, KeyModifiers modifiers);

struct MacroScript {
    std::vector<ScriptLineRecord> lines;
    std::size_t keyPresses = 0;  // key-down events that became lines
    std::size_t dropped = 0;     // events that did not (modifier keys, releases, mouse, ...)
};

MacroScript macroScriptLines(const std::vector<MacroEvent>& events);

}  // namespace qv
