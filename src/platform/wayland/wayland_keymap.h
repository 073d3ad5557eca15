// An XKB keymap made for a virtual keyboard: one key per keysym it must type, so that any text
// is typed exactly whatever the user's own layout is. Built and checked with xkbcommon.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv::wayland {

// Where a keysym sits: its XKB keycode and whether Shift selects it (the second level of a
// letter key).
struct KeyPosition {
    std::uint32_t keycode = 0;
    bool shifted = false;
};

// The modifier masks of the keymap, for the virtual keyboard's modifiers request.
struct ModifierMasks {
    std::uint32_t shift = 0;
    std::uint32_t lock = 0;
    std::uint32_t control = 0;
    std::uint32_t alt = 0;
};

class WaylandKeymap {
  public:
    // The keys of the virtual-key table (modifiers, navigation, function keys, letters, digits)
    // plus one key for each of `extraKeysyms` that those keys do not type already.
    // nullopt when the keymap does not compile or the keysyms do not fit (see freeKeys()).
    static std::optional<WaylandKeymap> build(const std::vector<std::uint32_t>& extraKeysyms);

    // How many extra keysyms fit beside the virtual-key table's keys.
    static std::size_t freeKeys();

    // Where this keymap has `keysym`, or nullopt when it cannot type it.
    std::optional<KeyPosition> find(std::uint32_t keysym) const;

    // The keymap in the text form (XKB_KEYMAP_FORMAT_TEXT_V1) that is uploaded.
    const std::string& text() const { return text_; }
    const ModifierMasks& masks() const { return masks_; }

  private:
    std::string text_;
    std::map<std::uint32_t, KeyPosition> keys_;
    ModifierMasks masks_;
};

}  // namespace qv::wayland
