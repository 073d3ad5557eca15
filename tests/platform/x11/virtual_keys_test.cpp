// The table between virtual-key codes and X keysyms, both ways, for every key the keystroke
// notation names.
#include <X11/keysym.h>

#include <set>

#include <gtest/gtest.h>

#include "platform/x11/virtual_keys.h"
#include "script/key_names.h"

namespace qv::x11 {
namespace {

TEST(VirtualKeys, EveryNamedKeyMapsToAKeysymAndBack) {
    std::set<int> codes;
    for (const KeyName& key : KeyNameTable()) {
        const int virtualKey = key.code & 0xFF;
        if (virtualKey >= 8) codes.insert(virtualKey);  // below 8: mouse buttons, no keys
    }
    EXPECT_EQ(codes.size(), 81u);  // digits, letters, F1-F12, keypad, the named keys, Caps Lock
    for (int virtualKey : codes) {
        const unsigned long keysym = keysymForVirtualKey(virtualKey);
        ASSERT_NE(keysym, 0u) << virtualKey;
        EXPECT_EQ(virtualKeyForKeysym(keysym), virtualKey) << virtualKey << " " << keysym;
    }
}

TEST(VirtualKeys, RecordedKeysymsOfTheSameKeyShareItsCode) {
    struct Case {
        unsigned long keysym;
        int virtualKey;
    };
    const Case cases[] = {
        {XK_A, 'A'},          {XK_z, 'Z'},       {XK_Shift_R, 0x10},  {XK_Control_R, 0x11},
        {XK_Alt_R, 0x12},     {XK_KP_End, 0x23}, {XK_KP_Enter, 0x0D}, {XK_F24, 0x87},
        {XK_Print, 0x2C},     {XK_comma, 0xBC},  {XK_Super_L, 0x5B},  {XK_adiaeresis, 0},
        {XK_ISO_Left_Tab, 9}, {XK_EuroSign, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(virtualKeyForKeysym(c.keysym), c.virtualKey) << c.keysym;
}

}  // namespace
}  // namespace qv::x11
