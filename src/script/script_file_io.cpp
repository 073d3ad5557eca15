// Script files on disk: reading them whole, appending exported lines, and the boxes for
// files that cannot be opened or read.
#include "script/script_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/bounded_file.h"
#include "core/fixed_text.h"
#include "script/script_file_format.h"

namespace qv {

namespace {

// One ::write may take fewer bytes than asked, so the loop moves on by what was taken: with 100
// bytes and a first write of 60, the second starts at offset 60 with 40 left. After a failure the
// bytes already taken stay in the file. Size 0 returns 0 without a system call.
int writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

std::string fileErrorText(int error) {
    return std::string(std::strerror(error)) + " (" + std::to_string(error) + ")";
}

void reportFileOpenError(Prompter& prompter, const std::string& path, int error) {
    prompter.message("File Access Error", "File (" + path + ") could not be opened.  Error: " +
                                              fileErrorText(error) + ".");
}

void reportFileRefused(Prompter& prompter, const std::string& path, const std::string& reason) {
    prompter.message("File Access Error",
                     "File (" + path + ") could not be opened.  Error: " + reason + ".");
}

void reportUnrecognizedAction(Prompter& prompter, const std::string& type) {
    prompter.message("Import Error",
                     "Unrecognized script action: " + std::string(withoutTrailingBlanks(type)),
                     BoxIcon::Exclamation);
}

void reportUnbalancedLines(Prompter& prompter, const std::vector<std::size_t>& lineNumbers) {
    std::string text = lineNumbers.size() == 1 ? "Line " : "Lines ";
    for (std::size_t i = 0; i < lineNumbers.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(lineNumbers[i]);
    }
    text += lineNumbers.size() == 1 ? " was skipped: its quotes do not balance."
                                    : " were skipped: their quotes do not balance.";
    prompter.message("Import Error", text, BoxIcon::Exclamation);
}

ScriptFileLines readScriptFile(const std::string& path, Prompter& prompter) {
    ScriptFileLines result;
    BoundedFile file;
    if (!file.open(path, kScriptFileBound)) {
        if (file.refusal().empty())
            reportFileOpenError(prompter, path, file.error());
        else
            reportFileRefused(prompter, path, file.refusal());
        return result;
    }
    result.opened = true;
    std::string content;
    const bool read = file.readAll(content);
    file.close();
    if (!file.refusal().empty()) {
        reportFileRefused(prompter, path, file.refusal());
        result.opened = false;
        return result;
    }
    const int error = read ? 0 : file.error();
    if (error != 0) {
        // Only complete lines count; a line cut by the failure is dropped.
        const std::size_t lastEnd = content.find_last_of("\r\n");
        content.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        result.readError = true;
        prompter.message("Record Retrieval Error",
                         "Error: (" + fileErrorText(error) +
                             ") attempting to access a record from the Export file.  Returning "
                             "to previous window.");
    }
    result.lines = parseScriptLines(content, &result.unbalancedLines);
    if (!result.unbalancedLines.empty()) reportUnbalancedLines(prompter, result.unbalancedLines);
    return result;
}

// An error from this close is lost; a caller that needs it calls close() itself, as ExportScript
// does.
ScriptFileAppender::~ScriptFileAppender() {
    close();
}

int ScriptFileAppender::open(const std::string& path) {
    close();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) return errno;
    struct stat info {};
    if (::fstat(fd_, &info) == 0 && info.st_size > 0) {
        char last = '\n';
        if (::pread(fd_, &last, 1, info.st_size - 1) == 1 && last != '\n' && last != '\r') {
            return write("\r\n");
        }
    }
    return 0;
}

int ScriptFileAppender::write(const std::string& text) {
    if (fd_ < 0) return EBADF;
    return writeAll(fd_, text.data(), text.size());
}

int ScriptFileAppender::close() {
    if (fd_ < 0) return 0;
    const int result = ::close(fd_) == 0 ? 0 : errno;
    // Cleared even when ::close failed, so that a later close() or the destructor cannot close a
    // descriptor number that has since been reused.
    fd_ = -1;
    return result;
}

std::vector<ScriptingRecord> loadScriptFileItems(const std::string& path, std::int32_t taskId,
                                                 Prompter& prompter) {
    std::vector<ScriptingRecord> items;
    const ScriptFileLines file = readScriptFile(path, prompter);
    items.reserve(file.lines.size());
    std::int32_t sequence = 0;
    for (const ScriptLineRecord& line : file.lines) {
        ScriptingRecord item;
        if (!scriptItemFromLine(line, item)) reportUnrecognizedAction(prompter, line.Type);
        item.ID = taskId;
        // Unmapped lines use up a number too: three lines with a bad second one give 0, 1, 2,
        // where ImportScript would number the two good ones 0, 1.
        item.Sequence = sequence++;
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace qv
