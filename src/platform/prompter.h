// Message boxes. Logic asks the user through this seam so tests can see every box and
// answer it.
#pragma once

#include <string>

namespace qv {

enum class BoxIcon { None, Information, Exclamation, Question };

// Button codes; a button set is their sum.
enum BoxButton : int {
    kButtonOk = 1,
    kButtonYes = 2,
    kButtonNo = 4,
    kButtonRetry = 16,
    kButtonCancel = 64,
};

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    BoxIcon icon = BoxIcon::None;
    int buttons = kButtonOk;        // sum of BoxButton values
    int defaultButton = kButtonOk;  // the button preselected
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    // Shows the box and waits for an answer. Returns the button pressed; a box closed
    // without choosing returns Cancel when offered, else No when offered, else the default.
    virtual int ask(const MessageBoxRequest& request) = 0;

    int message(const std::string& caption, const std::string& text,
                BoxIcon icon = BoxIcon::Information) {
        return ask({caption, text, icon, kButtonOk, kButtonOk});
    }
};

}  // namespace qv
