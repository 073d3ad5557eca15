// A folder whose disk fills up on demand, for tests of what a write does when there is no
// room. As root, a small tmpfs is mounted on it and fill() takes its last free byte; for
// others, fill() limits the size of any file this process (and a child it starts) writes
// (RLIMIT_FSIZE, SIGXFSZ ignored), so every write past kFallbackLimit bytes fails. A test
// that needs a full disk writes more than kFallbackLimit bytes.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <string>

#include "temp_folder.h"

namespace qv::test {

class FullDisk {
  public:
    static constexpr std::uint64_t kFallbackLimit = 64 * 1024;

    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Empty when a folder that can fill up is ready, else why none could be had.
    const std::string& unavailable() const { return unavailable_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Takes the rest of the room; writes from now on fail with expectedError().
    void fill();
    // Gives the room back.
    void empty();
    int expectedError() const;

  private:
    TempFolder base_;
    std::string path_;
    std::string unavailable_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit saved_{};
};

}  // namespace qv::test
