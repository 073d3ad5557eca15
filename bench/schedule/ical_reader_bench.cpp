// Figures of the .ics reader at its limits: the largest property it takes, a file of the most
// such properties it takes, and long lines it refuses (libical's line splitting grows faster
// than the line, so the limit keeps every file to a bounded time).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "exchange/ical/ical_file_reader.h"

namespace {

std::string calendarWith(std::size_t properties, std::size_t bytes) {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    for (std::size_t i = 0; i < properties; ++i)
        text += "BEGIN:VEVENT\r\nUID:" + std::to_string(i) +
                "\r\nDESCRIPTION:" + std::string(bytes - 12, 'x') + "\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

void measure(const char* what, const std::string& text) {
    const std::string path =
        (std::filesystem::temp_directory_path() / "quillvane_ical_reader_bench.ics").string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    const auto start = std::chrono::steady_clock::now();
    const qv::ical::ReadCalendar read = qv::ical::readCalendarFile(path);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-44s %9zu bytes %9.1f ms  %s\n", what, text.size(), ms,
                read.root ? "read" : "refused");
    if (read.root) icalcomponent_free(read.root);
    std::filesystem::remove(path);
}

}  // namespace

int main() {
    const std::size_t most = qv::ical::kMostPropertyBytes;
    measure("one property at the limit", calendarWith(1, most));
    const std::size_t fit = qv::ical::kMostCalendarBytes / (most + 64);
    measure("a file of properties at the limit", calendarWith(fit, most));
    measure("one property of 1 MB (refused)", calendarWith(1, 1024 * 1024));
    measure("one property of 10 MB (refused)", calendarWith(1, 10 * 1024 * 1024));
    return 0;
}
