// The files a reader must refuse without reading or waiting: a device that never ends, a FIFO
// nobody writes, a folder, and a (sparse) file one byte over the reader's bound. Each comes
// with the words its refusal holds.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace qv::test {

struct BadInput {
    std::string name;
    std::string path;
    std::string reason;  // part of the refusal's text
};

inline std::vector<BadInput> badInputs(const TempFolder& folder, std::uint64_t bound) {
    const std::string fifo = folder.file("fifo.in");
    ::mkfifo(fifo.c_str(), 0600);
    const std::string dir = folder.file("folder.in");
    ::mkdir(dir.c_str(), 0700);
    const std::string big = folder.file("oversize.in");
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
        if (::ftruncate(fd, static_cast<off_t>(bound + 1)) != 0) big.size();
        ::close(fd);
    }
    return {{"dev_zero", "/dev/zero", "not a regular file"},
            {"fifo", fifo, "not a regular file"},
            {"folder", dir, "is a folder"},
            {"oversize", big, "larger than"}};
}

}  // namespace qv::test
