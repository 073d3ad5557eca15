// The running program's session-bus interface, called with gdbus and through quillvane-cli:
// the interface matches the introspection file in the repository, calls change and read the
// tasks, bad arguments get InvalidArgs with the reason, and quillvane-cli goes through the
// program while it runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <QXmlStreamReader>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "platform/dbus/single_instance.h"
#include "running_program.h"
#include "store/store.h"
#include "store/table.h"
#include "temp_folder.h"
#include "wait_for.h"

namespace {

// Exercises the running program's bus object through gdbus, direct QtDBus calls and quillvane-cli,
// and in places reads or fills the store behind it. The ProgramBus fixture creates an empty store,
// starts the program on it and waits until Activate answers, so a test begins with a live object
// and no tasks; expected IDs such as 1 and 2 rest on that. The bus name is derived from the data
// folder, which ties the calls to this program. BusMonitor listens from the side and shows which
// methods were called while a quillvane-cli command ran.
struct Outcome {
    int code = -1;
    QString out;
    QString err;
};

// The child inherits this process's environment and with it the session bus. A crash gives -1,
// while a bus error shows as gdbus's own nonzero exit code with the error name in err.
Outcome run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

using qv::test::waitFor;

// dbus-monitor on the program's interface: started() returns once it monitors (it has printed
// the NameLost of becoming a monitor), shows() once what it printed contains every member.
class BusMonitor {
  public:
    // A call sent before the monitor is attached would go unseen, so tests wait for this before
    // their first command.
    bool started() {
        process_.start("dbus-monitor", {"--session", "interface='org.quillvane.Quillvane1'"});
        return process_.waitForStarted(5000) && shows({"member=NameLost"});
    }
    // Output piles up in seen_, so the members may come in any order, in separate reads or before
    // this call. Names are matched as plain substrings.
    bool shows(const QStringList& members) {
        return waitFor(
            [&] {
                // Waits up to 50 ms for output and lets QProcess take it in without a running
                // event loop. The result can be ignored, since the search covers all text so far.
                process_.waitForReadyRead(50);
                seen_ += QString::fromUtf8(process_.readAllStandardOutput());
                for (const QString& member : members)
                    if (!seen_.contains(member)) return false;
                return true;
            },
            std::chrono::seconds(10));
    }
    const QString& seen() const { return seen_; }
    // dbus-monitor does not end by itself, and destroying a QProcess that still runs kills the
    // child with a warning.
    ~BusMonitor() {
        process_.terminate();
        process_.waitForFinished(5000);
    }

  private:
    QProcess process_;
    QString seen_;
};

// Each method of the interface with the types of its in and of its out arguments, in order
// ("in: a(ss) | out: i s").
std::map<std::string, std::string> methodsOf(const QString& xml) {
    // first gathers the in types and second the out types, each type with a leading space. A
    // method without arguments therefore ends as "in: | out:".
    std::map<std::string, std::pair<std::string, std::string>> arguments;
    QXmlStreamReader reader(xml);
    bool inInterface = false;
    std::string method;
    while (!reader.atEnd()) {
        reader.readNext();
        // A live object also describes standard interfaces such as
        // org.freedesktop.DBus.Introspectable; the flag keeps their methods out of the comparison.
        if (reader.isStartElement() && reader.name() == QLatin1String("interface"))
            inInterface =
                reader.attributes().value("name") == QLatin1String("org.quillvane.Quillvane1");
        if (reader.isEndElement() && reader.name() == QLatin1String("interface"))
            inInterface = false;
        if (!inInterface || !reader.isStartElement()) continue;
        if (reader.name() == QLatin1String("method")) {
            method = reader.attributes().value("name").toString().toStdString();
            // The bare subscript creates the entry, so a method without arguments is not lost.
            arguments[method];
        } else if (reader.name() == QLatin1String("arg")) {
            // An argument without a direction counts as in, which is the D-Bus default for
            // methods.
            const bool out = reader.attributes().value("direction") == QLatin1String("out");
            (out ? arguments[method].second : arguments[method].first) +=
                " " + reader.attributes().value("type").toString().toStdString();
        }
    }
    std::map<std::string, std::string> methods;
    // The map is sorted by name, so the order of methods in the XML does not matter, while the
    // order of a method's arguments does.
    for (const auto& [name, types] : arguments)
        methods[name] = "in:" + types.first + " | out:" + types.second;
    return methods;
}

// Gives a test its own data folder, configuration and program process, so tasks and open windows
// do not carry over to the next test.
class ProgramBus : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!std::getenv("QV_TEST_DESKTOP")) GTEST_SKIP() << "needs the test desktop";
        std::filesystem::create_directories(data());
        {
            // The scope closes this connection before the program opens the store.
            qv::Store store;
            ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                      qv::StoreCode::Ok);
        }
        ASSERT_TRUE(program.start(data()));
        // The object is exported once the frame is up, after the name is taken.
        ASSERT_TRUE(
            waitFor([&] { return gdbus("Activate", {}).code == 0; }, std::chrono::seconds(15)));
    }
    // The store path, the program's start, the bus name and the --data option all use this one
    // string; a different spelling in one place could address another program.
    std::string data() const { return dir.path() + "/data"; }
    // gdbus reads the arguments as GVariant text, one list element per method argument: {"1", "3"}
    // passes two numbers.
    Outcome gdbus(const QString& method, const QStringList& args) {
        return run("gdbus", QStringList{"call", "--session", "--dest", qv::programBusName(data()),
                                        "--object-path", "/org/quillvane/Quillvane", "--method",
                                        "org.quillvane.Quillvane1." + method} +
                                args);
    }
    // Builds the call without sending it, so that tests can send it asynchronously or examine the
    // error name of the reply.
    QDBusMessage callOf(const QString& method, const QList<QVariant>& arguments = {}) const {
        QDBusMessage call = QDBusMessage::createMethodCall(
            qv::programBusName(data()), qv::kProgramObjectPath, qv::kProgramInterface, method);
        call.setArguments(arguments);
        return call;
    }
    Outcome cli(const QStringList& args) {
        return run(QString::fromStdString(QUILLVANE_CLI_BINARY),
                   QStringList{"--data", QString::fromStdString(data())} + args);
    }

    // Declared before program because members are destroyed in reverse order: the program goes
    // first, then the folder it works in.
    qv::test::TempFolder dir;
    qv::test::RunningProgram program{QUILLVANE_BINARY, dir.path() + "/config"};
};

TEST_F(ProgramBus, TheInterfaceIsTheOneDescribedInTheRepository) {
    QFile file(QString::fromStdString(QV_SOURCE_DIR "/dbus/org.quillvane.Quillvane1.xml"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto described = methodsOf(QString::fromUtf8(file.readAll()));
    // Asks the running object itself, so the file is compared with what is exported, not with
    // another file.
    const Outcome live =
        run("gdbus", {"introspect", "--xml", "--session", "--dest", qv::programBusName(data()),
                      "--object-path", "/org/quillvane/Quillvane"});
    ASSERT_EQ(live.code, 0) << live.err.toStdString();
    // Both sides pass through methodsOf, so layout, argument names and other interfaces cannot
    // cause a difference.
    EXPECT_EQ(methodsOf(live.out), described);
    // Two empty maps would also be equal; the count rules that out and has to be raised when a
    // method is added.
    EXPECT_EQ(described.size(), 9);
}

TEST_F(ProgramBus, GdbusAddsListsPreviewsAndGetsClearErrors) {
    // The argument is an array of field and value pairs, and the reply holds the new ID and a
    // warning that is empty when there is nothing to report.
    Outcome added =
        gdbus("AddTask", {"[('SCH:Description', 'Standup'), ('SCH:ScheduleType', "
                          "'Day of Week'), ('SCH:Date', '2030-01-01'), ('SCH:Time', '09:15')]"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    EXPECT_EQ(added.out.trimmed(), "(1, '')");
    // 2030-01-01 is a Tuesday and the task asks for Mondays. The mismatch does not stop the add:
    // the task gets ID 2 and the warning comes back with it.
    added = gdbus("AddTask", {"[('SCH:Description', 'Mismatch'), ('SCH:ScheduleType', "
                              "'Day of Week'), ('SCH:Monday', '1'), ('SCH:Date', '2030-01-01')]"});
    EXPECT_EQ(added.out.trimmed(), "(2, 'Date given does not match schedule type.')");

    const Outcome listed = gdbus("ListTasks", {"false"});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(
        "(1, '2030-01-01 09:15:00', 'None', 'Day of Week', 'Standup', false, 'General')"))
        << listed.out.toStdString();

    // Task 1 names no weekday, so a "Day of Week" schedule falls on successive days, starting with
    // its own date: 1, 2 and 3 January.
    const Outcome preview = gdbus("PreviewOccurrences", {"1", "3"});
    ASSERT_EQ(preview.code, 0) << preview.err.toStdString();
    EXPECT_EQ(preview.out.trimmed(),
              "(['2030-01-01 09:15:00', '2030-01-02 09:15:00', '2030-01-03 09:15:00'],)");

    // The add rules are those of quillvane-cli add: a "Once" task in the past is added and
    // its warning comes back.
    added = gdbus("AddTask", {"[('SCH:Description', 'Late'), ('SCH:ScheduleType', 'Once'), "
                              "('SCH:Date', '2020-01-01')]"});
    EXPECT_EQ(added.out.trimmed(),
              "(3, 'You have selected a date earlier than today. The task falls due at once.')");

    struct BadCall {
        QString method;
        QStringList args;
        QString reason;
    };
    // The store holds tasks 1 to 3 by now, so 99 is missing. The limits are tested one step
    // outside: a count of 0 where 1 is the least, and 1025 characters where 1024 are allowed. The
    // prefix @a(ss) gives the empty array its type.
    const BadCall bad[] = {
        {"AddTask", {"[('SCH:Nope', 'x')]"}, "unknown field SCH:Nope"},
        {"AddTask",
         {"[('SCH:Time', '25:00')]"},
         "bad value for SCH:Time \"25:00\": not a time (HH:MM or HH:MM:SS)"},
        {"AddTask", {"[('SCH:ID', '7')]"}, "SCH:ID is assigned by the store"},
        {"AddTask",
         {"[('SCH:TaskType', 'Message')]"},
         "bad value for SCH:TaskType \"Message\": not one of \"Run Program\", \"Display "
         "Message\", \"Both\" or \"None\""},
        {"AddTask", {"@a(ss) []"}, "nothing to add"},
        {"PreviewOccurrences", {"99", "3"}, "no task 99"},
        {"PreviewOccurrences", {"1", "0"}, "count must be from 1 to 1000"},
        {"RunTaskNow", {"99"}, "no task 99"},
        {"ShowMessage", {"", QString(1025, 'x')}, "the text is longer than 1024 characters"},
    };
    // The reason is matched directly after the error name and colon, so neither another error nor
    // text in front of the reason passes.
    for (const BadCall& call : bad) {
        const Outcome refused = gdbus(call.method, call.args);
        EXPECT_NE(refused.code, 0) << call.method.toStdString();
        EXPECT_TRUE(refused.err.contains("org.freedesktop.DBus.Error.InvalidArgs: " + call.reason))
            << refused.err.toStdString();
    }
    // The refused calls must leave the program alive, not just return errors.
    EXPECT_TRUE(program.running());
}

// A task added over the bus is filed under a listed category and stamped as a form's save
// stamps it.
TEST_F(ProgramBus, AddTaskRegistersTheCategoryAndStampsTheTask) {
    // Taken before the call, so that the stamp cannot be earlier than this moment.
    const qv::Moment before = qv::SystemClock().moment();
    const Outcome added = gdbus("AddTask", {"[('SCH:Description', 'Backup'), "
                                            "('SCH:Category', 'Errands')]"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // Reads the store over a second connection while the program runs, so the result does not rest
    // on what the bus reports.
    qv::Store store;
    ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main), qv::StoreCode::Ok);
    qv::Table<qv::CategoriesRecord> categories(store);
    ASSERT_EQ(categories.open(), qv::StoreCode::Ok);
    // Ok means the category has a row of its own in the categories table, besides the text kept in
    // the task.
    EXPECT_EQ(categories.get(qv::CategoriesKey::KeyCategory, {"Errands"}), qv::StoreCode::Ok);
    qv::Table<qv::ScheduleRecord> tasks(store);
    ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
    // The store was empty before the call, so the added task has ID 1.
    ASSERT_EQ(tasks.get(qv::ScheduleKey::KeyID, {std::int64_t{1}}), qv::StoreCode::Ok);
    // A newly added task refers to itself as its original.
    EXPECT_EQ(tasks.record().OriginalID, 1);
    // Date and time are compared together, so a run across midnight still passes, and equality is
    // allowed because the add may fall within the same clock step.
    EXPECT_GE(qv::CompareDateTime(tasks.record().LastChangeDate, tasks.record().LastChangeTime,
                                  before.date, before.time),
              0);
}

TEST_F(ProgramBus, RunTaskNowPerformsTheTaskWithoutMovingItAndShowMessageOpensAWindow) {
    const std::string marker = dir.path() + "/ran";
    // The task is scheduled for 2030, so before then its schedule does not bring it due and the
    // marker has to come from RunTaskNow.
    const Outcome added =
        cli({"add", "SCH:Description=Touch", "SCH:TaskType=Run Program",
             "SCH:ScheduleType=Day of Week", "SCH:Date=2030-01-01", "SCH:Time=09:15",
             "SCH:Command=/usr/bin/touch " + QString::fromStdString(marker)});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    // quillvane-cli add prints the new ID on its output, which is passed on as the argument.
    ASSERT_EQ(gdbus("RunTaskNow", {added.out.trimmed()}).code, 0);
    EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(marker); }, std::chrono::seconds(10)));
    // The next run is still 2030-01-01 09:15:00, so running the task by hand has not moved it on.
    EXPECT_TRUE(cli({"tasks"}).out.contains(
        "2030-01-01 09:15:00\tRun Program\tDay of Week\tGeneral\tTouch"));
    // Called after the marker was seen, so stopping scripts cannot keep the file from appearing.
    EXPECT_EQ(gdbus("StopAllScripts", {}).code, 0);

    ASSERT_EQ(gdbus("ShowMessage", {"From the bus", "Hello there"}).code, 0);
    // The reply may come before the window is visible, hence the wait. The search uses the fixed
    // title Message, not the strings passed in the call.
    EXPECT_TRUE(waitFor(
        [&] {
            return !run("xdotool", {"search", "--onlyvisible", "--name", "^Message$"})
                        .out.trimmed()
                        .isEmpty();
        },
        std::chrono::seconds(10)));
}

TEST_F(ProgramBus, QuillvaneCliGoesThroughTheRunningProgram) {
    BusMonitor monitor;
    ASSERT_TRUE(monitor.started());

    // No schedule type is given; the listing below shows the default, Day of Week.
    const Outcome added =
        cli({"add", "SCH:Description=Via the program", "SCH:Date=2030-03-01", "SCH:Time=08:00"});
    EXPECT_EQ(added.code, 0) << added.err.toStdString();
    EXPECT_EQ(added.out.trimmed(), "1");
    const Outcome listed = cli({"tasks", "--all"});
    EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "1\t2030-03-01 08:00:00\tNone\tDay of Week\tGeneral\tVia the program\n");
    // "7" lacks the minutes. The exit code is 2, the one for a bad argument, and the reason is
    // worded as in the bus error with the tool's name in front.
    const Outcome refused = cli({"add", "SCH:Description=x", "SCH:Time=7"});
    EXPECT_EQ(refused.code, 2);
    EXPECT_EQ(refused.err,
              "quillvane-cli: bad value for SCH:Time \"7\": not a time (HH:MM or HH:MM:SS)\n");

    // Output and exit codes alone do not tell which way the commands went; the calls seen on the
    // bus do.
    EXPECT_TRUE(monitor.shows({"member=AddTask", "member=ListTasks"}))
        << monitor.seen().toStdString();
}

// set, enable, disable and remove go through the program: its store connection writes, the
// refusals keep their exit codes, and a missing task is a failure rather than a bad argument.
TEST_F(ProgramBus, QuillvaneCliChangesAndRemovesTasksThroughTheRunningProgram) {
    BusMonitor monitor;
    ASSERT_TRUE(monitor.started());

    ASSERT_EQ(cli({"add", "SCH:Description=Standup", "SCH:Date=2030-03-01", "SCH:Time=08:00"})
                  .out.trimmed(),
              "1");
    // Two fields are named and the others must stay: the listing below still shows the date
    // 2030-03-01.
    Outcome done = cli({"set", "1", "SCH:Time=07:45", "SCH:Description=Early standup"});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    done = cli({"disable", "1"});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    // --all is asked for while the task is disabled, and the row then ends in an extra column.
    // After enable the plain listing shows the task again without that column.
    EXPECT_EQ(cli({"tasks", "--all"}).out,
              "1\t2030-03-01 07:45:00\tNone\tDay of Week\tGeneral\tEarly standup\tdisabled\n");
    EXPECT_EQ(cli({"enable", "1"}).code, 0);
    EXPECT_EQ(cli({"tasks"}).out,
              "1\t2030-03-01 07:45:00\tNone\tDay of Week\tGeneral\tEarly standup\n");
    // 2030-03-01 is a Friday and just Monday is set, so the warning appears on the error stream
    // while the exit code stays 0. All seven days are given, so no earlier day setting affects the
    // result.
    const Outcome warned = cli({"set", "1", "SCH:ScheduleType=Day of Week", "SCH:Monday=1",
                                "SCH:Sunday=0", "SCH:Tuesday=0", "SCH:Wednesday=0",
                                "SCH:Thursday=0", "SCH:Friday=0", "SCH:Saturday=0"});
    EXPECT_EQ(warned.code, 0) << warned.err.toStdString();
    EXPECT_EQ(warned.err, "quillvane-cli: warning: Date given does not match schedule type.\n");

    struct Refusal {
        QStringList args;
        int code;
        QString err;
    };
    // Task 9 does not exist, which gives 1 as a failure. Every=0 lies just below the smallest
    // allowed value, 1, and gives 2 as a bad argument.
    const Refusal refusals[] = {
        {{"set", "9", "SCH:Time=07:00"}, 1, "quillvane-cli: no task 9\n"},
        {{"remove", "9"}, 1, "quillvane-cli: no task 9\n"},
        {{"enable", "9"}, 1, "quillvane-cli: no task 9\n"},
        {{"set", "1", "SCH:ScheduleType=Custom", "SCH:Every=0"},
         2,
         "quillvane-cli: bad value for SCH:Every \"0\": a Custom schedule repeats every 1 to "
         "999999 units\n"},
    };
    for (const Refusal& refusal : refusals) {
        const Outcome refused = cli(refusal.args);
        EXPECT_EQ(refused.code, refusal.code) << refusal.args.join(' ').toStdString();
        EXPECT_EQ(refused.err, refusal.err);
    }
    // RemoveTask answers Failed for a missing task, whereas RunTaskNow and PreviewOccurrences
    // answer InvalidArgs.
    const Outcome missing = gdbus("RemoveTask", {"9"});
    EXPECT_TRUE(missing.err.contains("org.freedesktop.DBus.Error.Failed: no task 9"))
        << missing.err.toStdString();

    // The list the program gives, as JSON, carries the category.
    ASSERT_EQ(cli({"set", "1", "SCH:Category=Team \"A\""}).code, 0);
    // The category holds quotation marks that must be escaped in the JSON. Text that does not
    // parse gives an empty array, which the size check below catches.
    const QJsonArray listed =
        QJsonDocument::fromJson(cli({"tasks", "--json"}).out.toUtf8()).array();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].toObject()["category"].toString(), "Team \"A\"");
    EXPECT_EQ(listed[0].toObject()["description"].toString(), "Early standup");

    done = cli({"remove", "1"});
    EXPECT_EQ(done.code, 0) << done.err.toStdString();
    // With no tasks left even --all prints nothing, not so much as a heading.
    EXPECT_EQ(cli({"tasks", "--all"}).out, "");

    EXPECT_TRUE(monitor.shows({"member=SetTask", "member=RemoveTask"}))
        << monitor.seen().toStdString();
    EXPECT_TRUE(program.running());
}

TEST_F(ProgramBus, TheProgramAnswersOtherCallsWhileItListsTenThousandTasks) {
    constexpr int kTasks = 10000;
    {
        // The tasks are written straight into the store while the program is already running,
        // without ten thousand bus calls.
        qv::Store store;
        ASSERT_EQ(store.open(qv::mainStorePath(data()), qv::StoreFileKind::Main),
                  qv::StoreCode::Ok);
        qv::Table<qv::ScheduleRecord> tasks(store);
        ASSERT_EQ(tasks.open(), qv::StoreCode::Ok);
        ASSERT_EQ(store.stream(), qv::StoreCode::Ok);
        for (int i = 1; i <= kTasks; ++i) {
            // The record buffer is reused, so it is cleared to keep values of the previous task
            // out of the next one.
            tasks.clearRecord();
            qv::ScheduleRecord& t = tasks.record();
            t.ID = i;
            t.TaskType = "None";
            t.ScheduleType = "Once";
            t.Description = "Listed task " + std::to_string(i);
            // The dates repeat after 3650 days. Task 1 falls on 2040-01-02, while task 3650 has
            // remainder 0 and falls on 2040-01-01 at 09:50.
            t.Date = qv::dateFromYmd(2040, 1, 1) + i % 3650;
            t.Time = qv::timeFromHms(9, i % 60);
            ASSERT_EQ(tasks.add(), qv::StoreCode::Ok);
        }
        // Checked before the listing is requested, since a failed write would make the count below
        // meaningless.
        ASSERT_EQ(store.flush(), qv::StoreCode::Ok);
    }
    // Without the registered types the reply could not be turned into a list of BusTaskSummary.
    qv::registerProgramBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Both calls are sent without waiting and over one connection, so ListTasks reaches the
    // program first. The limit of 120 seconds replaces the shorter default, so a slow listing does
    // not end as a timeout.
    QDBusPendingCall listing = bus.asyncCall(callOf("ListTasks", {false}), 120000);
    QDBusPendingCall activate = bus.asyncCall(callOf("Activate"), 120000);
    // Served in pages, the listing lets the Activate behind it through before it ends.
    activate.waitForFinished();
    EXPECT_FALSE(activate.isError()) << activate.error().message().toStdString();
    // Looked at directly after the Activate reply and before waiting for the listing; the other
    // way round it would prove nothing.
    EXPECT_FALSE(listing.isFinished()) << "the listing held every other call until it ended";
    listing.waitForFinished();
    ASSERT_FALSE(listing.isError()) << listing.error().message().toStdString();
    // value(0) of an empty reply is an invalid QVariant, which casts to an empty list, so the size
    // check fails instead of an index going out of range.
    const auto listed = qdbus_cast<QList<qv::BusTaskSummary>>(listing.reply().arguments().value(0));
    EXPECT_EQ(listed.size(), kTasks);
    // The earliest next run comes first. In ID order the list would start with task 1 and
    // 2040-01-02.
    EXPECT_TRUE(listed.value(0).next.startsWith("2040-01-01"))
        << listed.value(0).next.toStdString();
}

TEST_F(ProgramBus, ShowMessageStopsAtTheMostOpenWindowsAndAHugeValueIsNotEchoed) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    int shown = 0;
    QString refusal;
    // The loop ends at the first refusal. The bound of 100 makes it end even if no limit is
    // enforced, and the count then fails the check.
    for (int i = 0; i < 100 && refusal.isEmpty(); ++i) {
        // call() waits for the reply, so one message is accepted or refused before the next is
        // sent. No window is closed in between.
        const QDBusMessage reply =
            bus.call(callOf("ShowMessage", {QString("Message %1").arg(i), QString("Text")}));
        if (reply.type() == QDBusMessage::ReplyMessage)
            ++shown;
        else if (reply.errorName() == "org.freedesktop.DBus.Error.LimitsExceeded")
            refusal = reply.errorMessage();
        else
            FAIL() << reply.errorMessage().toStdString();
    }
    // The calls with i from 0 to 19 succeed and the one with i = 20 is refused.
    EXPECT_EQ(shown, 20);
    EXPECT_TRUE(refusal.contains("20 message windows are open")) << refusal.toStdString();

    qv::registerProgramBusTypes();
    // One mebibyte of a single-byte character, so the 1048576 characters are also 1048576 bytes in
    // UTF-8, the number the message has to give.
    const QString huge(1024 * 1024, 'x');
    const QList<qv::BusFieldValue> fields{{"SCH:Time", huge}};
    const QDBusMessage reply = bus.call(callOf("AddTask", {QVariant::fromValue(fields)}));
    EXPECT_EQ(reply.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    // The reason must name the size in place of the value; quoting the value would make the
    // message over a million characters long.
    EXPECT_LT(reply.errorMessage().size(), 400);
    EXPECT_TRUE(reply.errorMessage().contains("(1048576 bytes): not a time"))
        << reply.errorMessage().left(200).toStdString();
    // Here the huge text is the field name, which takes the unknown-field path, and that message
    // has to stay short too.
    const QList<qv::BusFieldValue> named{{huge, "1"}};
    const QDBusMessage unknown = bus.call(callOf("AddTask", {QVariant::fromValue(named)}));
    EXPECT_LT(unknown.errorMessage().size(), 400);
}

}  // namespace
