// The way through a wizard's pages: "&Next ->" moves to the next page its rule does not skip,
// "<- &Back" retraces exactly the pages shown. Free of widgets so the paths can be tested alone.
#pragma once

#include <functional>
#include <vector>

namespace qv {

class WizardPath {
  public:
    // `pageCount` pages numbered from 0; `skip` (may be empty) says whether a page is passed
    // over when moving forward, asked at the moment of moving.
    explicit WizardPath(int pageCount, std::function<bool(int page)> skip = {});

    int current() const { return shown_.back(); }
    bool onFirst() const { return shown_.size() == 1; }
    // The last page: nothing follows it.
    bool onLast() const { return following() < 0; }
    // Moves forward; false on the last page.
    bool next();
    // Moves back to the page shown before; false on the first page.
    bool back();
    // Starts again on the first page.
    void restart();
    // The pages shown so far, first to current.
    const std::vector<int>& shown() const { return shown_; }

  private:
    int following() const;

    int count_;
    std::function<bool(int)> skip_;
    std::vector<int> shown_;
};

}  // namespace qv
