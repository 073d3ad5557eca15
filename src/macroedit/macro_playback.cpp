/*
 * Replays recorded events through an InputPlayer at the pace of their time stamps. PlayMacro works
 * out when each event is due and leaves the waiting to control.waitUntil, which can also end the
 * run; sleepingWaiter makes such a function for real time. Keys and buttons still listed as held
 * when the loop ends are released before returning.
 */
#include "macroedit/macro_playback.h"

#include <algorithm>
#include <thread>

namespace qv {

namespace {

int buttonOf(std::uint32_t message) {
    switch (message) {
        case kMsgLeftDown:
        case kMsgLeftUp:
        case kMsgLeftDoubleClick:
            return 1;
        case kMsgMiddleDown:
        case kMsgMiddleUp:
        case kMsgMiddleDoubleClick:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

PlaybackResult PlayMacro(const std::vector<MacroEvent>& events, InputPlayer& player,
                         const PlaybackControl& control) {
    PlaybackResult result;
    // The floor keeps zero and negative speeds out of the division below: 0 plays at a hundredth
    // of the recorded pace.
    const double speed = std::max(control.speed, 0.01);
    // Starting from the first event's own time makes its gap 0, so a large initial stamp causes no
    // wait.
    std::uint32_t previous = events.empty() ? 0 : events.front().time;
    std::uint64_t offset = 0;  // recorded milliseconds since the first event, gaps capped
    std::vector<int> heldKeys;
    std::vector<int> heldButtons;
    for (const MacroEvent& event : events) {
        // A time earlier than the latest one so far plays at once.
        const std::uint32_t gap = event.time >= previous ? event.time - previous : 0;
        offset += std::min<std::uint32_t>(gap, kLongestMacroDelayMs);
        // Times 1000, 1500, 1200, 1700 give gaps 0, 500, 0, 200 (if under the cap) and offsets 0,
        // 500, 500, 700; at speed 2 the last is due at 350 ms.
        previous = std::max(previous, event.time);
        const auto due = std::chrono::milliseconds(static_cast<long long>(offset / speed));
        if (control.waitUntil && !control.waitUntil(due)) {
            result.stopped = true;
            break;
        }
        bool sent = false;
        if (isKeyDownMessage(event.message) || isKeyUpMessage(event.message)) {
            const int key = virtualKeyOf(event);
            const bool down = isKeyDownMessage(event.message);
            sent = player.keyEvent(key, down);
            // Repeated presses of one key are listed once, so it gets one release at the end.
            if (sent && down && std::find(heldKeys.begin(), heldKeys.end(), key) == heldKeys.end())
                heldKeys.push_back(key);
            if (!down) std::erase(heldKeys, key);
        } else if (event.message == kMsgMouseMove) {
            sent = player.moveMouse(static_cast<int>(event.paramL), static_cast<int>(event.paramH));
        } else if (isMouseMessage(event.message)) {
            const int button = buttonOf(event.message);
            player.moveMouse(static_cast<int>(event.paramL), static_cast<int>(event.paramH));
            // For 517, a right release, (517 - 513) % 3 = 1.
            const std::uint32_t kind = (event.message - kMsgLeftDown) % 3;  // 0 down 1 up 2 double
            if (kind == 2) {
                for (int click = 0; click < 2; ++click) {
                    player.mouseButton(button, true);
                    player.mouseButton(button, false);
                }
                sent = true;
            } else {
                sent = player.mouseButton(button, kind == 0);
                if (kind == 0) heldButtons.push_back(button);
                if (kind == 1) std::erase(heldButtons, button);
            }
        }
        sent ? ++result.played : ++result.skipped;
    }
    // Latest press first: with Ctrl and then C held, C goes up before Ctrl.
    for (auto key = heldKeys.rbegin(); key != heldKeys.rend(); ++key) player.keyEvent(*key, false);
    for (int button : heldButtons) player.mouseButton(button, false);
    return result;
}

std::function<bool(std::chrono::milliseconds)> sleepingWaiter(std::function<bool()> stop) {
    // Due times count from this moment, so make the waiter just before playing.
    const auto start = std::chrono::steady_clock::now();
    return [start, stop = std::move(stop)](std::chrono::milliseconds sinceStart) {
        const auto due = start + sinceStart;
        for (;;) {
            // Asked before the clock is read, so a stop is noticed even when events are overdue;
            // the 50 ms limit on each sleep does the same for long waits.
            if (stop && stop()) return false;
            const auto now = std::chrono::steady_clock::now();
            if (now >= due) return true;
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                due - now, std::chrono::milliseconds(50)));
        }
    };
}

}  // namespace qv
