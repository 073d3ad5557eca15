#include "platform/inotify_file_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace qv {
namespace {

// Every way a file in the folder can come to hold other contents. Closing, reading and
// attribute changes are left out: they do not change what a reader would see.
constexpr std::uint32_t kFolderEvents =
    IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

}  // namespace

InotifyFileWatch::InotifyFileWatch(const std::vector<std::string>& paths) {
    // Nothing to watch is nothing that can be told.
    blind_ = paths.empty();
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ < 0 || blind_) return;
    std::map<std::string, int> folders;
    for (const std::string& path : paths) {
        const std::filesystem::path file = std::filesystem::absolute(path).lexically_normal();
        const std::string folder = file.parent_path().string();
        auto found = folders.find(folder);
        if (found == folders.end()) {
            const int wd = inotify_add_watch(fd_, folder.c_str(), kFolderEvents | IN_ONLYDIR);
            if (wd < 0) {
                blind_ = true;
                return;
            }
            found = folders.emplace(folder, wd).first;
        }
        names_[found->second].insert(file.filename().string());
    }
}

InotifyFileWatch::~InotifyFileWatch() {
    if (fd_ >= 0) close(fd_);
}

bool InotifyFileWatch::takeChanges() {
    if (!watching()) return true;
    bool changed = std::exchange(first_, false);
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return changed;
        if (got <= 0) {
            blind_ = true;
            return true;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // The queue overflowed while nobody read it: some events are lost.
            if (event->mask & IN_Q_OVERFLOW) changed = true;
            // The folder was removed or unmounted: from now on nothing can be told.
            if (event->mask & IN_IGNORED) {
                blind_ = true;
                return true;
            }
            const auto names = names_.find(event->wd);
            if (names != names_.end() && event->len > 0 && names->second.count(event->name))
                changed = true;
        }
    }
}

}  // namespace qv
