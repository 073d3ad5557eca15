// Forward moves ask the skip rule; backward moves only undo forward ones.
#include "store/ui/form/wizard_path.h"

namespace qv {

WizardPath::WizardPath(int pageCount, std::function<bool(int page)> skip)
    : count_(pageCount), skip_(std::move(skip)), shown_{0} {}

int WizardPath::following() const {
    for (int page = current() + 1; page < count_; ++page) {
        if (!skip_ || !skip_(page)) return page;
    }
    return -1;
}

bool WizardPath::next() {
    const int page = following();
    if (page < 0) return false;
    shown_.push_back(page);
    return true;
}

bool WizardPath::back() {
    if (onFirst()) return false;
    shown_.pop_back();
    return true;
}

void WizardPath::restart() {
    shown_.assign(1, 0);
}

}  // namespace qv
