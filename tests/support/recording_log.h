// Event-log sinks for tests: one that records every line, one that drops them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/event_log_sink.h"

namespace qv::test {

class RecordingLog final : public EventLogSink {
  public:
    std::vector<std::pair<std::string, std::string>> lines;  // (label, data), in order

    void LogEvent(std::string_view label, std::string_view data) override {
        lines.emplace_back(std::string(label), std::string(data));
    }
    // The data of every line with this label, in order.
    std::vector<std::string> data(std::string_view label) const {
        std::vector<std::string> result;
        for (const auto& [l, d] : lines) {
            if (l == label) result.push_back(d);
        }
        return result;
    }
    // Every line as "label|data".
    std::vector<std::string> joined() const {
        std::vector<std::string> result;
        for (const auto& [l, d] : lines) result.push_back(l + "|" + d);
        return result;
    }
};

class NoLog final : public EventLogSink {
  public:
    void LogEvent(std::string_view, std::string_view) override {}
};

}  // namespace qv::test
