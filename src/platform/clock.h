// Where the program learns the date and time. Logic never reads the system clock directly.
#pragma once

#include "core/date_time.h"

namespace qv {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Date today() const = 0;
    virtual Time now() const = 0;
};

// The computer's local date and time (never fails).
class SystemClock final : public Clock {
  public:
    Date today() const override;
    Time now() const override;
};

// A clock that stands still until told otherwise; for tests and simulations.
class ManualClock final : public Clock {
  public:
    ManualClock(Date today = 0, Time now = 1) : today_(today), now_(now) {}
    Date today() const override { return today_; }
    Time now() const override { return now_; }
    void set(Date today, Time now) {
        today_ = today;
        now_ = now;
    }
    // Moves on by hundredths of a second, carrying into following days.
    void advance(Time hundredths) {
        now_ += hundredths;
        NormalizeDateTime(today_, now_);
    }

  private:
    Date today_;
    Time now_;
};

}  // namespace qv
