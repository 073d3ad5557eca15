/*
 * Records each box before looking for an answer, so even an unexpected one can be inspected
 * through boxes().
 */
#include "scripted_prompter.h"

#include <gtest/gtest.h>

namespace qv::test {

int ScriptedPrompter::ask(const MessageBoxRequest& request) {
    boxes_.push_back(request);
    if (answers_.empty()) {
        ADD_FAILURE() << "Unexpected message box: caption \"" << request.caption << "\", text \""
                      << request.text << "\"";
        // ADD_FAILURE does not return, so the caller still needs a button.
        return request.defaultButton;
    }
    Answer a = answers_.front();
    answers_.pop_front();
    if (!a.caption.empty()) {
        EXPECT_EQ(a.caption, request.caption) << "text: " << request.text;
    }
    return a.button;
}

}  // namespace qv::test
