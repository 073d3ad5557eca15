// Replays a macro's events through the desktop's input, at their recorded pace divided by a
// speed factor.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "macroedit/macro_event.h"
#include "platform/input_journal.h"

namespace qv {

struct [[nodiscard]] PlaybackResult {
    std::size_t played = 0;   // events sent
    std::size_t skipped = 0;  // events with nothing to send (characters, focus, unknown keys)
    bool stopped = false;     // ended early on request
};

struct PlaybackControl {
    double speed = 1.0;  // 2 plays twice as fast; values below 0.01 count as 0.01
    // Waits until this long after the start of the playback; returns false to stop playing.
    std::function<bool(std::chrono::milliseconds sinceStart)> waitUntil;
};

// The longest pause between two events: a longer one recorded (or a time from a damaged
// file, up to 49 days) is played as one minute.
inline constexpr std::uint32_t kLongestMacroDelayMs = 60 * 1000;

// Plays the events in list order, the first at once, each after the recorded pause since the
// one before (at most kLongestMacroDelayMs). Keys and buttons still held at the end
// (or when stopped) are released, so that nothing stays pressed on the desktop.
PlaybackResult PlayMacro(const std::vector<MacroEvent>& events, InputPlayer& player,
                         const PlaybackControl& control);

// A waitUntil that sleeps on the steady clock from the moment it is made; `stop` (when given)
// is checked every 50 ms.
std::function<bool(std::chrono::milliseconds)> sleepingWaiter(std::function<bool()> stop = nullptr);

}  // namespace qv
