// Where the program learns the date and time. Logic never reads the system clock directly.
#pragma once

#include "core/date_time.h"

namespace qv {

class Clock {
  public:
    virtual ~Clock() = default;
    // The local date and time read together. A caller that needs both reads them here once:
    // today() and now() are separate readings, and around midnight they can belong to
    // different days.
    virtual Moment moment() const = 0;
    Date today() const { return moment().date; }
    Time now() const { return moment().time; }
};

// The computer's local date and time (never fails).
class SystemClock final : public Clock {
  public:
    Moment moment() const override;
};

// A clock that stands still until told otherwise; for tests and simulations.
class ManualClock final : public Clock {
  public:
    ManualClock(Date today = 0, Time now = 1) : today_(today), now_(now) {}
    Moment moment() const override { return {today_, now_}; }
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
