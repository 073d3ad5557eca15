// How long passes over records (export, import, synchronisation, reports, the script-item
// passes) report their progress and learn that the user wants to stop. The progress window
// (platform/qt/progress_window.h) implements it; without a window a pass runs with NoProgress.
#pragma once

#include <cstdint>
#include <string_view>

namespace qv {

inline constexpr int kProgressRecordsPerStep = 25;

inline constexpr std::string_view kProgressCaption = "Progress...";
inline constexpr std::string_view kProgressCompletedSuffix = "% Completed";
inline constexpr std::string_view kProgressProcessingRecords = "Processing Records";
inline constexpr std::string_view kProgressProcessCompleted = "Process Completed";

class ProgressReport {
  public:
    virtual ~ProgressReport() = default;
    // Before the first record: what the pass does ("Exporting Script Items") and how many
    // records it expects (0 when not known).
    virtual void begin(std::string_view text, std::int64_t total) = 0;
    // After every 25 records and after the last: how many are done. The window may let its
    // events run here.
    virtual void advance(std::int64_t done) = 0;
    // Asked after every record; true stops the pass once the current record is finished.
    virtual bool cancelRequested() = 0;
    // The pass has ended; `cancelled` when it stopped early ("Process Completed" otherwise).
    virtual void finish(bool cancelled) = 0;
    // The user took a request to stop back (answered No to "are you sure?"): the pass goes on
    // and cancelRequested() is false again until the next request.
    virtual void resume() {}
};

class NoProgress final : public ProgressReport {
  public:
    void begin(std::string_view, std::int64_t) override {}
    void advance(std::int64_t) override {}
    bool cancelRequested() override { return false; }
    void finish(bool) override {}
};

// Counts records for a pass and reports every 25th; tells whether to stop.
class ProgressCounter {
  public:
    ProgressCounter(ProgressReport& report, std::string_view text, std::int64_t total)
        : report_(report) {
        report_.begin(text, total);
    }
    // One record is finished. False when the pass should stop now.
    bool recordDone() {
        ++done_;
        if (done_ % kProgressRecordsPerStep == 0) report_.advance(done_);
        if (report_.cancelRequested()) {
            cancelled_ = true;
            return false;
        }
        return true;
    }
    void finish() {
        if (done_ % kProgressRecordsPerStep != 0 || done_ == 0) report_.advance(done_);
        report_.finish(cancelled_);
    }
    std::int64_t done() const { return done_; }
    bool cancelled() const { return cancelled_; }

  private:
    ProgressReport& report_;
    std::int64_t done_ = 0;
    bool cancelled_ = false;
};

}  // namespace qv
