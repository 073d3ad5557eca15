// A Prompter for tests: records every box and answers from a queue. A box that arrives
// when no answer is queued fails the running test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/prompter.h"

namespace qv::test {

class ScriptedPrompter final : public Prompter {
  public:
    // Queues the answer for the next box; `expectCaption` (when given) must match its caption.
    void expect(int answer, std::string expectCaption = {}) {
        answers_.push_back({answer, std::move(expectCaption)});
    }
    int ask(const MessageBoxRequest& request) override;

    const std::vector<MessageBoxRequest>& boxes() const { return boxes_; }
    bool allAnswersUsed() const { return answers_.empty(); }
    void clear() {
        boxes_.clear();
        answers_.clear();
    }

  private:
    struct Answer {
        int button;
        std::string caption;
    };
    std::deque<Answer> answers_;
    std::vector<MessageBoxRequest> boxes_;
};

}  // namespace qv::test
