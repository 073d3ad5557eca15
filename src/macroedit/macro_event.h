// One journal event of a macro, as the .MAC file stores it: five unsigned 32-bit fields.
#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct MacroEvent {
    std::uint32_t message = 0;  // DOS:Msg, the window message number
    std::uint32_t paramL = 0;   // DOS:ParamL: key code and scan code, or mouse x
    std::uint32_t paramH = 0;   // DOS:ParamH: repeat count and flags, or mouse y
    std::uint32_t time = 0;     // DOS:Time, milliseconds from the start of the recording
    std::uint32_t window = 0;   // DOS:Hwnd, carried through unchanged

    bool operator==(const MacroEvent&) const = default;
};

// The message numbers the recorder and the player deal with.
enum MacroMessage : std::uint32_t {
    kMsgKeyDown = 256,
    kMsgKeyUp = 257,
    kMsgChar = 258,
    kMsgSysKeyDown = 260,
    kMsgSysKeyUp = 261,
    kMsgMouseMove = 512,
    kMsgLeftDown = 513,
    kMsgLeftUp = 514,
    kMsgLeftDoubleClick = 515,
    kMsgRightDown = 516,
    kMsgRightUp = 517,
    kMsgRightDoubleClick = 518,
    kMsgMiddleDown = 519,
    kMsgMiddleUp = 520,
    kMsgMiddleDoubleClick = 521,
};

inline bool isKeyMessage(std::uint32_t message) {
    return message == 256 || message == 257 || message == 258 || message == 260 || message == 261;
}
inline bool isKeyDownMessage(std::uint32_t message) {
    return message == kMsgKeyDown || message == kMsgSysKeyDown;
}
inline bool isKeyUpMessage(std::uint32_t message) {
    return message == kMsgKeyUp || message == kMsgSysKeyUp;
}
inline bool isMouseMessage(std::uint32_t message) {
    return message >= kMsgMouseMove && message <= kMsgMiddleDoubleClick;
}
// The virtual-key code of a key event.
inline int virtualKeyOf(const MacroEvent& event) {
    return static_cast<int>(event.paramL & 0xFF);
}

}  // namespace qv
