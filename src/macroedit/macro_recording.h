// Turns the desktop's input events into the journal events of a macro, as a journal recorder
// writes them: key down/up 256/257 (260/261 while Alt is held without Ctrl), mouse moves 512,
// buttons 513-520, the virtual-key code in the low byte of the first parameter with the scan
// code above it, times in milliseconds from the start.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "macroedit/macro_event.h"
#include "platform/input_journal.h"

namespace qv {

// Ctrl+Shift+F12 ends a recording; its keys are not part of the macro.
inline constexpr int kStopVirtualKey = 0x7B;  // F12
inline constexpr const char* kStopCombinationText = "Ctrl+Shift+F12";

class MacroRecording {
  public:
    // Adds one event; returns true when it completed the stop combination, after which the
    // recording takes no more events.
    bool add(const InputEvent& input);
    bool stopped() const { return stopped_; }
    void finish() { stopped_ = true; }
    const std::vector<MacroEvent>& events() const { return events_; }

    // Removes the click that ended the recording from a window: the last button release, its
    // press and the pointer moves that led to it. Returns the number of events removed.
    std::size_t dropTrailingClick();
    // Removes the presses of keys still held (a recording ended by Ctrl+C in a terminal ends
    // with Ctrl and C down). Returns the number of events removed.
    std::size_t dropHeldKeys();

  private:
    struct Held {
        int virtualKey;
        std::size_t index;  // of its press in events_
    };
    bool held(int virtualKey) const;

    std::vector<MacroEvent> events_;
    std::vector<Held> held_;
    bool stopped_ = false;
};

}  // namespace qv
