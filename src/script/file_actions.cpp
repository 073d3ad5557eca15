// "File Actions" of scripts on the real file system, with their system values.
#include "script/file_actions.h"

#include <fcntl.h>
#include <glob.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "core/date_time.h"
#include "core/fixed_text.h"
#include "core/pictures.h"

namespace qv {

namespace {

namespace fs = std::filesystem;

// The outcome of one action: its result and the errno of the last file operation.
struct Outcome {
    std::int64_t result = 0;
    int error = 0;
};

Outcome copyFile(const std::string& from, const std::string& to) {
    std::error_code ec;
    const bool done = fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    return {done && !ec ? 1 : 0, ec.value()};
}

// A move never replaces an existing target; across file systems the file is copied and the
// original removed only once the copy is complete.
Outcome moveFile(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return {1, 0};
    }
    int error = errno;
    if (error == EINVAL) {
        // File systems without the no-replace flag: test first, then rename.
        struct stat existing {};
        if (::lstat(to.c_str(), &existing) == 0) return {0, EEXIST};
        if (::rename(from.c_str(), to.c_str()) == 0) return {1, 0};
        error = errno;
    }
    if (error != EXDEV) return {0, error};
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return {0, ec ? ec.value() : EXDEV};
    if (!fs::copy_file(from, to, fs::copy_options::none, ec) || ec) return {0, ec.value()};
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return {0, unlinkError};
    }
    return {1, 0};
}

Outcome deleteFile(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return {1, 0};
    return {0, errno};
}

Outcome makeDirectory(const std::string& path) {
    const int error = ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return {exists ? 1 : 0, error};
}

Outcome removeDirectory(const std::string& path) {
    if (path.empty()) return {0, 0};
    const int error = ::rmdir(path.c_str()) == 0 ? 0 : errno;
    struct stat info {};
    const bool stillThere = ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    return {stillThere ? 0 : 1, error};
}

// The first non-folder matching a shell pattern (hidden files included), in name order.
bool firstMatchingFile(const std::string& pattern, struct stat& info, int& error) {
    error = ENOENT;
    if (pattern.empty()) return false;
    glob_t matches{};
    const int status = ::glob(pattern.c_str(), GLOB_PERIOD, nullptr, &matches);
    bool found = false;
    if (status == 0) {
        for (std::size_t i = 0; i < matches.gl_pathc && !found; ++i) {
            if (::stat(matches.gl_pathv[i], &info) == 0 && !S_ISDIR(info.st_mode)) found = true;
        }
    } else if (status == GLOB_ABORTED) {
        error = EACCES;
    } else if (status == GLOB_NOSPACE) {
        error = ENOMEM;
    }
    ::globfree(&matches);
    if (found) error = 0;
    return found;
}

void localDateTimeOf(const struct stat& info, Date& date, Time& time) {
    struct tm local {};
    const time_t seconds = info.st_mtim.tv_sec;
    ::localtime_r(&seconds, &local);
    date = dateFromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    time = timeFromHms(local.tm_hour, local.tm_min, local.tm_sec,
                       static_cast<int>(info.st_mtim.tv_nsec / 10000000));
}

std::string eightDigits(Date date) {
    if (date == 0) return "0";
    const YearMonthDay ymd = ymdFromDate(date);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", ymd.year, ymd.month, ymd.day);
    return buffer;
}

// The target of a copy or move: a second name whose last part has no dot is a folder that
// receives the file under its own name. Only the last part counts, so that folders below a
// hidden one ("~/.backup/daily") are still folders.
std::string targetOf(const std::string& from, std::string to) {
    const std::size_t lastSlash = to.rfind('/');
    const std::size_t lastPart = lastSlash == std::string::npos ? 0 : lastSlash + 1;
    if (to.find('.', lastPart) != std::string::npos) return to;
    if (to.back() != '/') to += '/';
    const std::size_t slash = from.rfind('/');
    return to + (slash == std::string::npos ? from : from.substr(slash + 1));
}

// Runs "Get File Date", "Get File Time" or "Get File Size"; false for other actions.
bool fileInformation(ValueList& values, std::string_view action, const std::string& pattern,
                     Outcome& outcome) {
    const char* name = action == "Get File Date"   ? "FileDate"
                       : action == "Get File Time" ? "FileTime"
                       : action == "Get File Size" ? "FileSize"
                                                   : nullptr;
    if (name == nullptr) return false;
    struct stat info {};
    std::string text = "0";
    if (firstMatchingFile(pattern, info, outcome.error)) {
        Date date = 0;
        Time time = 0;
        localDateTimeOf(info, date, time);
        if (action == "Get File Date") {
            outcome.result = date;
            text = eightDigits(date);
        } else if (action == "Get File Time") {
            outcome.result = time;
            text = formatTimePicture(time, "t5");
        } else {
            outcome.result = static_cast<std::int64_t>(info.st_size);
            text = std::to_string(outcome.result);
        }
    }
    values.SetValue(name, text);
    return true;
}

}  // namespace

std::string fileActionPath(std::string_view text) {
    std::string path(withoutTrailingBlanks(text));
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::int64_t DoFileAction(ValueList& values, std::string_view action, std::string_view parameter1,
                          std::string_view parameter2) {
    const std::string p1 = fileActionPath(values.TranslateValues(parameter1));
    const std::string p2 = fileActionPath(values.TranslateValues(parameter2));
    const std::string_view act = withoutTrailingBlanks(action);
    Outcome outcome;
    const auto record = [&](const char* name) {
        values.SetValue(name, std::to_string(outcome.result));
    };
    if (act == "Copy" || act == "Move") {
        if (!p1.empty() && !p2.empty()) {
            const std::string target = targetOf(p1, p2);
            outcome = act == "Copy" ? copyFile(p1, target) : moveFile(p1, target);
        }
        record(act == "Copy" ? "FileCopy" : "FileMove");
    } else if (act == "Delete") {
        if (!p1.empty()) outcome = deleteFile(p1);
        record("FileDelete");
    } else if (act == "Make Directory") {
        if (!p1.empty()) outcome = makeDirectory(p1);
        record("DirCreate");
    } else if (act == "Remove Directory") {
        outcome = removeDirectory(p1);
        record("DirRemove");
    } else if (act == "If File Exists" || act == "File Exists") {
        struct stat info {};
        const bool exists = !p1.empty() && ::stat(p1.c_str(), &info) == 0;
        outcome = {exists ? 1 : 0, exists ? 0 : (p1.empty() ? ENOENT : errno)};
        record("FileExists");
    } else if (!fileInformation(values, act, p1, outcome)) {
        outcome = {};
    }
    values.SetValue("Errorcode", std::to_string(outcome.error));
    return outcome.result;
}

}  // namespace qv
