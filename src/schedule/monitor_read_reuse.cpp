#include "schedule/monitor_read_reuse.h"

namespace qv {

void MonitorReadReuse::startTick() {
    if (watch_ == nullptr) {
        holds_ = false;
        return;
    }
    // The watch is asked on every tick, so its queue never fills up while the monitor is idle.
    if (watch_->takeChanges())
        quietTicks_ = 0;
    else
        ++quietTicks_;
    holds_ = quietTicks_ >= 2 && quietTicks_ % kRereadTicks != 0;
}

}  // namespace qv
