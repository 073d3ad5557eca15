/*
 * Works out where the data and settings live and creates those folders when needed. At start-up
 * the command line's option goes through resolveDataFolder(), which only computes a path, and then
 * enterDataFolder(), which touches the disk and changes the current folder. Data folder errors
 * come back as text for the caller to show. The settings paths are built separately, and asking
 * for one creates the config folder.
 */
#include "core/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace qv {
namespace fs = std::filesystem;
namespace {

// An unset variable and an empty one look the same to callers; both fall through to the next
// choice.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string home() {
    std::string h = env("HOME");
    return h.empty() ? std::string("/tmp") : h;
}

std::string xdgFolder(const char* variable, const char* fallbackBelowHome) {
    std::string base = env(variable);
    // The XDG rules ignore relative paths in these variables.
    if (base.empty() || base.front() != '/') base = home() + "/" + fallbackBelowHome;
    return base + "/quillvane";
}

void ensureFolder(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(path, ec);
        // Only the last folder is made private; parents created on the way keep the default
        // permissions. A folder that already exists is left as it is.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
}

}  // namespace

std::string dataOptionFromArgs(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The first match wins. A "--data" that ends the command line has no value and is passed
        // over.
        if (args[i] == "--data" && i + 1 < args.size()) return args[i + 1];
        // 7 is the length of "--data=". An empty value after it counts as no option in
        // resolveDataFolder().
        if (args[i].rfind("--data=", 0) == 0) return args[i].substr(7);
    }
    return {};
}

std::string resolveDataFolder(const std::string& dataOption) {
    std::string path = dataOption;
    if (path.empty()) path = env("QUILLVANE_DATA");
    if (path.empty()) path = xdgFolder("XDG_DATA_HOME", ".local/share");
    std::error_code ec;
    // Made absolute because entering the folder changes what a relative path means. The
    // normalising works on the text alone: "/a/b/../c" becomes "/a/c" without looking at links.
    const fs::path abs = fs::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string createDataFolder(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) return "Cannot create the data folder " + path + ": " + ec.message();
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    // Catches an existing file of that name, which the test above lets through.
    if (!fs::is_directory(path, ec)) return "The data folder is not a folder: " + path;
    return {};
}

DataFolderExposure dataFolderExposure(const std::string& path) {
    struct stat info {};
    // 0055 picks the read and enter bits of group and others: 0755 leaves 0055 and is reported,
    // 0711 leaves 0011 and is reported, 0700 leaves 0 and is not. A folder that cannot be examined
    // gives an empty result.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 0055) == 0) return {};
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
    return {mode, "The data folder " + path + " is readable by other users (permissions " + mode +
                      "); \"chmod 700\" on it makes it private."};
}

DataFolderResult enterDataFolder(const std::string& path) {
    if (std::string error = createDataFolder(path); !error.empty()) return {path, error};
    // Changes the current folder for the whole process, so relative paths used afterwards start
    // from the data folder.
    if (::chdir(path.c_str()) != 0)
        return {path, "Cannot enter the data folder " + path + ": " + std::strerror(errno)};
    return {path, {}};
}

std::string configFolder() {
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string settingsIniPath() {
    const std::string folder = configFolder();
    ensureFolder(folder);
    return folder + "/qv98.INI";
}

std::string systemIniPath() {
    const std::string folder = configFolder();
    ensureFolder(folder);
    return folder + "/quillvane.ini";
}

}  // namespace qv
