#include "full_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <vector>

namespace qv::test {
namespace {

constexpr const char* kFiller = ".filler";

}  // namespace

FullDisk::FullDisk() {
    path_ = base_.file("disk");
    std::filesystem::create_directory(path_);
    if (::geteuid() == 0 &&
        ::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") == 0) {
        mounted_ = true;
        return;
    }
    // Without root there is no small file system of our own: the per-process file size limit
    // stands in for it.
    if (::getrlimit(RLIMIT_FSIZE, &saved_) != 0)
        unavailable_ = "neither a tmpfs can be mounted nor the file size limit be read";
}

FullDisk::~FullDisk() {
    empty();
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

void FullDisk::fill() {
    if (mounted_) {
        const int fd = ::open((path_ + "/" + kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0) return;
        const std::vector<char> block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        // The last partial block, so not a byte is left.
        while (::write(fd, block.data(), 1) > 0) {
        }
        ::close(fd);
        return;
    }
    if (limited_) return;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = kFallbackLimit;
    limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

void FullDisk::empty() {
    if (mounted_) ::unlink((path_ + "/" + kFiller).c_str());
    if (limited_) ::setrlimit(RLIMIT_FSIZE, &saved_);
    limited_ = false;
}

int FullDisk::expectedError() const {
    return mounted_ ? ENOSPC : EFBIG;
}

}  // namespace qv::test
