#include "schedule/monitor_store_outage.h"

#include <algorithm>

namespace qv {

bool StoreOutage::isOutage(StoreCode code) {
    switch (code) {
        case StoreCode::Ok:
        case StoreCode::NoRecord:
        case StoreCode::NotFound:
        case StoreCode::DuplicateKey:
        case StoreCode::ChangedByAnotherStation:
            return false;
        default:
            return true;
    }
}

bool StoreOutage::mayTry(const Moment& now) const {
    return !down_ || CompareDateTime(now.date, now.time, nextTry_.date, nextTry_.time) >= 0;
}

bool StoreOutage::failed(const Moment& now) {
    const bool begins = !down_;
    wait_ = begins ? kFirstRetry : std::min<Time>(wait_ * 2, kLongestRetry);
    down_ = true;
    nextTry_ = now;
    nextTry_.time += wait_;
    NormalizeDateTime(nextTry_.date, nextTry_.time);
    return begins;
}

bool StoreOutage::answered() {
    const bool ends = down_;
    down_ = false;
    wait_ = 0;
    return ends;
}

}  // namespace qv
