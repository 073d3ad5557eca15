// The running processes of this user as /proc shows them, for ending a program by name.
#include "platform/process/process_table.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace qv {
namespace {

std::string fileName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string readExecutable(const std::string& dir) {
    std::error_code ec;
    std::string target = std::filesystem::read_symlink(dir + "/exe", ec).string();
    if (ec) return {};
    // A replaced or removed executable still names its former path.
    const std::string deleted = " (deleted)";
    // "/usr/bin/foo (deleted)" loses its last 10 characters and becomes "/usr/bin/foo", so a
    // program updated while running can still be matched.
    if (target.size() > deleted.size() &&
        target.compare(target.size() - deleted.size(), deleted.size(), deleted) == 0)
        target.resize(target.size() - deleted.size());
    return target;
}

// The arguments in cmdline are separated by zero bytes, so reading up to the first one gives
// argv[0]. An unreadable or empty file gives an empty string.
std::string readFirstArgument(const std::string& dir) {
    std::ifstream in(dir + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return first;
}

}  // namespace

std::vector<ProcessEntry> listOwnProcesses() {
    std::vector<ProcessEntry> entries;
    const uid_t me = ::getuid();
    const int self = static_cast<int>(::getpid());
    std::error_code ec;
    // If /proc cannot be opened, the iterator equals the end and the list stays empty.
    for (const auto& item : std::filesystem::directory_iterator("/proc", ec)) {
        const std::string name = item.path().filename().string();
        char* end = nullptr;
        long pid = std::strtol(name.c_str(), &end, 10);
        // Only names that are entirely a positive number are processes: "42" passes, "cpuinfo"
        // stops strtol at its first letter.
        if (name.empty() || *end != '\0' || pid <= 0 || pid > INT_MAX || pid == self) continue;
        struct stat st {};
        // A process may end between the listing and this call; it is then skipped.
        if (::stat(item.path().c_str(), &st) != 0 || st.st_uid != me) continue;
        const std::string dir = item.path().string();
        entries.push_back({static_cast<int>(pid), readExecutable(dir), readFirstArgument(dir)});
    }
    return entries;
}

bool processMatches(const ProcessEntry& entry, const std::string& executable) {
    if (executable.empty()) return false;
    if (executable.find('/') != std::string::npos) {
        if (entry.executable.empty()) return false;
        std::error_code ec;
        // The exe link names the real file, so links in the wanted path are resolved too: where
        // /bin links to /usr/bin, "/bin/foo" becomes "/usr/bin/foo".
        auto wanted = std::filesystem::weakly_canonical(executable, ec);
        if (ec) return entry.executable == executable;
        return entry.executable == wanted.string() || entry.executable == executable;
    }
    // A program reached through a link can match by either name: with executable
    // "/usr/bin/foo.real" and argv[0] "foo", both "foo.real" and "foo" fit.
    if (!entry.executable.empty() && fileName(entry.executable) == executable) return true;
    return !entry.firstArgument.empty() && fileName(entry.firstArgument) == executable;
}

}  // namespace qv
