/*
 * Replaces files by writing a temporary in the target's folder and renaming it over the target. A
 * ReplacingFile goes through open, write and commit: fd_ is 0 or more while the temporary can be
 * written, a non-empty temporary_ names a file that discard still has to remove, and error_
 * carries a failure of the last write into commit. replaceWithTemporary and createTemporaryBeside
 * do the same for writers that need a path, sharing the helpers for links, permissions and the
 * folder flush.
 */
#include "core/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace qv {
namespace {

// Where the file really is: a symbolic link is followed, so the link stays a link.
std::string resolvedTarget(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file is its owner's alone; one that replaces a file keeps the permissions its owner
// gave the old one.
mode_t modeFor(const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 0777;
    return kOwnerOnlyMode;
}

int makeTemporary(const std::string& target, std::string& name) {
    // /a/b.txt gets /a/.b.txt.XXXXXX, whose X's mkostemp overwrites in name. It has to be in the
    // target's folder because rename cannot move a file to another file system.
    name = folderOf(target) + "/." + baseNameOf(target) + ".XXXXXX";
    // mkstemp creates the file 0600 whatever the umask.
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        name.clear();
        return fd;
    }
    const mode_t mode = modeFor(target);
    if (mode != kOwnerOnlyMode) ::fchmod(fd, mode);
    return fd;
}

int syncFolderOf(const std::string& path) {
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    // Some file systems cannot flush a folder; the rename itself has happened.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    ::close(fd);
    return error;
}

}  // namespace

ReplacingFile::~ReplacingFile() {
    discard();
}

bool ReplacingFile::open(const std::string& path) {
    discard();
    error_ = 0;
    target_ = resolvedTarget(path);
    fd_ = makeTemporary(target_, temporary_);
    if (fd_ < 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool ReplacingFile::write(std::string_view bytes) {
    if (fd_ < 0) {
        if (!error_) error_ = EBADF;
        return false;
    }
    // A failed write is taken back whole, so the caller may try the same bytes again.
    error_ = 0;
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd_, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            // ftruncate does not move the file offset, so without the seek the next write could
            // leave a gap of zeros.
            if (start >= 0 && ::ftruncate(fd_, start) == 0) ::lseek(fd_, start, SEEK_SET);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool ReplacingFile::commit() {
    if (fd_ < 0 && !error_) error_ = EBADF;
    // The content must be on the disk before the rename, or a crash could leave the target's name
    // on an incomplete file. An error from the last write skips both this and the rename.
    if (!error_ && ::fsync(fd_) != 0) error_ = errno;
    if (fd_ >= 0 && ::close(fd_) != 0 && !error_) error_ = errno;
    // Cleared even when close fails, so that discard does not close the same number again.
    fd_ = -1;
    if (!error_ && ::rename(temporary_.c_str(), target_.c_str()) != 0) error_ = errno;
    if (error_) {
        discard();
        return false;
    }
    // The temporary's name is gone after the rename; clearing it keeps a later discard, including
    // the destructor's, from unlinking that path.
    temporary_.clear();
    error_ = syncFolderOf(target_);
    return error_ == 0;
}

void ReplacingFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

int writeFileReplacing(const std::string& path, std::string_view data) {
    ReplacingFile file;
    if (file.open(path) && file.write(data) && file.commit()) return 0;
    return file.error();
}

int replaceWithTemporary(const std::string& temporary, const std::string& path) {
    int error = 0;
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC);
    // The later steps up to the rename run only while error is 0, so the first errno is the one
    // returned; the close alone also runs after a failure, provided the file was opened.
    if (fd < 0) error = errno;
    const std::string target = resolvedTarget(path);
    if (!error && ::fchmod(fd, modeFor(target)) != 0) error = errno;
    if (!error && ::fsync(fd) != 0) error = errno;
    if (fd >= 0 && ::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    return syncFolderOf(target);
}

std::string createTemporaryBeside(const std::string& path, int& error) {
    std::string name;
    const int fd = makeTemporary(resolvedTarget(path), name);
    // Links are resolved as in replaceWithTemporary, so a later call there with the same path
    // renames within one folder.
    if (fd < 0) {
        error = errno;
        return {};
    }
    ::close(fd);
    error = 0;
    return name;
}

std::string systemErrorText(int error) {
    return std::strerror(error);
}

}  // namespace qv
