// Virtual-key codes (the low byte of a script key code) and the X11 keysyms they stand for.
#pragma once

namespace qv::x11 {

// The keysym a virtual-key code presses without modifiers (letters as lower case), or 0 when
// the code names no key.
unsigned long keysymForVirtualKey(int virtualKey);

// The keysym that types a Unicode code point (Latin-1 keysyms equal the code point; control
// characters map to their keys: newline to Return, tab to Tab), or 0 for a code point that
// cannot be typed.
unsigned long keysymForCodePoint(char32_t codePoint);

}  // namespace qv::x11
