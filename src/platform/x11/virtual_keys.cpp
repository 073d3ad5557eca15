// The table from virtual-key codes to X11 keysyms, and code points to keysyms.
#include "platform/x11/virtual_keys.h"

#include <X11/keysym.h>

namespace qv::x11 {

namespace {

// One row pairs a code with a keysym. Lookups take the first match, so the order of rows matters
// where a keysym occurs twice.
struct VirtualKey {
    int code;
    unsigned long keysym;
};

// Keys other than letters, digits, function and keypad-digit keys, which follow by range.
constexpr VirtualKey kNamedKeys[] = {
    {0x08, XK_BackSpace},   {0x09, XK_Tab},          {0x0C, XK_Clear},
    {0x0D, XK_Return},      {0x10, XK_Shift_L},      {0x11, XK_Control_L},
    {0x12, XK_Alt_L},       {0x13, XK_Pause},        {0x14, XK_Caps_Lock},
    {0x1B, XK_Escape},      {0x20, XK_space},        {0x21, XK_Prior},
    {0x22, XK_Next},        {0x23, XK_End},          {0x24, XK_Home},
    {0x25, XK_Left},        {0x26, XK_Up},           {0x27, XK_Right},
    {0x28, XK_Down},        {0x29, XK_Select},       {0x2A, XK_Print},
    {0x2B, XK_Execute},     {0x2C, XK_Print},        {0x2D, XK_Insert},
    {0x2E, XK_Delete},      {0x2F, XK_Help},         {0x5B, XK_Super_L},
    {0x5C, XK_Super_R},     {0x5D, XK_Menu},         {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add},      {0x6C, XK_KP_Separator}, {0x6D, XK_KP_Subtract},
    {0x6E, XK_KP_Decimal},  {0x6F, XK_KP_Divide},    {0x90, XK_Num_Lock},
    {0x91, XK_Scroll_Lock}, {0xA0, XK_Shift_L},      {0xA1, XK_Shift_R},
    {0xA2, XK_Control_L},   {0xA3, XK_Control_R},    {0xA4, XK_Alt_L},
    {0xA5, XK_Alt_R},       {0xBA, XK_semicolon},    {0xBB, XK_equal},
    {0xBC, XK_comma},       {0xBD, XK_minus},        {0xBE, XK_period},
    {0xBF, XK_slash},       {0xC0, XK_grave},        {0xDB, XK_bracketleft},
    {0xDC, XK_backslash},   {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};

// Further keysyms a recorded key may carry, which the table above does not produce.
constexpr VirtualKey kOtherKeysyms[] = {
    {0x10, XK_Shift_R},   {0x11, XK_Control_R}, {0x12, XK_Alt_R},    {0x12, XK_Meta_L},
    {0x12, XK_Meta_R},    {0x2C, XK_Sys_Req},   {0x0D, XK_KP_Enter}, {0x09, XK_ISO_Left_Tab},
    {0x24, XK_KP_Home},   {0x23, XK_KP_End},    {0x21, XK_KP_Prior}, {0x22, XK_KP_Next},
    {0x25, XK_KP_Left},   {0x26, XK_KP_Up},     {0x27, XK_KP_Right}, {0x28, XK_KP_Down},
    {0x2D, XK_KP_Insert}, {0x2E, XK_KP_Delete}, {0x0C, XK_KP_Begin}, {0x20, XK_KP_Space},
    {0x13, XK_Break},
};

}  // namespace

// Digits, letters, keypad digits and function keys run in sequence in both numberings, so the
// offset within the run carries over: 0x63 gives XK_KP_3 and 0x74 gives XK_F5. Other codes are
// looked up in kNamedKeys.
unsigned long keysymForVirtualKey(int virtualKey) {
    if (virtualKey >= '0' && virtualKey <= '9') return XK_0 + (virtualKey - '0');
    if (virtualKey >= 'A' && virtualKey <= 'Z') return XK_a + (virtualKey - 'A');
    if (virtualKey >= 0x60 && virtualKey <= 0x69) return XK_KP_0 + (virtualKey - 0x60);
    if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
    for (const VirtualKey& key : kNamedKeys) {
        if (key.code == virtualKey) return key.keysym;
    }
    return 0;
}

// Not an exact inverse of keysymForVirtualKey(): 0xA1 gives XK_Shift_R, which comes back as 0x10.
// For that, kOtherKeysyms has to be searched before kNamedKeys, where XK_Shift_R stands under
// 0xA1.
int virtualKeyForKeysym(unsigned long keysym) {
    if (keysym >= XK_0 && keysym <= XK_9) return '0' + static_cast<int>(keysym - XK_0);
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + static_cast<int>(keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return 'A' + static_cast<int>(keysym - XK_A);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return 0x60 + static_cast<int>(keysym - XK_KP_0);
    if (keysym >= XK_F1 && keysym <= XK_F24) return 0x70 + static_cast<int>(keysym - XK_F1);
    // A journal names the generic Shift, Control and Alt keys, not their left or right one;
    // Print is VK_SNAPSHOT's key (VK_PRINT shares the keysym).
    for (const VirtualKey& key : kOtherKeysyms) {
        if (key.keysym == keysym) return key.code;
    }
    for (const VirtualKey& key : kNamedKeys) {
        // XK_Shift_L is listed under both 0x10 and 0xA0, and the earlier row gives the generic
        // 0x10. Skipping 0x2A lets XK_Print reach its later row, 0x2C.
        if (key.keysym == keysym && key.code != 0x2A) return key.code;
    }
    return 0;
}

// Control characters that have a key are picked out first, because the range check below the
// switch rejects the rest of them.
unsigned long keysymForCodePoint(char32_t codePoint) {
    switch (codePoint) {
        case U'\n':
        case U'\r':
            return XK_Return;
        case U'\t':
            return XK_Tab;
        case U'\b':
            return XK_BackSpace;
        case 0x1B:
            return XK_Escape;
        default:
            break;
    }
    // Covers the remaining controls below 0x20, delete at 0x7F and the second control block from
    // 0x80 to 0x9F.
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return 0;
    if (codePoint < 0x100) return codePoint;
    // Surrogates are halves of a UTF-16 pair and not characters, so they are refused like values
    // past the end of Unicode.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
    // X11 forms the keysym of any other code point by setting this high bit: U+20AC gives
    // 0x010020AC.
    return 0x01000000UL | codePoint;
}

}  // namespace qv::x11
