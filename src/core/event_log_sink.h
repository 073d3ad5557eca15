// Where logic writes event-log lines. The real sink is the event log file; tests record.
#pragma once

#include <string_view>

namespace qv {

class EventLogSink {
public:
    virtual ~EventLogSink() = default;
    // Writes one line (label, data). Never fails visibly: a log that cannot be written is
    // skipped, and the caller goes on.
    virtual void LogEvent(std::string_view label, std::string_view data) = 0;
};

}  // namespace qv
