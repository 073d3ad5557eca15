// The one program-wide queue of script items waiting to run, each with the moment it falls due.
// The runner works on its head one tick at a time; other parts append or empty it between ticks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "core/date_time.h"
#include "script/script_queue_entry.h"

namespace qv {

class ScriptQueue {
  public:
    // Builds the entries to append from the due moment of the entry that will then be last
    // (none when the queue will be empty). Must not ask the user anything: it may run later,
    // when a tick in progress ends.
    using TimedBuilder =
        std::function<std::vector<ScriptQueueEntry>(const ScriptQueueEntry* lastEntry)>;

    ScriptQueue() = default;
    ScriptQueue(const ScriptQueue&) = delete;
    ScriptQueue& operator=(const ScriptQueue&) = delete;

    // --- Shared side: any thread, any window. While a runner tick is in progress these wait
    // for its end, so every change lands between ticks.
    void appendTimed(TimedBuilder builder);
    void append(std::vector<ScriptQueueEntry> entries);
    // "Send" from the message list: one "Send Email" entry due at once, no end marker.
    void queueMessage(std::int32_t emailId, Date today, Time now);
    // Stop all scripts: empties the queue; the item in progress is not undone.
    void stopAll();
    bool isEmpty() const;
    std::size_t size() const;
    // How many times the queue was stopped so far (lets the runner drop a wait that a stop
    // cut short).
    std::uint64_t stopCount() const;
    // Changes whenever another entry becomes the head (removed, replaced, emptied, or the
    // first entry appended); stays while the head is only rewritten.
    std::uint64_t headSerial() const;
    // A copy of every entry, head first.
    std::vector<ScriptQueueEntry> snapshot() const;

    // --- Runner side: only inside a tick (see TickScope) on the thread that runs the runner.
    class TickScope {
      public:
        explicit TickScope(ScriptQueue& queue);
        ~TickScope();
        TickScope(const TickScope&) = delete;
        TickScope& operator=(const TickScope&) = delete;

      private:
        ScriptQueue& queue_;
    };

    std::optional<ScriptQueueEntry> head() const;
    // Writes a changed copy of the head back (the wait deadlines and rewritten actions).
    void setHead(const ScriptQueueEntry& entry);
    // Removes the head; false when the queue was already empty.
    bool removeHead();
    // Replaces every entry (StartScript rebuilds the whole list).
    void replaceAll(std::vector<ScriptQueueEntry> entries);
    // Moves every entry behind the head later by whole days and hundredths, without carrying
    // the time into the day (CompleteWait keeps the spacing after a wait of unknown length).
    void shiftBehindHead(std::int32_t days, Time hundredths);

  private:
    void beginTick();
    void endTick();
    // Runs the change now, or keeps it for the end of the tick in progress.
    void applyOrDefer(std::function<void(std::deque<ScriptQueueEntry>&)> change);
    void applyLocked(const std::function<void(std::deque<ScriptQueueEntry>&)>& change);

    mutable std::mutex mutex_;
    std::deque<ScriptQueueEntry> entries_;
    std::vector<std::function<void(std::deque<ScriptQueueEntry>&)>> deferred_;
    int tickDepth_ = 0;
    std::uint64_t stopCount_ = 0;
    std::uint64_t headSerial_ = 0;
};

}  // namespace qv
