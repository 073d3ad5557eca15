// The event log file: line format, date fallback, switching off, the close after 101 writes,
// and whole lines when many threads write at once.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/date_time.h"
#include "core/settings.h"
#include "messaging/event_log_file.h"
#include "platform/clock.h"
#include "temp_folder.h"

namespace qv {
namespace {

// The tests treat the log as fixed-width text and check it by byte offset: date at 0, time at 12,
// label at 22, data at 52 and the line end at 102. The formatter is tested directly first; the
// fixture's tests then write through EventLogFile and read the whole file back. Since the lines
// are equally long, the file's size alone tells how many were written. Reading in binary mode
// keeps the carriage returns that are part of that size.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Date, time, label, data and the CR LF pair: 104 bytes for a line.
constexpr std::size_t kLineLength = 12 + 10 + 30 + 50 + 2;

TEST(EventLogLine, FieldsAreCutAndPaddedToTheirWidths) {
    const Date day = dateFromYmd(1959, 10, 31);
    const Time time = timeFromHms(9, 5);
    // Label and data are each ten characters too long, so both must be cut to 30 and 50 without
    // pushing the later columns along.
    const std::string line =
        formatEventLogLine(std::string(40, 'L'), std::string(60, 'D'), day, time, "d3");
    ASSERT_EQ(line.size(), kLineLength);
    EXPECT_EQ(line.substr(0, 12), "OCT 31,1959 ");
    EXPECT_EQ(line.substr(22, 30), std::string(30, 'L'));
    EXPECT_EQ(line.substr(52, 50), std::string(50, 'D'));
    EXPECT_EQ(line.substr(102), "\r\n");

    // Short values are padded instead: "10/31/59" has eight characters and gets four blanks, and
    // the empty data becomes fifty blanks, so the length stays the same.
    const std::string shortLine = formatEventLogLine("Started", "", day, time, "d1");
    EXPECT_EQ(shortLine.substr(0, 12), "10/31/59    ");
    EXPECT_EQ(shortLine.substr(22, 30), "Started" + std::string(23, ' '));
    EXPECT_EQ(shortLine.size(), kLineLength);
}

TEST(EventLogLine, ADateLongerThanTwelveCharactersFallsBackToD3) {
    const Date day = dateFromYmd(2026, 9, 30);
    // The long form has 18 characters for a column of 12, while "SEP 30,2026" has 11 and leaves
    // one blank.
    const std::string line = formatEventLogLine("x", "y", day, timeFromHms(12, 0), "d4");
    EXPECT_EQ(line.substr(0, 12), "SEP 30,2026 ") << "\"September 30, 2026\" does not fit";
}

class EventLogFileTest : public ::testing::Test {
  protected:
    test::TempFolder dir;
    Settings settings;
    ManualClock clock{dateFromYmd(2026, 12, 14), timeFromHms(14, 0)};
    std::string path = dir.file("QV98Evnt.LOG");
};

TEST_F(EventLogFileTest, NothingIsWrittenWhileLoggingIsOff) {
    // The log is created while logging is off and used again after the switch, so the setting has
    // to be looked at for each event, not once at construction.
    EventLogFile log(settings, clock, path);
    log.LogEvent("Started", "Quillvane 98 1.7");
    EXPECT_FALSE(std::ifstream(path).good()) << "the file must not even be created";
    settings.LogEvents = true;
    log.LogEvent("Started", "Quillvane 98 1.7");
    EXPECT_EQ(readAll(path).size(), kLineLength);
}

TEST_F(EventLogFileTest, TheFileClosesAfterThe101stWriteAndReopensForThe102nd) {
    settings.LogEvents = true;
    EventLogFile log(settings, clock, path);
    for (int i = 1; i <= 100; ++i) log.LogEvent("Script", std::to_string(i));
    EXPECT_EQ(log.logWrites(), 100);
    log.LogEvent("Script", "101");
    // The counter returns to zero with the 101st write, when the file is closed. The next event
    // opens it again and counts as one, with no line lost between.
    EXPECT_EQ(log.logWrites(), 0);
    log.LogEvent("Script", "102");
    EXPECT_EQ(log.logWrites(), 1);
    const std::string all = readAll(path);
    EXPECT_EQ(all.size(), 102 * kLineLength);
    // The 102nd line begins at 101 * 104 = 10504, so its data begins at byte 10556.
    EXPECT_EQ(all.substr(101 * kLineLength + 52, 3), "102");
}

TEST_F(EventLogFileTest, AppendsToAnExistingFile) {
    settings.LogEvents = true;
    {
        // The inner scope destroys the first log before the second one uses the same path.
        EventLogFile log(settings, clock, path);
        log.LogEvent("Started", "a");
    }
    EventLogFile again(settings, clock, path);
    again.LogEvent("Exit Quillvane", "");
    const std::string all = readAll(path);
    ASSERT_EQ(all.size(), 2 * kLineLength);
    EXPECT_EQ(all.substr(kLineLength + 22, 14), "Exit Quillvane");
}

TEST_F(EventLogFileTest, LinesFromManyThreadsStayWhole) {
    settings.LogEvents = true;
    EventLogFile log(settings, clock, path);
    constexpr int kThreads = 8;
    constexpr int kLines = 150;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop changes it while threads run;
        // the log is shared by reference.
        threads.emplace_back([&log, t] {
            const std::string label = "Thread " + std::to_string(t);
            // Label and data belong together: thread 3 writes "Thread 3" with fifty letters "d". A
            // line mixed from two threads would break that pairing.
            for (int i = 0; i < kLines; ++i) log.LogEvent(label, std::string(50, char('a' + t)));
        });
    }
    for (auto& th : threads) th.join();
    const std::string all = readAll(path);
    // 8 * 150 = 1200 lines make 124800 bytes. That many writes also pass the close after 101
    // writes eleven times while other threads are waiting to write.
    ASSERT_EQ(all.size(), std::size_t(kThreads * kLines) * kLineLength);
    for (std::size_t at = 0; at < all.size(); at += kLineLength) {
        // The digit follows the seven characters of "Thread ". One character is read, so this
        // works for at most ten threads.
        const char t = all[at + 22 + 7];
        const std::string data = all.substr(at + 52, 50);
        ASSERT_EQ(data, std::string(50, char('a' + (t - '0')))) << "line at byte " << at;
        ASSERT_EQ(all.substr(at + 102, 2), "\r\n");
    }
}

}  // namespace
}  // namespace qv
