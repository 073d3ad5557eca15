// How the task monitor rides out a store that stops answering: a file locked by another
// process beyond every wait, a folder gone, a database server restarted or out of reach.
// The outage is told once; the store is tried again after a second, then after twice as long
// each time, up to a minute, by the monitor's clock; the first answer ends it.
#pragma once

#include "core/date_time.h"
#include "store/store_status.h"

namespace qv {

class StoreOutage {
  public:
    static constexpr Time kFirstRetry = 100;  // hundredths of a second
    static constexpr Time kLongestRetry = 6000;

    // Whether a failure with this code means the store is not answering, rather than an
    // answer about the records (none there, changed by another station, a duplicate key).
    static bool isOutage(StoreCode code);

    bool down() const { return down_; }
    // Whether the store is to be tried at `now`: always while it answers; during an outage
    // once the back-off has passed.
    bool mayTry(const Moment& now) const;
    // A try at `now` failed. True when this begins the outage (the one time to tell it).
    bool failed(const Moment& now);
    // A try succeeded. True when this ends an outage.
    bool answered();

  private:
    bool down_ = false;
    Time wait_ = 0;
    Moment nextTry_{};
};

}  // namespace qv
