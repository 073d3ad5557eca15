// When the task monitor may keep its last reads of the Schedule table instead of reading
// again: an idle tick then opens no read transaction on the store.
#pragma once

#include "store/store_change_notifier.h"

namespace qv {

// A tick's reads stand for later ticks while the store's change notifier reports no write. They are
// made again:
// - on the tick that learns of a write and on the tick after it: a commit is written to the
//   log before it becomes visible to readers, so a read on the first tick may not see it yet;
// - after the monitor's own writes;
// - at least every kRereadTicks ticks whatever the watch says (30 s at the idle interval).
// Whether a kept read is due is decided afresh from the clock on every tick, and a task or a
// warning is only ever performed from a read made on that tick.
class MonitorReadReuse {
  public:
    static constexpr int kRereadTicks = 24;

    // Without a notifier nothing is kept: every tick reads. The notifier must outlive this or
    // be unset.
    void setNotifier(StoreChangeNotifier* notifier);
    // At the start of every tick, whether the monitor is active or not.
    void startTick();
    // Whether reads made on an earlier tick still hold on this one.
    bool holds() const { return holds_; }
    // The monitor wrote to the store, or stops reading: read again from now on.
    void forget() {
        holds_ = false;
        quietTicks_ = 0;
    }

  private:
    StoreChangeNotifier* notifier_ = nullptr;
    StoreChangeNotifier::Subscription subscription_;
    bool changed_ = false;  // told of a write since the last tick
    int quietTicks_ = 0;    // ticks in a row without a reported write
    bool holds_ = false;
};

}  // namespace qv
