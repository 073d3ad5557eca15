/*
 * Translates desktop input one event at a time into macro events and watches for the stop
 * combination. The list of held keys ties the steps together: it tells which releases belong to
 * the macro, whether Alt or Ctrl changes the message, and where the press of each held key stands
 * in the event list. Once stopped, the recording ignores further input. The two drop methods then
 * trim from the finished list what the user did only to end the recording.
 */
#include "macroedit/macro_recording.h"

#include <algorithm>

namespace qv {

namespace {

bool isShift(int key) {
    return key == 0x10 || key == 0xA0 || key == 0xA1;
}
bool isControl(int key) {
    return key == 0x11 || key == 0xA2 || key == 0xA3;
}
bool isAlt(int key) {
    return key == 0x12 || key == 0xA4 || key == 0xA5;
}

std::uint32_t buttonMessage(int button, bool down) {
    switch (button) {
        case 1:
            return down ? kMsgLeftDown : kMsgLeftUp;
        case 3:
            return down ? kMsgRightDown : kMsgRightUp;
        default:
            return down ? kMsgMiddleDown : kMsgMiddleUp;
    }
}

}  // namespace

bool MacroRecording::held(int virtualKey) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& key) { return key.virtualKey == virtualKey; });
}

bool MacroRecording::add(const InputEvent& input) {
    if (stopped_) return false;
    MacroEvent event;
    event.time = input.time;
    switch (input.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp: {
            const bool down = input.kind == InputEvent::Kind::KeyDown;
            const int key = input.virtualKey & 0xFF;
            // The release of a key pressed before the recording began (the keys that started
            // it) belongs to no press of the macro.
            if (!down && !held(key)) return false;
            auto anyHeld = [&](bool (*test)(int)) {
                return std::any_of(held_.begin(), held_.end(),
                                   [&](const Held& h) { return test(h.virtualKey); });
            };
            // Only modifiers whose press was recorded count as held here. The F12 press itself is
            // never stored, because this branch returns before the event is added.
            if (down && key == kStopVirtualKey && anyHeld(isShift) && anyHeld(isControl)) {
                // The modifiers pressed for the combination go too.
                std::vector<std::size_t> presses;
                for (const Held& h : held_) {
                    if (isShift(h.virtualKey) || isControl(h.virtualKey))
                        presses.push_back(h.index);
                }
                // Erasing from the highest index down keeps the remaining indexes right: with
                // presses at 3 and 5, erasing 3 first would move the other to 4.
                std::sort(presses.rbegin(), presses.rend());
                for (std::size_t index : presses) {
                    events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
                }
                stopped_ = true;
                return true;
            }
            // Alt counts as down for its own press and release too. The release still finds the
            // key in held_, because it is taken out further below.
            const bool alt = isAlt(key) ? down || held(key) : anyHeld(isAlt);
            // Alt+F gives 260, while Ctrl+Alt+F gives the plain 256.
            const bool system = alt && !anyHeld(isControl) && !isControl(key);
            event.message = down ? (system ? kMsgSysKeyDown : kMsgKeyDown)
                                 : (system ? kMsgSysKeyUp : kMsgKeyUp);
            // The shift binds tighter than the or, so Return (13) with scan code 28 becomes 28 *
            // 256 + 13 = 7181.
            event.paramL = static_cast<std::uint32_t>(key | (input.scanCode & 0xFF) << 8);
            event.paramH = 1;  // repeat count
            if (down && !held(key)) {
                // The current size is the index this press gets when it is appended below, so the
                // entry must be made before that. Repeats of a held key keep the index of the
                // first press.
                held_.push_back({key, events_.size()});
            } else if (!down) {
                std::erase_if(held_, [&](const Held& h) { return h.virtualKey == key; });
            }
            break;
        }
        case InputEvent::Kind::ButtonDown:
        case InputEvent::Kind::ButtonUp:
            event.message = buttonMessage(input.button, input.kind == InputEvent::Kind::ButtonDown);
            // Positions left of or above the origin become 0; as an unsigned number, -5 would turn
            // into 4294967291.
            event.paramL = static_cast<std::uint32_t>(std::max(input.x, 0));
            event.paramH = static_cast<std::uint32_t>(std::max(input.y, 0));
            break;
        case InputEvent::Kind::Motion:
            event.message = kMsgMouseMove;
            event.paramL = static_cast<std::uint32_t>(std::max(input.x, 0));
            event.paramH = static_cast<std::uint32_t>(std::max(input.y, 0));
            break;
    }
    events_.push_back(event);
    return false;
}

std::size_t MacroRecording::dropTrailingClick() {
    auto isPress = [](const MacroEvent& e) {
        return e.message == kMsgLeftDown || e.message == kMsgRightDown ||
               e.message == kMsgMiddleDown;
    };
    auto isRelease = [](const MacroEvent& e) {
        return e.message == kMsgLeftUp || e.message == kMsgRightUp || e.message == kMsgMiddleUp;
    };
    // The end moves back over the click and nothing is cut until its press is found. For key,
    // move, press, move, release, move it goes from 6 to 5, 4, 3, 2 and 1, so five events are
    // removed and the key stays.
    std::size_t end = events_.size();
    auto skipMoves = [&] {
        while (end > 0 && events_[end - 1].message == kMsgMouseMove) --end;
    };
    skipMoves();
    // The release is optional, since the recording may end before it arrives.
    if (end > 0 && isRelease(events_[end - 1])) --end;
    skipMoves();
    if (end == 0 || !isPress(events_[end - 1])) return 0;  // no click at the end: keep all
    --end;
    skipMoves();
    const std::size_t removed = events_.size() - end;
    // Only pointer and button events are cut from the tail, so the key indexes in held_ stay
    // valid.
    events_.resize(end);
    return removed;
}

std::size_t MacroRecording::dropHeldKeys() {
    std::vector<std::size_t> presses;
    for (const Held& key : held_) presses.push_back(key.index);
    // Highest index first, for the same reason as with the stop combination.
    std::sort(presses.rbegin(), presses.rend());
    for (std::size_t index : presses) {
        events_.erase(events_.begin() + static_cast<std::ptrdiff_t>(index));
    }
    held_.clear();
    return presses.size();
}

}  // namespace qv
