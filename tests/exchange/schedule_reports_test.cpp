// The schedule and category reports over a real store file, rendered to PDF and read back
// with pdftotext: titles, heads, values in the user's date picture, orders, the brief
// schedule's filters, the criteria window's refusals and the preview's Print without a
// printer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "core/pictures.h"
#include "exchange/schedule_reports.h"
#include "exchange/ui/report_preview.h"
#include "exchange/ui/report_preview_window.h"
#include "exchange/ui/report_run.h"
#include "exchange/ui/schedule_report_windows.h"
#include "modal_driver.h"
#include "pdf_text.h"
#include "platform/clock.h"
#include "scripted_prompter.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store/ui/form/record_fields.h"
#include "store_fixture.h"

namespace qv {
namespace {

using test::pdfText;

// Where each text first stands in `text` (-1 when missing).
std::vector<qsizetype> positions(const QString& text, const QStringList& parts) {
    // The result keeps the order of `parts`, so callers test that it is sorted and that its first
    // entry is not negative. Both are needed: {12, -1, 40} fails the sorting, but {-1, 12, 40} is
    // sorted and only the first entry shows the gap. Callers must pass at least one text, as they
    // read entry 0.
    std::vector<qsizetype> at;
    for (const QString& part : parts) at.push_back(text.indexOf(part));
    return at;
}

// Stops a pass after a given number of records, as the Cancel button does.
class CancelAfter final : public ProgressReport {
  public:
    explicit CancelAfter(int records) : records_(records) {}
    void begin(std::string_view text, std::int64_t total) override {
        began = std::string(text);
        this->total = total;
    }
    void advance(std::int64_t) override {}
    // Counts the questions, not the calls of advance(). With records_ at 2 the first question
    // gives 1 >= 2, false, and the second 2 >= 2, true; from then on the answer stays true.
    bool cancelRequested() override { return ++asked_ >= records_; }
    void finish(bool cancelled) override { finishedCancelled = cancelled; }
    std::string began;
    // Starts at -1 so that a pass which never called begin() differs from one that announced 0
    // records.
    std::int64_t total = -1;
    bool finishedCancelled = false;

  private:
    int records_;
    int asked_ = 0;
};

// The tasks are placed by day offsets from here: +10 is 24 December 2026, +40 is 23 January 2027
// and +50 is 2 February 2027. The date order therefore has to hold across a change of year.
const Date kDay = dateFromYmd(2026, 12, 14);
// Stands at the very end of the long message, so finding it on the page shows that the message was
// printed to its end.
const std::string kLongEnd = "closing-words-of-the-message";

class ScheduleReports : public test::StoreFixture {
  protected:
    void SetUp() override {
        // The base class goes first, because the tables below are opened on its store.
        test::StoreFixture::SetUp();
        // Tests pass the same "d6" to the row functions and build the expected texts with date(),
        // which reads this setting. The two have to be changed together.
        settings.DateFormat = "d6";  // 31/10/1959
        Table<ScheduleRecord> tasks(store);
        ASSERT_TRUE(OpenTable(tasks, prompter).ok());
        // Date order: Backup, Water, Invoice, Dentist; category order: Home (Water),
        // Office (Backup, Invoice), Personal (Dentist).
        add(tasks, 1, "Office", "Nightly backup", kDay, timeFromHms(1, 0), "Run Program");
        add(tasks, 2, "Home", "Water the plants", kDay + 1, timeFromHms(8, 30), "Display Message");
        // The longest description a task holds, wrapped in the schedule report's column.
        add(tasks, 3, "Office", "Send invoice to the north office finally", kDay + 10,
            timeFromHms(9, 0), "Both");
        add(tasks, 4, "Personal", "Dentist", kDay + 40, timeFromHms(14, 15), "Display Message");
        add(tasks, 5, "office", "Lower case office", kDay + 50, timeFromHms(10, 0), "None");
        // A reference to the table's own record: get() fills it with task 1, the lines below
        // change it in place, and put() writes it back without being handed a record.
        ScheduleRecord& backup = tasks.record();
        ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{1}}), StoreCode::Ok);
        backup.Command = "/usr/bin/backup-tool --all";
        backup.ScheduleType = "Custom";
        // These two flags are there to stay unprinted. The schedule report test looks for "Sunday"
        // and expects not to find it.
        backup.Sunday = backup.Wednesday = 1;  // not read by a custom repetition
        backup.Every = 2;
        backup.EveryType = "day(s)";
        backup.LastRunDate = kDay - 2;
        backup.LastRunTime = timeFromHms(1, 0);
        backup.Alarm = 1;
        backup.Disabled = 1;
        // Makes this the task whose "Done" column reads "Yes" in the brief schedule.
        backup.Completed = 1;
        std::string message;
        // Sixty words, word0 to word59, come to 410 characters with their spaces, and the 28 of
        // the closing words follow. That is far more than one line of the page holds.
        for (int i = 0; i < 60; ++i) message += "word" + std::to_string(i) + " ";
        backup.Message = message + kLongEnd;
        ASSERT_EQ(tasks.put(), StoreCode::Ok);

        Table<CategoriesRecord> categories(store);
        ASSERT_TRUE(OpenTable(categories, prompter).ok());
        // The tasks registered their categories as they were added.
        for (const char* name : {"Personal", "Home", "Office"})
            ASSERT_EQ(categories.get(CategoriesKey::KeyCategory, {name}), StoreCode::Ok) << name;
    }

    // The assertion inside needs a function returning void and leaves only this function when it
    // fails; SetUp goes on to the next task, with the failure recorded.
    static void add(Table<ScheduleRecord>& tasks, std::int32_t id, const char* category,
                    const char* description, Date date, Time time, const char* type) {
        ScheduleRecord r = task(id, date, time, description);
        r.Category = category;
        r.TaskType = type;
        // "Once" is the plain starting point for every task; SetUp later turns task 1 into a
        // custom repetition.
        r.ScheduleType = "Once";
        ASSERT_EQ(tasks.add(r), StoreCode::Ok);
    }

    // Writes the rows to a PDF in the test's folder and returns its text. It returns a value, so
    // the ASSERT macros cannot be used here, and a failed step is recorded while the test goes on.
    // Loops reuse one name, so each pass writes over the file before it.
    QString render(const ReportDefinition& definition, const ReportRows& rows, const char* name) {
        EXPECT_TRUE(rows.ok);
        const QString path = QString::fromStdString(folder.path()) + "/" + name;
        EXPECT_TRUE(writeReportPdf(definition, rows.rows, path));
        return pdfText(path);
    }

    QString date(Date d) const {
        return QString::fromStdString(FormatDate(d, settings.DateFormat));
    }

    // The three empty members are the replaceable hooks: printing, the category picker and the
    // date picker. A test takes a copy and sets only the hooks its path goes through.
    ScheduleReportParts parts() { return {store, prompter, settings, clock, {}, {}, {}}; }

    test::ScriptedPrompter prompter;
    Settings settings;
    // Stands still at noon on kDay, so what the criteria window takes as today is the day the
    // tasks are placed around.
    ManualClock clock{kDay, timeFromHms(12, 0)};
    NoProgress progress;
};

TEST_F(ScheduleReports, TheScheduleReportPrintsEveryFieldInDateOrCategoryOrder) {
    const QString byDate = render(
        scheduleReportDefinition(),
        scheduleReportRows(store, prompter, ScheduleKey::KeyDate, "d6", progress), "date.pdf");
    // Pins the picture to a literal text. The other checks use date(), which calls the formatter
    // itself and could not show a wrong picture. With the day at 14, day and month cannot be
    // mistaken for each other.
    EXPECT_EQ(date(kDay), "14/12/2026");
    // Heads, values and detail lines are checked as they should read on the page. The last run,
    // two days before kDay, is expected as "Last Run: 12/12/2026 1:00AM", and the two flags are
    // joined by a comma.
    for (const QString& expected : {QString("Schedule"),
                                    QString("Date"),
                                    QString("Time"),
                                    QString("Task Type"),
                                    QString("Category"),
                                    QString("Description"),
                                    QString("Schedule Type"),
                                    date(kDay),
                                    QString("1:00AM"),
                                    QString("Run Program"),
                                    QString("Office"),
                                    QString("Nightly backup"),
                                    QString("Custom"),
                                    QString("Command: /usr/bin/backup-tool --all"),
                                    QString("Message: word0 word1"),
                                    QString::fromStdString(kLongEnd),
                                    QString("Last Run: ") + date(kDay - 2) + " 1:00AM",
                                    QString("Every 2 day(s)"),
                                    QString("Alarm, Disabled"),
                                    QString("Page 1 of 1")})
        EXPECT_TRUE(byDate.contains(expected)) << expected.toStdString() << "\n"
                                               << byDate.toStdString();
    EXPECT_FALSE(byDate.contains("Sunday")) << byDate.toStdString();
    // Only the start of the invoice's description is searched for, since the full text wraps in
    // its column and a line break would split it.
    const QStringList tasks{"Nightly backup", "Water the plants", "Send invoice", "Dentist"};
    const auto inDate = positions(byDate, tasks);
    EXPECT_TRUE(std::is_sorted(inDate.begin(), inDate.end()) && inDate[0] >= 0)
        << byDate.toStdString();

    const QString byCategory =
        render(scheduleReportDefinition(),
               scheduleReportRows(store, prompter, ScheduleKey::KeyCategory, "d6", progress),
               "category.pdf");
    // Home comes before Office and Office before Personal; within Office the backup of 14 December
    // precedes the invoice of 24 December. Water standing ahead of the backup is what tells this
    // order from the date order.
    const auto inCategory =
        positions(byCategory, {"Water the plants", "Nightly backup", "Send invoice", "Dentist"});
    EXPECT_TRUE(std::is_sorted(inCategory.begin(), inCategory.end()) && inCategory[0] >= 0)
        << byCategory.toStdString();
}

TEST_F(ScheduleReports, TheRepetitionPrintedIsWhatTheScheduleTypeMeans) {
    struct Case {
        const char* type;
        // Changes what a "Day of Month" task prints: with it set, "Month End" takes the place of
        // "1st, Last, Monday, Thursday", though those fields are still set.
        bool monthEnd;
        const char* when;   // the detail line with the interval
        const char* flags;  // the detail line with the repetition fields and the flags
    };
    // Every repetition field is set; each type prints only the ones it reads.
    const Case cases[] = {
        {"Once", false, "", "Alarm"},
        {"Monthly", false, "", "Alarm"},
        {"Yearly", false, "", "Alarm"},
        {"Day of Week", false, "", "Monday, Thursday, Alarm"},
        {"Day of Month", false, "", "1st, Last, Monday, Thursday, Alarm"},
        {"Day of Month", true, "", "Month End, Alarm"},
        {"Custom", false, "Every 1 hour(s)", "Alarm"},
    };
    std::vector<ReportRow> rows;
    for (const Case& c : cases) {
        // Two cases share the type "Day of Month", so the trace adds the month end to tell them
        // apart in a failure.
        SCOPED_TRACE(std::string(c.type) + (c.monthEnd ? " (Month End)" : ""));
        // This record never enters the store. scheduleReportRow works from the record and the date
        // picture alone.
        ScheduleRecord r = task(9, kDay, timeFromHms(7, 0), "Repeat");
        r.ScheduleType = c.type;
        r.Every = 1;
        r.EveryType = "hour(s)";
        r.Monday = r.Thursday = 1;
        r.Every1st = r.EveryLast = 1;
        r.LastDayofMonth = c.monthEnd;
        r.Alarm = 1;
        const ReportRow row = scheduleReportRow(r, "d6");
        // Entries 0 to 5 are the columns, ending with the schedule type; 6 and 7 are the two
        // detail lines. The size is asserted first because the next lines index up to 7.
        ASSERT_EQ(row.size(), 8);
        EXPECT_EQ(row[5], c.type);
        EXPECT_EQ(row[6], c.when);
        EXPECT_EQ(row[7], c.flags);
        rows.push_back(row);
    }
    // Read back from the page: the "Once" task shows no interval and no weekday.
    const QString path = QString::fromStdString(folder.path()) + "/types.pdf";
    // rows[0] is the "Once" case, so that case has to stay first in the table above.
    ASSERT_TRUE(writeReportPdf(scheduleReportDefinition(), {rows[0]}, path));
    const QString once = pdfText(path);
    EXPECT_TRUE(once.contains("Once") && once.contains("Alarm")) << once.toStdString();
    for (const char* absent : {"Every", "Monday", "Thursday", "1st"})
        EXPECT_FALSE(once.contains(absent)) << absent << "\n" << once.toStdString();
}

TEST_F(ScheduleReports, DatesAndTimesStayOnOneLineInEveryDatePicture) {
    // A date and its time on one line of the page, as the layout text shows it.
    const auto oneLine = [](const QString& text, Date d, const char* picture, const char* time) {
        const QString date = QString::fromStdString(FormatDate(d, picture));
        // The date is escaped because a picture may put characters in it that mean something in a
        // pattern. Between date and time only spaces are allowed, so a line break inside the date
        // or ahead of the time makes the match fail.
        return text.contains(QRegularExpression(QRegularExpression::escape(date) + " +" + time));
    };
    for (const char* picture : {"d3", "d4", "d8"}) {
        SCOPED_TRACE(picture);
        const QString schedule =
            render(scheduleReportDefinition(),
                   scheduleReportRows(store, prompter, ScheduleKey::KeyDate, picture, progress),
                   "wide.pdf");
        // Dentist is stored at 14:15 and Nightly backup at 1:00, so the two lines cover an
        // afternoon and a morning time as the 12-hour clock prints them.
        EXPECT_TRUE(oneLine(schedule, kDay + 40, picture, "2:15PM")) << schedule.toStdString();
        EXPECT_TRUE(oneLine(schedule, kDay, picture, "1:00AM")) << schedule.toStdString();
        const QString office =
            render(oneCategoryDefinition("Office"),
                   oneCategoryRows(store, prompter, "Office", picture, progress), "wide1.pdf");
        EXPECT_TRUE(oneLine(office, kDay + 10, picture, "9:00AM")) << office.toStdString();
        // Criteria left at their defaults must not filter out the Dentist task, 40 days on, or the
        // check below would find no line to look at.
        const QString brief = render(
            briefScheduleDefinition(),
            briefScheduleRows(store, prompter, ReportCriteria{}, picture, progress), "wide2.pdf");
        EXPECT_TRUE(oneLine(brief, kDay + 40, picture, "2:15PM")) << brief.toStdString();
    }
}

TEST_F(ScheduleReports, CategoryListAndOneCategory) {
    const QString list =
        render(categoryListDefinition(), categoryListRows(store, prompter, progress), "cat.pdf");
    EXPECT_TRUE(list.contains("Category List") && list.contains("Page 1 of 1"));
    // The list is expected in alphabetical order, which is not the order the categories were first
    // used in: SetUp added an Office task first.
    const auto order = positions(list, {"Home", "Office", "Personal"});
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()) && order[0] >= 0) << list.toStdString();

    const QString office =
        render(oneCategoryDefinition("Office"),
               oneCategoryRows(store, prompter, "Office", "d6", progress), "office.pdf");
    for (const char* expected :
         {"Office", "Date", "Time", "Description", "Nightly backup", "Send invoice", "9:00AM"})
        EXPECT_TRUE(office.contains(expected)) << expected << "\n" << office.toStdString();
    EXPECT_TRUE(office.contains(date(kDay + 10)));
    // Only that category: another letter case is another category.
    for (const char* absent : {"Water the plants", "Dentist", "Lower case office"})
        EXPECT_FALSE(office.contains(absent)) << absent;
}

TEST_F(ScheduleReports, TheBriefScheduleFiltersAndOrdersByItsCriteria) {
    // One run of the brief schedule: which filters are on, how the rows are ordered, which tasks
    // must appear and which must not.
    struct Case {
        const char* name;
        bool dates;
        // Both ends belong to the range. The "dates" case runs from kDay + 1 to kDay + 40 and
        // expects the tasks on exactly those days, Water the plants and Dentist. With `dates` off
        // the two values are 0 and must have no effect.
        Date from, to;
        const char* category;  // null: all
        // The task type order sorts by the type's text: Both, Display Message, None, Run Program.
        // The two Display Message tasks tie, and Dentist is expected ahead of Water the plants
        // although its date is later.
        BriefOrder order;
        // Needs at least one entry in every case, since the check below reads the first position.
        QStringList expected;  // in this order
        QStringList absent;
    };
    const std::vector<Case> cases = {
        {"all by date",
         false,
         0,
         0,
         nullptr,
         BriefOrder::Date,
         {"Nightly backup", "Water the plants", "Send invoice", "Dentist", "Lower case office"},
         {}},
        {"dates",
         true,
         kDay + 1,
         kDay + 40,
         nullptr,
         BriefOrder::Date,
         {"Water the plants", "Send invoice", "Dentist"},
         {"Nightly backup", "Lower case office"}},
        {"category",
         false,
         0,
         0,
         "Office",
         BriefOrder::CategoryDate,
         {"Nightly backup", "Send invoice"},
         {"Water the plants", "Dentist", "Lower case office"}},
        {"both",
         true,
         kDay + 5,
         kDay + 60,
         "Office",
         BriefOrder::Date,
         {"Send invoice"},
         {"Nightly backup", "Water the plants", "Dentist", "Lower case office"}},
        {"description order",
         false,
         0,
         0,
         nullptr,
         BriefOrder::Description,
         {"Dentist", "Lower case office", "Nightly backup", "Send invoice", "Water the plants"},
         {}},
        {"task type order",
         false,
         0,
         0,
         nullptr,
         BriefOrder::TaskType,
         {"Send invoice", "Dentist", "Water the plants", "Lower case office", "Nightly backup"},
         {}},
        {"category order with dates",
         true,
         kDay,
         kDay + 10,
         nullptr,
         BriefOrder::Category,
         {"Water the plants", "Nightly backup", "Send invoice"},
         {"Dentist"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReportCriteria criteria;
        criteria.selectedDates = c.dates;
        criteria.from = c.from;
        criteria.to = c.to;
        // The flag, not the name, says whether a category was chosen. A case without one leaves
        // the flag off and the name at its default.
        criteria.selectedCategory = c.category != nullptr;
        if (c.category) criteria.category = c.category;
        criteria.order = c.order;
        const QString text =
            render(briefScheduleDefinition(),
                   briefScheduleRows(store, prompter, criteria, "d6", progress), "brief.pdf");
        for (const char* head : {"Schedule in Brief", "Date", "Time", "Category", "Description",
                                 "Done", "Page 1 of 1"})
            EXPECT_TRUE(text.contains(head)) << head;
        // A single check covers presence and order: a task that was not printed gives -1, which
        // either breaks the sorting or shows up as a negative first entry.
        const auto at = positions(text, c.expected);
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at[0] >= 0) << text.toStdString();
        for (const QString& absent : c.absent)
            EXPECT_FALSE(text.contains(absent)) << absent.toStdString();
    }
    // "Done" shows the completed task.
    ReportCriteria backup;
    backup.selectedDates = true;
    // The same day at both ends is a range of one day, and only the backup falls on it.
    backup.from = backup.to = kDay;
    const ReportRows rows = briefScheduleRows(store, prompter, backup, "d6", progress);
    // Asserted before the row is indexed; an empty result would otherwise be read out of bounds.
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0], (ReportRow{date(kDay), "1:00AM", "Office", "Nightly backup", "Yes"}));
}

TEST_F(ScheduleReports, CancelStopsTheReadingAfterTheRecordInHand) {
    CancelAfter cancel(2);
    // Two rows come back because the question follows each record taken: after row 1 the answer is
    // no, after row 2 it is yes. Asking before taking the record would leave only one row.
    const ReportRows rows = scheduleReportRows(store, prompter, ScheduleKey::KeyDate, "d6", cancel);
    EXPECT_TRUE(rows.cancelled);
    EXPECT_TRUE(cancel.finishedCancelled);
    EXPECT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(cancel.began, "Generating Report");
    // The announced total is the five tasks in the table, not the two rows read before the cancel.
    EXPECT_EQ(cancel.total, 5);
}

// Report windows come up behind the progress of the run, so each is waited for behind others.
template <class W>
test::ModalAnswer whenShown(std::type_identity_t<std::function<void(W*)>> act) {
    // The std::type_identity_t around the parameter keeps it out of template deduction. Callers
    // therefore name the window type themselves, and a plain lambda converts to the std::function.
    return test::whenModal<W>(act, test::ModalOrder::AfterOthers, std::chrono::seconds(4));
}

void saveAndCloseBuiltIn(ReportPreviewWindow* preview) {
    // The save has to run while the preview is still open; the exit action after it ends the
    // preview and lets the waiting report call return.
    preview->action(QStringLiteral("Save as PDF…"))->trigger();
    preview->action(QStringLiteral("Exit (Cancel Print)"))->trigger();
}

TEST_F(ScheduleReports, TheMenuReportsPreviewAndSave) {
    const QString path = QString::fromStdString(folder.path()) + "/menu.pdf";
    ScheduleReportParts p = parts();
    // Takes the place of the file dialog. All the reports in this test save to this one path, each
    // over the last.
    p.printing.choosePdf = [&](QWidget*) { return path; };

    const auto answered = whenShown<ReportPreviewWindow>(saveAndCloseBuiltIn);
    PrintSchedule(p, ScheduleKey::KeyCategory, nullptr);
    QString text = pdfText(path);
    EXPECT_TRUE(text.contains("Schedule") && text.contains("Water the plants"))
        << text.toStdString();
    // In date order the backup would come first, so this shows that the category key passed in
    // reached the report.
    EXPECT_LT(text.indexOf("Water the plants"), text.indexOf("Nightly backup"));

    const auto answered2 = whenShown<ReportPreviewWindow>(saveAndCloseBuiltIn);
    PrintCategories(p, nullptr);
    EXPECT_TRUE(pdfText(path).contains("Category List"));

    // The specific category: the picker's Cancel ends; a choice reports it.
    int picks = 0;
    // The first call answers like a cancelled picker, with no value, and later calls choose
    // "Personal". The counter also proves that the picker was asked.
    p.selectCategory = [&](QWidget*) -> std::optional<std::string> {
        return ++picks == 1 ? std::nullopt : std::optional<std::string>("Personal");
    };
    // The file from the category list is still there. Without removing it, the check that a
    // cancelled pick writes nothing could not hold.
    QFile::remove(path);
    // No answer to a preview is set up for this call, because a cancelled pick must end before one
    // opens.
    PrintOneCategory(p, nullptr);
    EXPECT_EQ(picks, 1);
    EXPECT_FALSE(QFile::exists(path));
    const auto answered3 = whenShown<ReportPreviewWindow>(saveAndCloseBuiltIn);
    PrintOneCategory(p, nullptr);
    text = pdfText(path);
    EXPECT_TRUE(text.contains("Personal") && text.contains("Dentist") &&
                !text.contains("Nightly backup"))
        << text.toStdString();

    EXPECT_TRUE(prompter.boxes().empty());
}

// The brief schedule's criteria window, then the preview question: Yes previews, No prints
// (here, with no printer, into the PDF file offered instead); criteria nothing meets say so.
TEST_F(ScheduleReports, TheBriefScheduleAsksWhetherToPreviewOrPrint) {
    const QString path = QString::fromStdString(folder.path()) + "/brief-menu.pdf";
    ScheduleReportParts p = parts();
    p.printing.choosePdf = [&](QWidget*) { return path; };
    // Fixes the answer to "no printer", so the printing path runs the same way on a machine that
    // has one.
    p.printing.printerInstalled = [] { return false; };
    auto criteria = [](const char* category) {
        // The answer object is a temporary that ends with this lambda, before BriefReport has
        // opened the window. It is detached so that it goes on waiting after that.
        whenShown<ReportCriteriaWindow>([category](ReportCriteriaWindow* window) {
            window->selectedCategory()->setChecked(true);
            window->categoryList()->setCurrentText(category);
            window->okButton()->click();
        }).detach();
    };
    struct Case {
        const char* name;
        int answer;  // to "Do you wish to PREVIEW this Report?"
    };
    for (const Case& c : {Case{"preview", kButtonYes}, Case{"print", kButtonNo}}) {
        SCOPED_TRACE(c.name);
        // Both passes save to the same path, so the old file is removed; the text read below can
        // then only come from this pass.
        QFile::remove(path);
        // Empties the recorded boxes, so that boxes()[0] is the first question of this pass and
        // the counts start again from zero.
        prompter.clear();
        prompter.expect(c.answer, "Preview");
        // Yes opens the preview, which has to be saved and closed. No goes to printing, where the
        // offer of a PDF file is accepted instead, so both ways end in the same file.
        if (c.answer == kButtonYes)
            whenShown<ReportPreviewWindow>(saveAndCloseBuiltIn).detach();
        else
            prompter.expect(kButtonYes, "No Printer");
        // The criteria window is the first to appear although its answer is set up last; each
        // answer waits for a window of its own type.
        criteria("Home");
        BriefReport(p, nullptr);
        ASSERT_FALSE(prompter.boxes().empty());
        EXPECT_EQ(prompter.boxes()[0].text, "Do you wish to PREVIEW this Report?");
        EXPECT_EQ(prompter.boxes()[0].buttons, kButtonYes | kButtonNo);
        // Yes leaves one box, the question itself. No adds the "No Printer" box.
        EXPECT_EQ(prompter.boxes().size(), c.answer == kButtonYes ? 1u : 2u);
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains("Schedule in Brief") && text.contains("Water the plants") &&
                    !text.contains("Dentist"))
            << text.toStdString();
    }

    // The Home category with no task left in it.
    Table<ScheduleRecord> tasks(store);
    ASSERT_TRUE(OpenTable(tasks, prompter).ok());
    // Task 2 is the only one filed under "Home". get() makes it the current record, and remove()
    // then deletes that record.
    ASSERT_EQ(tasks.get(ScheduleKey::KeyID, {std::int64_t{2}}), StoreCode::Ok);
    ASSERT_EQ(tasks.remove(), StoreCode::Ok);
    for (const Case& c : {Case{"preview", kButtonYes}, Case{"print", kButtonNo}}) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        prompter.expect(c.answer, "Preview");
        // This box is the only thing expected after the question. Neither a preview nor a "No
        // Printer" question is prepared for, because empty rows must end the run before either.
        prompter.expect(kButtonOk, "NOTE...");
        criteria("Home");
        BriefReport(p, nullptr);
        ASSERT_EQ(prompter.boxes().size(), 2u);
        // The answer to the question picks the wording, so the message names what the user asked
        // for.
        EXPECT_EQ(prompter.boxes()[1].text,
                  c.answer == kButtonYes ? "Nothing to Preview." : "Nothing to Print.");
    }
}

TEST_F(ScheduleReports, AnEmptyTableHasNothingToPreview) {
    Table<ScheduleRecord> tasks(store);
    ASSERT_TRUE(OpenTable(tasks, prompter).ok());
    ASSERT_EQ(tasks.emptyTable(), StoreCode::Ok);
    const ReportRows rows =
        scheduleReportRows(store, prompter, ScheduleKey::KeyDate, "d6", progress);
    // A table without records is not a failure: the reading succeeds and gives no rows. It is left
    // to the preview to say that there is nothing to show.
    EXPECT_TRUE(rows.ok);
    EXPECT_TRUE(rows.rows.empty());
    prompter.expect(kButtonOk, "NOTE...");
    PrintSchedule(parts(), ScheduleKey::KeyDate, nullptr);
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, "Nothing to Preview.");
}

TEST_F(ScheduleReports, TheCriteriaWindowRefusesFromAfterToAndPicksDates) {
    ScheduleReportParts p = parts();
    std::vector<std::string> pickerTitles;
    // Tells the two pickers apart by their titles and moves From three days on but To only one.
    // Starting from kDay this gives 17 and 15 December, a range the wrong way round.
    p.pickDate = [&](Date start, const std::string& title, QWidget*) {
        pickerTitles.push_back(title);
        return title == "Select \"From\" Date" ? start + 3 : start + 1;
    };
    // The window is built but never run, so the test drives its widgets directly and reads
    // result() after each click.
    ReportCriteriaWindow window(p);
    EXPECT_EQ(window.windowTitle(), "Report Criteria");
    EXPECT_EQ(window.okButton()->text(), "&Ok");
    EXPECT_EQ(window.okButton()->toolTip(), "Proceed with report");
    // Home, Office, Personal and General make four. The task filed under "office" is expected to
    // add no entry of its own.
    EXPECT_EQ(window.categoryList()->count(), 4);  // with General, which a new store holds
    EXPECT_FALSE(window.fromField()->widget()->isEnabled());  // "All" dates
    window.selectedDates()->setChecked(true);
    EXPECT_TRUE(window.fromField()->widget()->isEnabled());
    window.fromField()->calendarButton()->click();  // today + 3
    window.toField()->calendarButton()->click();    // today + 1
    EXPECT_EQ(pickerTitles,
              (std::vector<std::string>{"Select \"From\" Date", "Select \"To\" Date"}));
    EXPECT_EQ(window.fromField()->shownValue(), kDay + 3);
    EXPECT_EQ(window.toField()->shownValue(), kDay + 1);

    // Queued before the click, since the refusal is shown and answered inside it.
    prompter.expect(kButtonOk, "Report Criteria");
    window.okButton()->click();
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, kFromAfterToText);
    // The refusal has to leave the window open with no accepted result, so that the dates can be
    // corrected and Ok pressed again.
    EXPECT_NE(window.result(), QDialog::Accepted);

    window.toField()->setShownValue(kDay + 3);  // the same day is a range of one day
    window.orderButton(BriefOrder::TaskType)->setChecked(true);
    window.okButton()->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(window.criteria().selectedDates);
    EXPECT_EQ(window.criteria().from, kDay + 3);
    EXPECT_EQ(window.criteria().to, kDay + 3);
    EXPECT_EQ(window.criteria().order, BriefOrder::TaskType);
    // Nothing in this test touches the category choice, so it must still stand at all categories.
    EXPECT_FALSE(window.criteria().selectedCategory);
    // Still the one box of the earlier refusal, so the second Ok passed without a message.
    EXPECT_EQ(prompter.boxes().size(), 1u);
}

TEST_F(ScheduleReports, TheBuiltInPreviewPaintsPagesAsTheyAreShownAndPrintsARange) {
    ReportDefinition report{"Schedule", "", {{"Number", 10}, {"Text", 60}}};
    std::vector<ReportRow> rows;
    // The number of rows is chosen to fill at least four pages, which the paging, marking and
    // printing steps below depend on.
    for (int i = 1; i <= 400; ++i)
        rows.push_back({QString::number(i), QStringLiteral("row %1").arg(i)});
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The layout is built on this printer, and both are then moved into the window. Moving a
    // unique_ptr leaves the object where it is, so the layout still refers to the same printer.
    auto layout = std::make_unique<ReportLayout>(report, rows, *printer);
    // Read before the layout is moved, as the pointer here is empty afterwards.
    const int pages = layout->pageCount();
    ASSERT_GE(pages, 4);
    ReportPreviewWindow window(report, rows, std::move(printer), std::move(layout), prompter, {});
    EXPECT_EQ(window.windowTitle(), "Report Preview");
    // The indicator counts pages from 1 while currentPage() and showPage() count from 0: after one
    // "Next Page" the index is 1, which is the second page.
    EXPECT_EQ(window.pageIndicator()->text(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_FALSE(window.action("Previous Page")->isEnabled());
    window.action("Next Page")->trigger();
    EXPECT_EQ(window.currentPage(), 1);
    window.action("Last Page")->trigger();
    EXPECT_EQ(window.pageIndicator()->text(), QStringLiteral("Page %1 of %1").arg(pages));
    EXPECT_FALSE(window.action("Next Page")->isEnabled());
    window.showPage(pages + 5);  // clamped
    EXPECT_EQ(window.currentPage(), pages - 1);
    window.action("First Page")->trigger();
    EXPECT_EQ(window.currentPage(), 0);

    // The page on screen is painted: some of it is dark (text), and zooming grows it.
    const QImage page = window.pageView()->pixmap().toImage();
    // Looks at every second pixel both ways, a quarter of the page image, and counts those darker
    // than mid grey. A blank page would give none.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 128) ++dark;
    EXPECT_GT(dark, 100);
    // Kept before zooming, to be compared with the new picture's width.
    const int width = page.width();
    window.action("Zoom In")->trigger();
    // Each step is 25 per cent: 100 goes to 125 here, and the two steps out below lead through 100
    // to 75.
    EXPECT_EQ(window.zoom(), 125);
    EXPECT_GT(window.pageView()->pixmap().width(), width);
    window.action("Zoom Out")->trigger();
    window.action("Zoom Out")->trigger();
    EXPECT_EQ(window.zoom(), 75);

    // Marks: pages 2 and 3 marked, page 3 unmarked again, page 4 marked.
    window.showPage(1);
    // The action toggles the page shown, so the two triggers in a row on index 2 cancel out and
    // only the indexes 1 and 3 stay marked.
    window.action("&Mark")->trigger();
    window.showPage(2);
    window.action("&Mark")->trigger();
    window.action("&Mark")->trigger();
    window.showPage(3);
    window.action("&Mark")->trigger();
    window.showPage(1);
    // Index 3 was the last page marked. Going back to index 1 has to set the action's check to
    // match that page's own mark.
    EXPECT_TRUE(window.action("&Mark")->isChecked());
    EXPECT_TRUE(window.marked(1) && !window.marked(2) && window.marked(3) && !window.marked(0));

    // The pages each "Print Range" choice prints.
    const std::vector<bool> marks{false, true, false, true, false};
    EXPECT_EQ(pagesToPrint(PrintRangeChoice::AllPages, marks, 1, 1),
              (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pagesToPrint(PrintRangeChoice::MarkedPages, marks, 1, 1), (std::vector<int>{1, 3}));
    EXPECT_EQ(pagesToPrint(PrintRangeChoice::UnmarkedPages, marks, 1, 1),
              (std::vector<int>{0, 2, 4}));
    // The range is given as the user types it, from 1 and with both ends included, and comes back
    // counted from 0: pages 2 to 3 give {1, 2}.
    EXPECT_EQ(pagesToPrint(PrintRangeChoice::RangeOfPages, marks, 2, 3), (std::vector<int>{1, 2}));
    // A range whose start lies after its end gives no pages; the ends are not swapped.
    EXPECT_TRUE(pagesToPrint(PrintRangeChoice::RangeOfPages, marks, 4, 2).empty());
    PrintRangeWindow range(pages, false);
    EXPECT_EQ(range.windowTitle(), "Print Range");
    EXPECT_FALSE(range.button(PrintRangeChoice::MarkedPages)->isEnabled());  // nothing marked
    EXPECT_FALSE(range.fromBox()->isEnabled());
    // Choosing the range is what makes its boxes usable. The end of the range already stands at
    // the last page.
    range.button(PrintRangeChoice::RangeOfPages)->setChecked(true);
    EXPECT_TRUE(range.fromBox()->isEnabled());
    EXPECT_EQ(range.to(), pages);
    EXPECT_EQ(range.choice(), PrintRangeChoice::RangeOfPages);

    // The chosen pages go to the printer (here a PDF file).
    const QString path = QString::fromStdString(folder.path()) + "/range.pdf";
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(path);
    // The indexes count from 0, so these are pages 2 and 3. They keep their numbers and the full
    // total, as the page texts checked below show.
    ASSERT_TRUE(window.printPages(pdf, {1, 2}));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Page 2 of %1").arg(pages))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Page 3 of %1").arg(pages)));
    EXPECT_FALSE(text.contains(QStringLiteral("Page 1 of")));
    EXPECT_FALSE(text.contains(QStringLiteral("Page 4 of")));
    // The line end is part of the search, because "row 1" alone would also match the start of "row
    // 10" or "row 100" on the printed pages.
    EXPECT_FALSE(text.contains(QStringLiteral("row 1\n")));

    // Without a printer, Print says so and offers the PDF file instead; No leaves it.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        // Runs only where no printer is installed, since with one this action would go on to real
        // printing.
        prompter.expect(kButtonNo, "No Printer");
        window.action("Print..")->trigger();
        ASSERT_EQ(prompter.boxes().size(), 1u);
        EXPECT_EQ(prompter.boxes()[0].text, kNoPrinterText);
    }
}

TEST_F(ScheduleReports, PrintWithoutAPrinterOffersThePdfFileInstead) {
    // The preview asks the system for printers here, with no hook to replace the answer, so the
    // test can only run on a machine without one.
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a printer is installed";
    const QString path = QString::fromStdString(folder.path()) + "/noprinter.pdf";
    prompter.expect(kButtonYes, "No Printer");
    const auto answered = whenShown<ReportPreviewWindow>([](ReportPreviewWindow* preview) {
        // The PDF offered in place of the printer is written during this action, so the exit has
        // to follow it.
        preview->action(QStringLiteral("Print.."))->trigger();
        preview->action(QStringLiteral("Exit (Cancel Print)"))->trigger();
    });
    previewReport(categoryListDefinition(), {{"Home"}}, prompter, nullptr,
                  [&](QWidget*) { return path; });
    ASSERT_EQ(prompter.boxes().size(), 1u);
    EXPECT_EQ(prompter.boxes()[0].text, kNoPrinterText);
    // The page text proves that accepting the offer printed the report into the chosen file, not
    // only that the question was asked.
    EXPECT_TRUE(pdfText(path).contains("Home"));
}

}  // namespace
}  // namespace qv
