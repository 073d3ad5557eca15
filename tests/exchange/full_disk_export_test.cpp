// Every exported file on a disk that is full: the delimited export, a report's PDF (the
// preview's Save as PDF and the print path's PDF instead) and the command line's iCalendar
// export keep the previous good file and say why the write failed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "exchange/delimited_export.h"
#include "exchange/report_engine.h"
#include "exchange/ui/report_run.h"
#include "full_disk.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store_fixture.h"

namespace qv {
namespace {

const std::string kOldContent = "the previous good file\n";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, which differs from the old content, so a lost target fails the comparison as well.
std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The entry named .filler is left out, so what remains is the target and whatever an export has
// left beside it.
std::size_t filesIn(const std::string& folder) {
    std::size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename() != ".filler") ++n;
    return n;
}

// The store stays in the fixture's folder while the target is on the small disk, so filling that
// disk hits the export and not the data it reads.
class FullDiskExport : public test::StoreFixture {
  protected:
    void SetUp() override {
        // Skipping here returns from SetUp and keeps the test body from running, so the store is
        // not prepared on a machine that cannot provide such a disk.
        if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
        test::StoreFixture::SetUp();
        // Enough tasks that every export is larger than any room the full disk leaves.
        Table<ScheduleRecord> schedule(store);
        ASSERT_TRUE(OpenTable(schedule, prompter).ok());
        // All 1500 tasks are added in one transaction, and the commit below must come before an
        // export reads them.
        ASSERT_EQ(store.beginTransaction({&schedule.descriptor()}), StoreCode::Ok);
        // The day runs from 1 to 28 and the minute from 0 to 59, so no date or time is out of
        // range. Task 1500 gets 1 + 1500 % 28 = 17 and minute 0, which is 17 January at 9:00.
        for (int i = 1; i <= 1500; ++i) {
            ScheduleRecord r = task(i, dateFromYmd(2027, 1, 1 + i % 28), timeFromHms(9, i % 60),
                                    "Exported task number " + std::to_string(i));
            r.Category = "General";
            ASSERT_EQ(schedule.add(r), StoreCode::Ok);
        }
        ASSERT_EQ(store.commit(), StoreCode::Ok);
        target = disk.file("export.out");
        // The stream closes at the end of the statement, so the old content is on the disk before
        // a test fills it.
        std::ofstream(target, std::ios::binary) << kOldContent;
    }

    // The texts are compared inside EXPECT_TRUE and cut to 80 characters in the message, so a
    // failure does not print a whole export. A count of one means the target alone is there.
    void expectOldFileKept() {
        const std::string now = contentOf(target);
        EXPECT_TRUE(now == kOldContent) << "the old file became: " << now.substr(0, 80);
        EXPECT_EQ(filesIn(disk.path()), 1u) << "a temporary file was left behind";
    }

    // The system's own text for the expected error is what the message boxes, the PDF result and
    // the command line are checked against.
    std::string reason() const { return std::strerror(disk.expectedError()); }

    test::FullDisk disk;
    test::ScriptedPrompter prompter;
    std::string target;
};

TEST_F(FullDiskExport, DelimitedExportKeepsTheOldFileAndSaysWhy) {
    const DelimitedOperation& op = delimitedOperation(DelimitedTable::Schedule);
    DelimitedExport exporter(store, op, op.offered, true, prompter);
    disk.fill();
    // Beginning succeeds although the disk is already full. The failure shows up later, while
    // records are written or the file is finished.
    ASSERT_TRUE(exporter.begin(target));
    // Retry once (the disk is still full), then Cancel: the export is abandoned.
    prompter.expect(kButtonRetry, "Cannot ADD to " + target);
    prompter.expect(kButtonCancel, "Cannot ADD to " + target);
    // A step returns true while there is more to do. The call to finish follows the loop after a
    // cancelled export too, and the outcome is read after it.
    while (exporter.step()) {
    }
    exporter.finish();
    disk.empty();
    EXPECT_TRUE(exporter.failed());
    ASSERT_EQ(prompter.boxes().size(), 2u);
    EXPECT_NE(prompter.boxes()[0].text.find(reason()), std::string::npos)
        << prompter.boxes()[0].text;
    expectOldFileKept();
}

TEST_F(FullDiskExport, DelimitedExportReplacesTheOldFileOnceItHasRoom) {
    const DelimitedOperation& op = delimitedOperation(DelimitedTable::Schedule);
    DelimitedExport exporter(store, op, op.offered, true, prompter);
    ASSERT_TRUE(exporter.begin(target));
    while (exporter.step()) {
    }
    exporter.finish();
    EXPECT_FALSE(exporter.failed());
    // The number of the last task added shows that the file was written to its end.
    EXPECT_NE(contentOf(target).find("Exported task number 1500"), std::string::npos);
    EXPECT_EQ(filesIn(disk.path()), 1u);
}

// The rows are many enough for the PDF to outgrow the room left on the filled disk.
std::vector<ReportRow> reportRows() {
    std::vector<ReportRow> rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back({QStringLiteral("Row %1 of a long report").arg(i), QStringLiteral("x")});
    return rows;
}

TEST_F(FullDiskExport, AReportPdfKeepsTheOldFileAndSaysWhy) {
    const ReportDefinition report{QStringLiteral("Schedule"), {}, {{"What", 30}, {"Detail", 10}}};
    disk.fill();
    const PdfWriteResult written =
        writeReportPdf(report, reportRows(), QString::fromStdString(target));
    disk.empty();
    EXPECT_FALSE(written);
    // The reason is the bare system text, so it is compared whole, while the message boxes are
    // searched for it.
    EXPECT_EQ(written.reason, reason());
    expectOldFileKept();
}

TEST_F(FullDiskExport, SaveAsPdfTellsTheUserWhy) {
    const ReportDefinition report{QStringLiteral("Schedule"), {}, {{"What", 30}, {"Detail", 10}}};
    prompter.expect(kButtonOk, "Save as PDF");
    disk.fill();
    // The callback takes the place of the question for a file name and answers with the target, so
    // no dialog opens.
    const bool saved = saveReportPdf(report, reportRows(), prompter, nullptr,
                                     [this](QWidget*) { return QString::fromStdString(target); });
    disk.empty();
    EXPECT_FALSE(saved);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_NE(prompter.boxes()[0].text.find(reason()), std::string::npos)
        << prompter.boxes()[0].text;
    expectOldFileKept();
}

TEST_F(FullDiskExport, CommandLineICalendarExportKeepsTheOldFileAndSaysWhy) {
    // The command line program opens the same data folder in its own process, so this process lets
    // go of the store first.
    store.close();
    QProcess cli;
    disk.fill();
    cli.start(QV_CLI_PATH, {"--data", QString::fromStdString(folder.path()), "export", "--ics",
                            QString::fromStdString(target)});
    // The wait is limited to 60 seconds, and the exit code and error output are read once the
    // process has ended.
    ASSERT_TRUE(cli.waitForFinished(60000));
    disk.empty();
    EXPECT_EQ(cli.exitCode(), 1);
    const std::string err = cli.readAllStandardError().toStdString();
    // The message must name both the file and the system's reason, joined exactly in this form.
    EXPECT_NE(err.find("cannot write " + target + ": " + reason()), std::string::npos) << err;
    expectOldFileKept();
}

}  // namespace
}  // namespace qv
