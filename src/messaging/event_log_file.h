// The event log file QV98Evnt.LOG: one fixed-width line per event, appended under one lock
// so lines from several threads (and other instances sharing the folder) never interleave.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "core/date_time.h"
#include "core/event_log_sink.h"
#include "core/settings.h"

namespace qv {

class Clock;

inline constexpr std::string_view kEventLogFileName = "QV98Evnt.LOG";
inline constexpr std::size_t kLogDateWidth = 12;
inline constexpr std::size_t kLogTimeWidth = 10;
inline constexpr std::size_t kLogLabelWidth = 30;
inline constexpr std::size_t kLogDataWidth = 50;
// Writes since the file was opened after which it is closed again.
inline constexpr int kLogWritesBeforeClose = 100;

// One log line with its CR LF: date in the DateFormat picture (d3 when that text is longer
// than 12 characters), time in the short time format, label and data cut and padded.
std::string formatEventLogLine(std::string_view label, std::string_view data, Date today, Time now,
                               std::string_view dateFormat);

class EventLogFile final : public EventLogSink {
  public:
    // `settings` is read on every write, so switching LogEvents or DateFormat in Setup
    // takes effect at once. A relative path is taken from the current folder.
    EventLogFile(const Settings& settings, const Clock& clock,
                 std::string path = std::string(kEventLogFileName));
    ~EventLogFile() override;
    EventLogFile(const EventLogFile&) = delete;
    EventLogFile& operator=(const EventLogFile&) = delete;

    void LogEvent(std::string_view label, std::string_view data) override;

    // Writes since the file was last opened; 0 while it is closed.
    int logWrites() const;
    const std::string& path() const { return path_; }

  private:
    void closeLocked();

    const Settings& settings_;
    const Clock& clock_;
    std::string path_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    int logWrites_ = 0;
};

}  // namespace qv
