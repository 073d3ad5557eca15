// The program-wide script queue: the runner's head operations and the shared appends and stop
// command, which wait for the end of a tick in progress.
#include "script/script_queue.h"

#include <utility>

namespace qv {

// Guards the queue with one mutex and treats its changes in two ways. Appends and stops pass
// through applyOrDefer(), which runs them at once or, while a TickScope lives, keeps them until
// endTick() applies them. The runner's own head operations write to the entries directly, so their
// effect shows within the same tick.
ScriptQueue::TickScope::TickScope(ScriptQueue& queue) : queue_(queue) {
    queue_.beginTick();
}

ScriptQueue::TickScope::~TickScope() {
    queue_.endTick();
}

void ScriptQueue::beginTick() {
    std::lock_guard lock(mutex_);
    ++tickDepth_;
}

void ScriptQueue::endTick() {
    std::lock_guard lock(mutex_);
    // Scopes may nest; only the end of the outermost one lets the held-back changes through.
    if (--tickDepth_ > 0) return;
    tickDepth_ = 0;
    // Changes made during the tick land now, in the order they were asked for.
    for (auto& change : deferred_) applyLocked(change);
    deferred_.clear();
}

void ScriptQueue::applyOrDefer(std::function<void(std::deque<ScriptQueueEntry>&)> change) {
    std::lock_guard lock(mutex_);
    if (tickDepth_ > 0) {
        deferred_.push_back(std::move(change));
        return;
    }
    applyLocked(change);
}

// The caller holds the mutex, which is not recursive, so a change, including a caller's builder,
// must not call back into the queue.
void ScriptQueue::applyLocked(const std::function<void(std::deque<ScriptQueueEntry>&)>& change) {
    const bool wasEmpty = entries_.empty();
    change(entries_);
    // Appends behind an existing head leave it the head; the first append or a stop do not.
    if (wasEmpty != entries_.empty()) ++headSerial_;
}

void ScriptQueue::appendTimed(TimedBuilder builder) {
    applyOrDefer([builder = std::move(builder)](std::deque<ScriptQueueEntry>& entries) {
        // The last entry is looked up when the change runs, so changes held back earlier count:
        // after a stop in the same tick the builder gets null.
        std::vector<ScriptQueueEntry> added = builder(entries.empty() ? nullptr : &entries.back());
        for (auto& entry : added) entries.push_back(std::move(entry));
    });
}

void ScriptQueue::append(std::vector<ScriptQueueEntry> entries) {
    applyOrDefer([added = std::move(entries)](std::deque<ScriptQueueEntry>& queue) {
        for (const auto& entry : added) queue.push_back(entry);
    });
}

void ScriptQueue::queueMessage(std::int32_t emailId, Date today, Time now) {
    ScriptQueueEntry entry;
    entry.item.Action = std::string(kActionSendEmail);
    entry.item.EmailID = emailId;
    entry.DueDate = today;
    entry.DueTime = now;
    append({entry});
}

// Counts even when the queue is already empty, a case in which the head serial stays as it is.
void ScriptQueue::stopAll() {
    applyOrDefer([this](std::deque<ScriptQueueEntry>& entries) {
        entries.clear();
        ++stopCount_;  // under the lock, like every change
    });
}

std::uint64_t ScriptQueue::headSerial() const {
    std::lock_guard lock(mutex_);
    return headSerial_;
}

std::uint64_t ScriptQueue::stopCount() const {
    std::lock_guard lock(mutex_);
    return stopCount_;
}

// A change held back by a tick does not show here, nor in size() or snapshot(), until the tick
// ends.
bool ScriptQueue::isEmpty() const {
    std::lock_guard lock(mutex_);
    return entries_.empty();
}

std::size_t ScriptQueue::size() const {
    std::lock_guard lock(mutex_);
    return entries_.size();
}

std::vector<ScriptQueueEntry> ScriptQueue::snapshot() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::optional<ScriptQueueEntry> ScriptQueue::head() const {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return std::nullopt;
    return entries_.front();
}

void ScriptQueue::setHead(const ScriptQueueEntry& entry) {
    std::lock_guard lock(mutex_);
    if (!entries_.empty()) entries_.front() = entry;
}

bool ScriptQueue::removeHead() {
    std::lock_guard lock(mutex_);
    if (entries_.empty()) return false;
    entries_.pop_front();
    // Raised directly because this bypasses applyLocked(); it also counts when the last entry
    // leaves.
    ++headSerial_;
    return true;
}

// Changes held back during the tick are kept and apply to the new list when it ends.
void ScriptQueue::replaceAll(std::vector<ScriptQueueEntry> entries) {
    std::lock_guard lock(mutex_);
    entries_.assign(std::make_move_iterator(entries.begin()),
                    std::make_move_iterator(entries.end()));
    ++headSerial_;
}

void ScriptQueue::shiftBehindHead(std::int32_t days, Time hundredths) {
    std::lock_guard lock(mutex_);
    // Starts at 1 to spare the head. A time of 8600000 shifted by 100000 becomes 8700000, past the
    // 8640000 hundredths of a day, with the date unchanged by it.
    for (std::size_t i = 1; i < entries_.size(); ++i) {
        entries_[i].DueDate += days;
        entries_[i].DueTime += hundredths;
    }
}

}  // namespace qv
