// The real program with its own frame timer runs a due task of type "Both" added by
// quillvane-cli: a message window opens, the program of the task starts, the log gets
// "Message" and "Run Program", and the task moves to its next occurrence with a history record.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "desktop_windows.h"
#include "file_text.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"

namespace {

using qv::test::readFile;

// Appends the lowest `bytes` bytes of the value, lowest first, whatever the byte order of the
// machine. With 2 bytes, 16000 (0x3E80) becomes 80 3E; higher bytes are dropped.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A short 8 kHz mono 16-bit PCM tone.
void writeWave(const std::string& path) {
    constexpr std::uint32_t kRate = 8000;
    constexpr std::uint32_t kSamples = kRate / 10;
    std::string samples;
    // The sign flips every 8 samples, so a full wave takes 16 samples, which is 500 Hz at this
    // rate. The cast keeps the two's complement bits: -3000 becomes 0xF448 and is written as 48
    // F4.
    for (std::uint32_t i = 0; i < kSamples; ++i)
        putLittleEndian(samples, static_cast<std::uint16_t>((i / 8) % 2 ? 3000 : -3000), 2);
    std::string wave = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data chunk's header make 36. With 800 samples of 2 bytes the field holds 1636.
    putLittleEndian(wave, 36 + static_cast<std::uint32_t>(samples.size()), 4);
    wave += "WAVEfmt ";
    putLittleEndian(wave, 16, 4);
    putLittleEndian(wave, 1, 2);  // PCM
    putLittleEndian(wave, 1, 2);  // channels
    putLittleEndian(wave, kRate, 4);
    // Bytes per second, then bytes per sample frame, then bits per sample. These three must agree
    // with the rate and the 16-bit mono samples above: 16000, 2 and 16.
    putLittleEndian(wave, kRate * 2, 4);
    putLittleEndian(wave, 2, 2);
    putLittleEndian(wave, 16, 2);
    wave += "data";
    putLittleEndian(wave, static_cast<std::uint32_t>(samples.size()), 4);
    wave += samples;
    std::ofstream(path, std::ios::binary) << wave;
}

using qv::test::findWindow;
using qv::test::waitForWindow;

// The data fields (cut to 50 characters, trailing blanks dropped) of the event-log lines
// whose label is `label`.
std::vector<std::string> loggedData(const std::string& log, const std::string& label) {
    // A log line starts with 22 characters of date and time and a label padded to 30; the data
    // begins at column 52. Shorter lines are skipped, which also keeps the substr calls below in
    // range.
    constexpr std::size_t kDateAndTime = 22, kLabelWidth = 30;
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() < kDateAndTime + kLabelWidth) continue;
        std::string lineLabel = line.substr(kDateAndTime, kLabelWidth);
        // For a label of blanks only, find_last_not_of returns npos, and npos + 1 wraps to 0, so
        // the whole text is erased.
        lineLabel.erase(lineLabel.find_last_not_of(' ') + 1);
        if (lineLabel != label) continue;
        std::string data = line.substr(kDateAndTime + kLabelWidth);
        // getline removes only the line feed, so the carriage return of a CR LF line end has to be
        // dropped here with the padding.
        data.erase(data.find_last_not_of(" \r") + 1);
        found.push_back(data);
    }
    return found;
}

// What the log keeps of a data text.
std::string asLogged(std::string data) {
    // The cut comes before the trimming, so a blank that ends up last is dropped too: if character
    // 50 is a blank after a word, 49 remain. That matches loggedData(), which trims a field that
    // was already cut.
    data.resize(std::min<std::size_t>(data.size(), 50));
    data.erase(data.find_last_not_of(' ') + 1);
    return data;
}

class DueTaskProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(data());
        program.setSetting("LogEvents", "1");
        // quillvane-cli adds to an existing store only.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
    }
    std::string data() const { return dir.path() + "/data"; }
    QString cli(const QStringList& args, int* exitCode) {
        QProcess p;
        p.start(QString::fromStdString(QUILLVANE_CLI_BINARY),
                QStringList{"--data", QString::fromStdString(data())} + args);
        p.waitForFinished(10000);
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput()) +
               QString::fromUtf8(p.readAllStandardError());
    }
    void start() { ASSERT_TRUE(program.start(data())); }

    qv::test::TempFolder dir;
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(DueTaskProgram, ABothTaskShowsItsMessageStartsItsProgramAndMovesOn) {
    const std::string wave = dir.path() + "/alarm.wav";
    const std::string marker = dir.path() + "/work folder/marker";
    std::filesystem::create_directories(dir.path() + "/work folder");
    writeWave(wave);
    // Due a moment after the program is up, so the frame timer, not the start-up, runs it.
    const QDateTime due = QDateTime::currentDateTime().addSecs(3);
    const QString day = due.date().toString(Qt::ISODate);
    const QString time = due.time().toString("HH:mm:ss");
    int code = 0;
    const QString added = cli(
        {"add", "SCH:Description=Release check", "SCH:TaskType=Both",
         "SCH:ScheduleType=Day of Week", "SCH:Sunday=1", "SCH:Monday=1", "SCH:Tuesday=1",
         "SCH:Wednesday=1", "SCH:Thursday=1", "SCH:Friday=1", "SCH:Saturday=1", "SCH:Date=" + day,
         "SCH:Time=" + time, "SCH:Alarm=1", "SCH:AlarmFile=" + QString::fromStdString(wave),
         "SCH:Message=Check the release notes before noon",
         "SCH:Command=/usr/bin/touch \"" + QString::fromStdString(marker) + "\"",
         "SCH:Path=" + QString::fromStdString(dir.path())},
        &code);
    ASSERT_EQ(code, 0) << added.toStdString();

    start();
    QString window;
    qv::test::waitFor(
        [&] {
            if (window.isEmpty()) window = findWindow("^Message$");
            return !window.isEmpty() && std::filesystem::exists(marker);
        },
        std::chrono::seconds(12), std::chrono::milliseconds(200));
    EXPECT_FALSE(window.isEmpty()) << "no message window";
    EXPECT_TRUE(std::filesystem::exists(marker)) << "the task's program did not run";

    ASSERT_TRUE(program.stop());
    EXPECT_EQ(program.exitCode(), 0);

    const std::string log = readFile(data() + "/QV98Evnt.LOG");
    const auto messages = loggedData(log, "Message");
    ASSERT_EQ(messages.size(), 1u) << log;
    EXPECT_EQ(messages[0], asLogged("Release check " + wave));
    const auto programs = loggedData(log, "Run Program");
    ASSERT_EQ(programs.size(), 1u) << log;
    EXPECT_EQ(programs[0], asLogged("/usr/bin/touch \"" + marker + "\""));

    const QString listed = cli({"tasks", "--all"}, &code);
    ASSERT_EQ(code, 0) << listed.toStdString();
    const QStringList lines = listed.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << listed.toStdString();
    const QString next = due.date().addDays(1).toString(Qt::ISODate) + " " + time;
    const QStringList moved = lines[0].split('\t');
    ASSERT_EQ(moved.size(), 6) << listed.toStdString();
    EXPECT_EQ(moved[1], next);
    EXPECT_EQ(moved[2], "Both");
    EXPECT_EQ(moved[5], "Release check");
    const QStringList history = lines[1].split('\t');
    ASSERT_EQ(history.size(), 7) << listed.toStdString();
    EXPECT_NE(history[0], moved[0]);
    EXPECT_EQ(history[1], day + " " + time);
    EXPECT_EQ(history[5], "Release check");
    EXPECT_EQ(history[6], "disabled");

    // The history record is the completed run; the task itself stays enabled.
    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
    ASSERT_EQ(tasks.set(qv::ScheduleKey::KeyID), qv::StoreCode::Ok);
    int records = 0;
    while (tasks.next() == qv::StoreCode::Ok) {
        const qv::ScheduleRecord& record = tasks.record();
        ++records;
        const bool isHistory = QString::number(record.ID) == history[0];
        EXPECT_EQ(record.Disabled, isHistory ? 1 : 0) << record.ID;
        EXPECT_EQ(record.Completed, isHistory ? 1 : 0) << record.ID;
    }
    EXPECT_EQ(records, 2);
}

// The program has been idle long enough to keep its reads of the store when another process
// adds a task: the task still runs when it falls due, not at the next read it would make anyway.
TEST_F(DueTaskProgram, ATaskAddedWhileTheProgramIdlesRunsWhenDue) {
    const std::string marker = dir.path() + "/added while idle";
    start();
    ASSERT_FALSE(waitForWindow("^Quillvane").isEmpty()) << "the frame did not come up";
    // The idle time is what is tested: several ticks with nothing written, after which the
    // program keeps its reads of the store.
    QThread::msleep(6000);

    const QDateTime due = QDateTime::currentDateTime().addSecs(4);
    int code = 0;
    const QString added =
        cli({"add", "SCH:Description=Added while idle", "SCH:TaskType=Run Program",
             "SCH:ScheduleType=Once", "SCH:Date=" + due.date().toString(Qt::ISODate),
             "SCH:Time=" + due.time().toString("HH:mm:ss"),
             "SCH:Command=/usr/bin/touch \"" + QString::fromStdString(marker) + "\"",
             "SCH:Path=" + QString::fromStdString(dir.path())},
            &code);
    ASSERT_EQ(code, 0) << added.toStdString();
    // A tick or two late at most; a read made only every 30 s would most often miss this.
    const auto untilLimit =
        std::chrono::milliseconds(QDateTime::currentDateTime().msecsTo(due.addSecs(5)));
    EXPECT_TRUE(qv::test::waitFor([&] { return std::filesystem::exists(marker); }, untilLimit,
                                  std::chrono::milliseconds(50)))
        << "not run within 5 s of its time";
    const std::string log = readFile(data() + "/QV98Evnt.LOG");
    EXPECT_EQ(loggedData(log, "Run Program").size(), 1u) << log;
    ASSERT_TRUE(program.stop());
}

}  // namespace
