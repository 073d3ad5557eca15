// WaylandKeymap: lays the keysyms out on keycodes 9 and up and compiles the result with
// xkbcommon, so that what is uploaded is exactly what the compositor and clients will read.
#include "platform/wayland/wayland_keymap.h"

#include "platform/x11/virtual_keys.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace qv::wayland {

namespace {

// Generates an XKB keymap as text, compiles it and keeps only plain data: the final text, a map
// from keysym to position, and the modifier masks. build() starts with the table's keys, appends
// the extra keysyms, has keymapSource() write the source, and lets matches() compare the compiled
// result with the plan. The index in the layout list decides the keycode, 9 + index, and both
// build() and keymapSource() count that way, so the list must not be reordered between them.
// freeKeys() rests on the same keycode range and table.
constexpr std::uint32_t kFirstKeycode = 9;
// X11 programs under XWayland see no keycode above 255.
constexpr std::uint32_t kLastKeycode = 255;

// The keymap holds its own reference to the context, so the two pointers may be released in either
// order.
struct ContextFree {
    void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapFree {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};

// One key: its keysym without and, for cased characters, with Shift.
struct KeyLayout {
    std::uint32_t base = 0;
    // 0 means the key has one level only.
    std::uint32_t shifted = 0;
};

// Either case gives the same key: a and A both return {a, A}. A keysym without case, such as the
// digit 1, returns {1, 0}.
KeyLayout layoutFor(std::uint32_t keysym) {
    const std::uint32_t lower = xkb_keysym_to_lower(keysym);
    const std::uint32_t upper = xkb_keysym_to_upper(keysym);
    if (lower != upper) return {lower, upper};
    return {keysym, 0};
}

// Goes through the codes in a fixed order and takes each keysym once, so the table's keys have the
// same keycodes in each keymap, whatever extras follow.
std::vector<KeyLayout> tableKeys() {
    std::vector<KeyLayout> keys;
    std::set<std::uint32_t> seen;
    for (int code = 1; code < 256; ++code) {
        const auto keysym = static_cast<std::uint32_t>(x11::keysymForVirtualKey(code));
        if (!keysym || !seen.insert(keysym).second) continue;
        keys.push_back(layoutFor(keysym));
    }
    return keys;
}

// A keysym that has no name is written in a numeric form, which the keymap compiler reads as well.
std::string keysymName(std::uint32_t keysym) {
    char name[64];
    xkb_keysym_get_name(keysym, name, sizeof name);
    return name;
}

// XKB key names traditionally hold at most four characters, and I255, the longest one here, just
// fits.
std::string keyName(std::uint32_t keycode) {
    return "<I" + std::to_string(keycode) + ">";
}

// Names the keys by looking up where the keysyms were placed. Keysyms absent from the keymap are
// skipped, and if none is left the whole statement is omitted.
std::string modifierMap(const char* modifier, const std::map<std::uint32_t, KeyPosition>& keys,
                        std::initializer_list<std::uint32_t> keysyms) {
    std::string members;
    for (std::uint32_t keysym : keysyms) {
        auto it = keys.find(keysym);
        if (it == keys.end()) continue;
        if (!members.empty()) members += ", ";
        members += keyName(it->second.keycode);
    }
    if (members.empty()) return {};
    return std::string("    modifier_map ") + modifier + " { " + members + " };\n";
}

// Writes the keycode and symbol sections side by side in one pass, so that a key's name, number
// and symbols cannot drift apart.
std::string keymapSource(const std::vector<KeyLayout>& layouts,
                         const std::map<std::uint32_t, KeyPosition>& keys) {
    std::string keycodes = "  xkb_keycodes \"qv\" {\n    minimum = 8;\n    maximum = 255;\n";
    std::string symbols = "  xkb_symbols \"qv\" {\n";
    std::uint32_t keycode = kFirstKeycode;
    for (const KeyLayout& layout : layouts) {
        keycodes += "    " + keyName(keycode) + " = " + std::to_string(keycode) + ";\n";
        symbols += "    key " + keyName(keycode);
        if (layout.shifted) {
            symbols += " { type = \"TWO_LEVEL\", symbols[Group1] = [ " + keysymName(layout.base) +
                       ", " + keysymName(layout.shifted) + " ] };\n";
        } else {
            symbols += " { type = \"ONE_LEVEL\", symbols[Group1] = [ " + keysymName(layout.base) +
                       " ] };\n";
        }
        ++keycode;
    }
    keycodes += "  };\n";
    symbols += modifierMap("Shift", keys, {XKB_KEY_Shift_L, XKB_KEY_Shift_R});
    symbols += modifierMap("Lock", keys, {XKB_KEY_Caps_Lock});
    symbols += modifierMap("Control", keys, {XKB_KEY_Control_L, XKB_KEY_Control_R});
    symbols += modifierMap("Mod1", keys, {XKB_KEY_Alt_L, XKB_KEY_Alt_R});
    symbols += modifierMap("Mod2", keys, {XKB_KEY_Num_Lock});
    symbols += modifierMap("Mod4", keys, {XKB_KEY_Super_L, XKB_KEY_Super_R});
    symbols += "  };\n";
    // TWO_LEVEL reacts to Shift alone. Lock is not among its modifiers, so Caps Lock selects no
    // level here, and xkbcommon clients then capitalise letters themselves while it is on.
    const std::string types =
        "  xkb_types \"qv\" {\n"
        "    type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
        "    type \"TWO_LEVEL\" { modifiers = Shift; map[Shift] = Level2;\n"
        "      level_name[Level1] = \"Base\"; level_name[Level2] = \"Shift\"; };\n"
        "  };\n";
    // The compatibility section is empty, so no key carries an action: pressing Shift or Caps Lock
    // does not alter the modifier state by itself, and the sender has to state it.
    return "xkb_keymap {\n" + keycodes + types + "  xkb_compatibility \"qv\" { };\n" + symbols +
           "};\n";
}

// Whether the compiled keymap has each keysym where the layout put it.
bool matches(xkb_keymap* keymap, const std::map<std::uint32_t, KeyPosition>& keys) {
    for (const auto& [keysym, position] : keys) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, position.keycode, 0,
                                                           position.shifted ? 1 : 0, &syms);
        // Requires exactly one symbol. An empty level gives a count of 0 and is refused before
        // syms is read.
        if (count != 1 || syms[0] != keysym) return false;
    }
    return true;
}

// Turns a modifier's index into its bit: Mod1 at index 3 gives 1 << 3 = 8. A missing modifier
// gives 0, which changes nothing when combined with other masks.
std::uint32_t maskOf(xkb_keymap* keymap, const char* name) {
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    return index == XKB_MOD_INVALID ? 0 : (1u << index);
}

}  // namespace

std::size_t WaylandKeymap::freeKeys() {
    // Keycodes 9 to 255 make 247 keys; with 100 in the table, 147 would be left. Computed once, as
    // the table does not change.
    static const std::size_t free = (kLastKeycode - kFirstKeycode + 1) - tableKeys().size();
    return free;
}

std::optional<WaylandKeymap> WaylandKeymap::build(const std::vector<std::uint32_t>& extraKeysyms) {
    std::vector<KeyLayout> layouts = tableKeys();
    std::map<std::uint32_t, KeyPosition> keys;
    auto place = [&](const KeyLayout& layout, std::uint32_t keycode) {
        // emplace keeps the first position of a keysym, so a later layout cannot move one that is
        // already placed.
        keys.emplace(layout.base, KeyPosition{keycode, false});
        if (layout.shifted) keys.emplace(layout.shifted, KeyPosition{keycode, true});
    };
    for (std::size_t i = 0; i < layouts.size(); ++i) {
        place(layouts[i], kFirstKeycode + static_cast<std::uint32_t>(i));
    }
    for (std::uint32_t keysym : extraKeysyms) {
        // Placing a letter enters both its cases, so its other case is found here and takes no
        // second key.
        if (!keysym || keys.count(keysym)) continue;
        const KeyLayout layout = layoutFor(keysym);
        // With 246 layouts the next keycode is 9 + 246 = 255, the last one allowed; with 247 it
        // would be 256 and the build fails.
        if (kFirstKeycode + layouts.size() > kLastKeycode) return std::nullopt;
        place(layout, kFirstKeycode + static_cast<std::uint32_t>(layouts.size()));
        layouts.push_back(layout);
    }

    std::unique_ptr<xkb_context, ContextFree> context(
        xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) return std::nullopt;
    const std::string source = keymapSource(layouts, keys);
    std::unique_ptr<xkb_keymap, KeymapFree> keymap(xkb_keymap_new_from_string(
        context.get(), source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap || !matches(keymap.get(), keys)) return std::nullopt;
    // Takes the text from the compiled keymap rather than the source above. The string is
    // allocated by xkbcommon and has to be freed here once text_ has copied it.
    char* text = xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1);
    if (!text) return std::nullopt;

    WaylandKeymap result;
    result.text_ = text;
    free(text);
    result.keys_ = std::move(keys);
    result.masks_ = {
        maskOf(keymap.get(), XKB_MOD_NAME_SHIFT), maskOf(keymap.get(), XKB_MOD_NAME_CAPS),
        maskOf(keymap.get(), XKB_MOD_NAME_CTRL), maskOf(keymap.get(), XKB_MOD_NAME_ALT)};
    return result;
}

// The lookup is by exact keysym: A is an entry of its own, with the keycode of a and shifted set.
std::optional<KeyPosition> WaylandKeymap::find(std::uint32_t keysym) const {
    auto it = keys_.find(keysym);
    if (it == keys_.end()) return std::nullopt;
    return it->second;
}

}  // namespace qv::wayland
