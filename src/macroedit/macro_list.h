// The event list of the open macro: one entry per event with the texts it is shown with, kept
// in ascending order of time, and the edits the Edit Macro window makes to it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "macroedit/macro_event.h"

namespace qv {

struct MacroEntry {
    MacroEvent event;
    std::string messageText;    // MessageName
    std::string parameterText;  // ParameterDescription
    std::string timeText;       // TimeText

    static MacroEntry of(const MacroEvent& event);
};

// Times above these are absolute system times a recorder put at the start of a macro.
inline constexpr std::uint32_t kAbsoluteTimeOnLoad = 1000000;
inline constexpr std::uint32_t kAbsoluteTimeOnMerge = 100000;

// The speed factor of Faster and Slower.
inline constexpr std::uint32_t kSpeedFactor = 2;

class MacroList {
  public:
    const std::vector<MacroEntry>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const MacroEntry& at(std::size_t index) const { return entries_.at(index); }
    std::vector<MacroEvent> events() const;

    void clear() { entries_.clear(); }
    // Replaces the list by these events in the order given (a file's order), then drops up to
    // two leading events with absolute times.
    void load(const std::vector<MacroEvent>& events);
    // Inserts other events after the entry at `position` (the selected one): they take times
    // from that entry's time on, the entries after it move behind them, and the list is sorted.
    // An empty list takes the events as they are.
    void merge(std::size_t position, const std::vector<MacroEvent>& other);

    // Adds an event and sorts; returns its index.
    std::size_t add(const MacroEvent& event);
    // Stores new values for the entry and sorts. A key press edited this way takes its release
    // (the next entry, when it is the release of the old key) along. Returns the new index.
    std::size_t change(std::size_t index, const MacroEvent& event);
    void remove(std::size_t index);
    // Exchange the time with the neighbour above or below and sort; returns the new index of
    // the moved entry (unchanged at the ends).
    std::size_t moveUp(std::size_t index);
    std::size_t moveDown(std::size_t index);
    // Faster divides every time by the speed factor keeping times strictly increasing; Slower
    // multiplies them.
    void faster();
    void slower();
    // Removes every event whose message text holds "MOUSE" or "BUTTON"; returns how many.
    std::size_t filterMouse();

  private:
    // Stable: events of equal time keep their order.
    void sortByTime();

    std::vector<MacroEntry> entries_;
};

}  // namespace qv
