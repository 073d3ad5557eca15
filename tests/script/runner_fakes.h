// The runner tests' clock pacer, with the shared recording doubles of tests/support.
#pragma once

#include "platform/clock.h"
#include "recording_bus.h"
#include "recording_desktop.h"
#include "recording_launcher.h"
#include "recording_log.h"
#include "script/send_keys.h"

namespace qv::test {

// Moves a settable clock on to the moment the keys wait for, so no test waits for real.
class ClockPacer final : public KeyPacer {
  public:
    explicit ClockPacer(ManualClock& clock) : clock_(clock) {}
    void waitUntil(Time target) override {
        if (target > clock_.now()) clock_.set(clock_.today(), target);
    }

  private:
    ManualClock& clock_;
};

}  // namespace qv::test
