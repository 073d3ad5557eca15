#include "schedule/monitor_read_reuse.h"

#include <utility>

namespace qv {

void MonitorReadReuse::setNotifier(StoreChangeNotifier* notifier) {
    subscription_.end();
    notifier_ = notifier;
    quietTicks_ = 0;
    holds_ = false;
    changed_ = true;
    if (notifier_) subscription_ = notifier_->subscribe([this] { changed_ = true; });
}

void MonitorReadReuse::startTick() {
    if (notifier_ == nullptr) {
        holds_ = false;
        return;
    }
    // Asked on every tick: a write made before the tick is told before it reads.
    notifier_->check();
    if (std::exchange(changed_, false))
        quietTicks_ = 0;
    else
        ++quietTicks_;
    holds_ = quietTicks_ >= 2 && quietTicks_ % kRereadTicks != 0;
}

}  // namespace qv
