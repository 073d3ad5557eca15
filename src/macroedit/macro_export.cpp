// The modifier keys are followed through their own presses and releases; they produce no line
// of their own but prefix the keys pressed while they are down.
#include "macroedit/macro_export.h"

#include "script/key_names.h"
#include "script/script_queue_entry.h"

namespace qv {

namespace {

struct Punctuation {
    int virtualKey;
    char plain;
    char shifted;
};

// The punctuation keys by the characters they carry on the standard (US) layout, which is what
// their virtual-key codes stand for.
constexpr Punctuation kPunctuation[] = {
    {0xBA, ';', ':'},  {0xBB, '=', '+'}, {0xBC, ',', '<'},  {0xBD, '-', '_'},
    {0xBE, '.', '>'},  {0xBF, '/', '?'}, {0xC0, '`', '~'},  {0xDB, '[', '{'},
    {0xDC, '\\', '|'}, {0xDD, ']', '}'}, {0xDE, '\'', '"'},
};

bool isShiftKey(int key) {
    return key == 0x10 || key == 0xA0 || key == 0xA1;
}
bool isControlKey(int key) {
    return key == 0x11 || key == 0xA2 || key == 0xA3;
}
bool isAltKey(int key) {
    return key == 0x12 || key == 0xA4 || key == 0xA5;
}

std::string keyNameFor(int code) {
    // Mouse codes sit below 8 and are no keys.
    if ((code & 0xFF) < 8) return {};
    for (const KeyName& key : KeyNameTable()) {
        if (key.code == code) return key.name;
    }
    return {};
}

ScriptLineRecord line(std::string_view type, std::string field) {
    ScriptLineRecord record;
    record.Type = type;
    record.Field1 = std::move(field);
    return record;
}

}  // namespace

std::string scriptKeyText(int virtualKey, KeyModifiers modifiers) {
    virtualKey &= 0xFF;
    // The notation has no name for all three modifiers together; Shift is the one left out.
    if (modifiers.shift && modifiers.ctrl && modifiers.alt) modifiers.shift = false;
    const int code = virtualKey | (modifiers.shift ? 0x100 : 0) | (modifiers.ctrl ? 0x200 : 0) |
                     (modifiers.alt ? 0x400 : 0);
    if (std::string name = keyNameFor(code); !name.empty()) return "[" + name + "]";
    if (modifiers.ctrl || modifiers.alt) return {};
    for (const Punctuation& key : kPunctuation) {
        if (key.virtualKey != virtualKey) continue;
        const char character = modifiers.shift ? key.shifted : key.plain;
        return character == '[' ? "[[]" : std::string(1, character);
    }
    return {};
}

MacroScript macroScriptLines(const std::vector<MacroEvent>& events) {
    MacroScript script;
    KeyModifiers held;
    std::uint32_t lastTime = 0;
    for (const MacroEvent& event : events) {
        const int key = virtualKeyOf(event);
        const bool down = isKeyDownMessage(event.message);
        if (isKeyMessage(event.message) && (down || isKeyUpMessage(event.message))) {
            if (isShiftKey(key)) held.shift = down;
            if (isControlKey(key)) held.ctrl = down;
            if (isAltKey(key)) held.alt = down;
        }
        if (!down || isShiftKey(key) || isControlKey(key) || isAltKey(key)) {
            ++script.dropped;
            continue;
        }
        const std::string text = scriptKeyText(key, held);
        if (text.empty()) {
            ++script.dropped;
            continue;
        }
        const std::uint32_t pause = event.time >= lastTime ? (event.time - lastTime) / 1000 : 0;
        if (pause > 1) script.lines.push_back(line(kActionWait, std::to_string(pause)));
        lastTime = event.time;
        script.lines.push_back(line(kActionSendKeystrokes, text));
        ++script.keyPresses;
    }
    return script;
}

}  // namespace qv
