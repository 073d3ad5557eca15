// The virtual keyboard's keymap: every keysym it is asked for lands on a key of its own, and
// what xkbcommon reads back from the uploaded text types each of them.
#include "platform/wayland/wayland_keymap.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace qv::wayland {
namespace {

// The keysym that a fresh state of the uploaded keymap types on this key, Shift held or not.
std::uint32_t typedKeysym(const WaylandKeymap& keymap, const KeyPosition& position) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    xkb_keymap* compiled = xkb_keymap_new_from_string(
        context, keymap.text().c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    EXPECT_NE(compiled, nullptr);
    xkb_state* state = xkb_state_new(compiled);
    if (position.shifted) xkb_state_update_mask(state, keymap.masks().shift, 0, 0, 0, 0, 0);
    const std::uint32_t keysym = xkb_state_key_get_one_sym(state, position.keycode);
    xkb_state_unref(state);
    xkb_keymap_unref(compiled);
    xkb_context_unref(context);
    return keysym;
}

TEST(WaylandKeymapTest, TypesTableKeysAndEveryExtraKeysym) {
    const std::vector<std::uint32_t> extras{0xE4, 0xC4, 0x20AC, 0x10003A9, 0x101F600};
    const auto keymap = WaylandKeymap::build(extras);
    ASSERT_TRUE(keymap);
    for (std::uint32_t keysym :
         std::vector<std::uint32_t>{XKB_KEY_a, XKB_KEY_A, XKB_KEY_Return, XKB_KEY_F12,
                                    XKB_KEY_Shift_L, 0xE4, 0xC4, 0x20AC, 0x10003A9, 0x101F600}) {
        const auto position = keymap->find(keysym);
        ASSERT_TRUE(position) << std::hex << keysym;
        EXPECT_LE(position->keycode, 255u);
        EXPECT_EQ(typedKeysym(*keymap, *position), keysym) << std::hex << keysym;
    }
    EXPECT_TRUE(keymap->find(XKB_KEY_A)->shifted);
    EXPECT_FALSE(keymap->find(0x101F600)->shifted);
    EXPECT_FALSE(keymap->find(0x2603));  // not asked for
    EXPECT_NE(keymap->masks().shift, 0u);
    EXPECT_NE(keymap->masks().control, 0u);
    EXPECT_NE(keymap->masks().alt, 0u);
    EXPECT_NE(keymap->masks().lock, 0u);
}

TEST(WaylandKeymapTest, RefusesMoreKeysymsThanFit) {
    std::vector<std::uint32_t> extras;
    for (std::uint32_t i = 0; i <= WaylandKeymap::freeKeys(); ++i) extras.push_back(0x1002600 + i);
    EXPECT_FALSE(WaylandKeymap::build(extras));
    extras.pop_back();
    EXPECT_TRUE(WaylandKeymap::build(extras));
}

}  // namespace
}  // namespace qv::wayland
