// FileWatch over Linux inotify. It watches the folders of the named files, so a file that is
// created, renamed into place or removed counts as a change as well as a write.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_watch.h"

namespace qv {

class InotifyFileWatch final : public FileWatch {
  public:
    // Paths of files that may not exist yet; their folders must. Without inotify (no
    // instance left for this user, a folder missing) or without paths the watch answers true
    // on every call.
    explicit InotifyFileWatch(const std::vector<std::string>& paths);
    ~InotifyFileWatch() override;
    InotifyFileWatch(const InotifyFileWatch&) = delete;
    InotifyFileWatch& operator=(const InotifyFileWatch&) = delete;

    // One non-blocking read of the pending events: a single system call when nothing happened.
    bool takeChanges() override;
    bool watching() const override { return fd_ >= 0 && !blind_; }
    // The inotify descriptor (readable when events are queued) while the watch can tell.
    int descriptor() const override { return watching() ? fd_ : -1; }

  private:
    int fd_ = -1;
    bool blind_ = false;
    bool first_ = true;
    std::map<int, std::set<std::string>> names_;  // watch descriptor -> file names it covers
};

}  // namespace qv
