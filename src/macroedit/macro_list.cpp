/*
 * Keeps a macro as entries that pair an event with the texts shown for it. Whatever changes an
 * event must refresh its texts, through MacroEntry::of or, when only the time changes, by setting
 * timeText. add relies on the entries being in time order; merge and change sort to restore it,
 * moveUp swaps times to keep it, and load leaves the events in the order given.
 */
#include "macroedit/macro_list.h"

#include <algorithm>
#include <cstdint>

#include "macroedit/macro_names.h"

namespace qv {

MacroEntry MacroEntry::of(const MacroEvent& event) {
    return {event, MessageName(event.message),
            ParameterDescription(event.message, event.paramL, event.paramH), TimeText(event.time)};
}

std::vector<MacroEvent> MacroList::events() const {
    std::vector<MacroEvent> events;
    events.reserve(entries_.size());
    for (const MacroEntry& entry : entries_) events.push_back(entry.event);
    return events;
}

void MacroList::load(const std::vector<MacroEvent>& events) {
    entries_.clear();
    entries_.reserve(events.size());
    for (const MacroEvent& event : events) entries_.push_back(MacroEntry::of(event));
    // Looks at the first two entries at most, and at the second only when the first was dropped.
    // Large times further down stay.
    for (int dropped = 0; dropped < 2 && !entries_.empty(); ++dropped) {
        if (entries_.front().event.time <= kAbsoluteTimeOnLoad) break;
        entries_.erase(entries_.begin());
    }
}

void MacroList::merge(std::size_t position, const std::vector<MacroEvent>& other) {
    if (entries_.empty()) {
        for (const MacroEvent& event : other) entries_.push_back(MacroEntry::of(event));
        sortByTime();
        return;
    }
    if (other.empty()) return;
    position = std::min(position, entries_.size() - 1);
    auto setTime = [](MacroEntry& entry, std::uint32_t time) {
        entry.event.time = time;
        entry.timeText = TimeText(time);
    };
    if (entries_[0].event.time > kAbsoluteTimeOnMerge) {
        setTime(entries_[0], 1);
        if (entries_.size() > 1 && entries_[1].event.time > kAbsoluteTimeOnMerge)
            setTime(entries_[1], 2);
    }
    // Merged times count from the entry at position, and later entries move behind them. With
    // entries at 10, 20 and 30, merging times 0 and 5 at position 1 gives 20 and 25, and the entry
    // at 30 moves to 25 - 20 + 1 + 30 = 36. The stable sort keeps the merged 20 behind the old
    // one.
    const std::uint32_t start = entries_[position].event.time;
    std::uint32_t last = start;
    std::vector<MacroEntry> merged;
    merged.reserve(other.size());
    for (MacroEvent event : other) {
        event.time += start;
        last = event.time;
        merged.push_back(MacroEntry::of(event));
    }
    for (std::size_t i = position + 1; i < entries_.size(); ++i) {
        setTime(entries_[i], last - start + 1 + entries_[i].event.time);
    }
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(position) + 1, merged.begin(),
                    merged.end());
    sortByTime();
}

std::size_t MacroList::add(const MacroEvent& event) {
    entries_.push_back(MacroEntry::of(event));
    // A new event goes before the entries of the same time, as it was made from the one after.
    std::size_t index = entries_.size() - 1;
    // Stops at the first earlier entry, which is the right place only in a list sorted by time.
    // Adding 10 to 5, 10, 10, 20 returns index 1.
    while (index > 0 && entries_[index - 1].event.time >= event.time) {
        std::swap(entries_[index - 1], entries_[index]);
        --index;
    }
    return index;
}

std::size_t MacroList::change(std::size_t index, const MacroEvent& event) {
    MacroEntry& entry = entries_.at(index);
    // Copied before the entry is overwritten, since the old parameters tell whether the next entry
    // is the release of this key press. Such a release takes the new parameters and keeps its own
    // message, time and window.
    const MacroEvent before = entry.event;
    entry = MacroEntry::of(event);
    if (isKeyDownMessage(event.message) && index + 1 < entries_.size()) {
        MacroEntry& next = entries_[index + 1];
        if (isKeyUpMessage(next.event.message) && next.event.paramL == before.paramL &&
            next.event.paramH == before.paramH) {
            MacroEvent release = next.event;
            release.paramL = event.paramL;
            release.paramH = event.paramH;
            next = MacroEntry::of(release);
        }
    }
    // Sort, following where the edited entry goes.
    std::vector<std::size_t> order(entries_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts indexes instead of entries so that the edited one can be found again. Changing the
    // first of 5, 10, 20 to 15 gives the order 1, 0, 2 and so the new index 1.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries_[a].event.time < entries_[b].event.time;
    });
    std::vector<MacroEntry> sorted;
    sorted.reserve(entries_.size());
    std::size_t newIndex = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == index) newIndex = i;
        sorted.push_back(std::move(entries_[order[i]]));
    }
    entries_ = std::move(sorted);
    return newIndex;
}

void MacroList::remove(std::size_t index) {
    if (index < entries_.size())
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t MacroList::moveUp(std::size_t index) {
    if (index == 0 || index >= entries_.size()) return index;
    MacroEntry& above = entries_[index - 1];
    MacroEntry& entry = entries_[index];
    // The times are swapped first so that the swap of whole entries puts them back in their
    // places: with A at 10 and B at 20, moving B up gives B at 10 and A at 20.
    std::swap(above.event.time, entry.event.time);
    above.timeText = TimeText(above.event.time);
    entry.timeText = TimeText(entry.event.time);
    std::swap(above, entry);
    return index - 1;
}

std::size_t MacroList::moveDown(std::size_t index) {
    if (index + 1 >= entries_.size()) return index;
    moveUp(index + 1);
    return index + 1;
}

void MacroList::faster() {
    std::uint32_t previous = 0;
    for (MacroEntry& entry : entries_) {
        std::uint32_t time = entry.event.time / kSpeedFactor;
        // Keeps the times strictly rising where division makes them equal: after a 7, a result of
        // 7 or less becomes 8. The first entry gets at least 1.
        if (time <= previous) time = previous + 1;
        entry.event.time = time;
        entry.timeText = TimeText(time);
        previous = time;
    }
}

void MacroList::slower() {
    for (MacroEntry& entry : entries_) {
        // A time that would not fit stays at the largest one instead of wrapping to the start.
        const std::uint64_t time = std::uint64_t{entry.event.time} * kSpeedFactor;
        entry.event.time = static_cast<std::uint32_t>(std::min<std::uint64_t>(time, UINT32_MAX));
        entry.timeText = TimeText(entry.event.time);
    }
}

std::size_t MacroList::filterMouse() {
    std::size_t removed = 0;
    // Runs from the end because erase shifts only the entries behind i, which were already looked
    // at. The remaining times do not change, so the pauses stay.
    for (std::size_t i = entries_.size(); i-- > 0;) {
        const std::string& text = entries_[i].messageText;
        if (text.find("MOUSE") != std::string::npos || text.find("BUTTON") != std::string::npos) {
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        }
    }
    return removed;
}

void MacroList::sortByTime() {
    std::stable_sort(
        entries_.begin(), entries_.end(),
        [](const MacroEntry& a, const MacroEntry& b) { return a.event.time < b.event.time; });
}

}  // namespace qv
