/*
 * Converts between MacroEvent lists and the fixed-size records of a macro file, and does the disk
 * access around that. Reading collects the file's bytes in memory before decoding; writing encodes
 * everything first and then replaces the target through a temporary file. Errors travel as errno
 * values, with 0 for none.
 */
#include "macroedit/macro_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {

// Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not fit a
// signed int. The bytes 0, 2, 0, 0 give 512.
std::uint32_t readLittle(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void appendLittle(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::vector<MacroEvent> decodeMacroRecords(std::string_view bytes, std::size_t* ignoredBytes) {
    std::vector<MacroEvent> events;
    // Integer division leaves out a cut-off record: 50 bytes give 2 events and 10 ignored bytes.
    const std::size_t whole = bytes.size() / kMacroRecordSize;
    events.reserve(whole);
    for (std::size_t i = 0; i < whole; ++i) {
        const auto* record =
            reinterpret_cast<const unsigned char*>(bytes.data() + i * kMacroRecordSize);
        events.push_back({readLittle(record), readLittle(record + 4), readLittle(record + 8),
                          readLittle(record + 12), readLittle(record + 16)});
    }
    if (ignoredBytes) *ignoredBytes = bytes.size() % kMacroRecordSize;
    return events;
}

std::string encodeMacroRecords(const std::vector<MacroEvent>& events) {
    std::string out;
    out.reserve(events.size() * kMacroRecordSize);
    for (const MacroEvent& event : events) {
        appendLittle(out, event.message);
        appendLittle(out, event.paramL);
        appendLittle(out, event.paramH);
        appendLittle(out, event.time);
        appendLittle(out, event.window);
    }
    return out;
}

MacroFileRead readMacroFile(const std::string& path) {
    MacroFileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.openError = errno;
        return result;
    }
    struct stat info {};
    // open succeeds on a folder when only reading is asked for, so folders are turned away here as
    // an open error.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        result.openError = EISDIR;
        return result;
    }
    // Others may read the file meanwhile but not write it.
    ::flock(fd, LOCK_SH);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.readError = errno;
            break;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    result.events = decodeMacroRecords(bytes, &result.ignoredBytes);
    // After a read error the cut-off bytes are not the file's fault.
    if (result.readError) result.ignoredBytes = 0;
    return result;
}

int writeFileReplacing(const std::string& path, std::string_view data) {
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkstemp writes the name it chose back into temp, which rename and unlink use below.
    std::string temp = folderOf(path) + "/.quilltape-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return errno;
    // Keep the permissions an old file had; a new one gets the usual ones.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
    } else {
        // The mask can be read only by setting it, so it is set to 0 and put back at once. A mask
        // of 022 gives a new file the mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    int error = 0;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            error = errno;
            break;
        }
        done += static_cast<std::size_t>(wrote);
    }
    // Flushed before the rename, so that the old file is given up only once the new data has been
    // written out. close runs whatever happened, but its error does not replace an earlier one.
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temp.c_str());
    return error;
}

int writeMacroFile(const std::string& path, const std::vector<MacroEvent>& events) {
    return writeFileReplacing(path, encodeMacroRecords(events));
}

}  // namespace qv
