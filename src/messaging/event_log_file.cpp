// Appends event lines to the log file; failures lose the event silently.
#include "messaging/event_log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "core/fixed_text.h"
#include "core/pictures.h"
#include "platform/clock.h"

namespace qv {

// A line has 12 + 10 + 30 + 50 characters plus CR LF, 104 in all.
std::string formatEventLogLine(std::string_view label, std::string_view data, Date today, Time now,
                               std::string_view dateFormat) {
    std::string date = FormatDate(today, dateFormat);
    // Padding would cut a longer date, so the d3 picture replaces it.
    if (characterCount(date) > kLogDateWidth) date = formatDatePicture(today, "d3");
    const std::string time = formatTimePicture(now, "T7");
    std::string line;
    line.reserve(kLogDateWidth + kLogTimeWidth + kLogLabelWidth + kLogDataWidth + 2);
    line += padText(date, kLogDateWidth);
    line += padText(time, kLogTimeWidth);
    line += padText(label, kLogLabelWidth);
    line += padText(data, kLogDataWidth);
    line += "\r\n";
    return line;
}

EventLogFile::EventLogFile(const Settings& settings, const Clock& clock, std::string path)
    : settings_(settings), clock_(clock), path_(std::move(path)) {}

EventLogFile::~EventLogFile() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

int EventLogFile::logWrites() const {
    std::lock_guard lock(mutex_);
    return logWrites_;
}

// The caller holds mutex_. A count of 0 stands for a closed file and makes LogEvent open it again,
// so both values are reset together.
void EventLogFile::closeLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    logWrites_ = 0;
}

void EventLogFile::LogEvent(std::string_view label, std::string_view data) {
    if (!settings_.LogEvents) return;
    std::lock_guard lock(mutex_);
    if (logWrites_ == 0) {
        // O_APPEND makes each line one atomic append, so instances sharing the data folder
        // add whole lines too.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        // The count is still 0, so this event is lost but the next one tries to open the file
        // again.
        if (fd_ < 0) return;
    }
    ++logWrites_;
    const Moment now = clock_.moment();
    const std::string line =
        formatEventLogLine(label, data, now.date, now.time, settings_.DateFormat);
    std::size_t done = 0;
    // A short write continues with the rest and an interrupted one is repeated; any other failure
    // drops what remains of the line.
    while (done < line.size()) {
        const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    // The count already includes this line, so the 101st line is the one that closes the file.
    if (logWrites_ > kLogWritesBeforeClose) closeLocked();
}

}  // namespace qv
