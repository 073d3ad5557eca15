// openMessageWindows: the number of open modeless message windows, changed from wherever a
// window opens or closes and read by the task monitor.
#pragma once

#include <atomic>

namespace qv {

class MessageWindowCount {
  public:
    static constexpr int kMaximum = 255;

    int value() const { return count_.load(); }
    // Adds one (never past kMaximum).
    void opened() {
        int now = count_.load();
        while (now < kMaximum && !count_.compare_exchange_weak(now, now + 1)) {
        }
    }
    // Subtracts one (never below 0).
    void closed() {
        int now = count_.load();
        while (now > 0 && !count_.compare_exchange_weak(now, now - 1)) {
        }
    }

  private:
    std::atomic<int> count_{0};
};

}  // namespace qv
