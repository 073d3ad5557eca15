// Virtual-key codes (the low byte of a script key code) and the X11 keysyms they stand for.
#pragma once

namespace qv::x11 {

// The keysym a virtual-key code presses without modifiers (letters as lower case), or 0 when
// the code names no key.
unsigned long keysymForVirtualKey(int virtualKey);

// The virtual-key code of the key that types `keysym` without modifiers, the reverse of the
// table above (both cases of a letter, either Shift, Control or Alt key, the keypad keys with
// Num Lock off as their navigation keys); 0 for a keysym that no code stands for.
int virtualKeyForKeysym(unsigned long keysym);

// The keysym that types a Unicode code point (Latin-1 keysyms equal the code point; control
// characters map to their keys: newline to Return, tab to Tab), or 0 for a code point that
// cannot be typed.
unsigned long keysymForCodePoint(char32_t codePoint);

}  // namespace qv::x11
