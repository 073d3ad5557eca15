// The running program's bus while it lists many tasks: adds COUNT tasks through AddTask (as a
// user's script would), then asks ListTasks(false) without waiting and, until its answer
// comes, calls Activate again and again; prints how long the listing took and the longest
// an Activate waited (the time the program's GUI thread was held).
//   bus_listing DATA_FOLDER COUNT
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dbus/program_bus_types.h"
#include "platform/dbus/single_instance.h"

namespace {

// Measures how responsive a running program stays by talking to it over the session bus. Each
// request is built by callOf, which derives the bus name from the data folder, so the folder given
// has to be the one the running program uses. The tasks are added one by one with blocking calls;
// then a single asynchronous ListTasks is left pending while blocking Activate calls probe the
// program. The first error reply to AddTask or Activate ends the run with 1.
QDBusMessage callOf(const std::string& folder, const QString& method) {
    return QDBusMessage::createMethodCall(qv::programBusName(folder), qv::kProgramObjectPath,
                                          qv::kProgramInterface, method);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER COUNT\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const int count = std::atoi(argv[2]);
    // The field list and the task summaries are custom types, which QtDBus can only marshal once
    // they are registered, so this comes before the first message.
    qv::registerProgramBusTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();

    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= count; ++i) {
        QDBusMessage add = callOf(folder, "AddTask");
        // The remainders keep each value valid: days stop at 28, which every month has, and
        // minutes at 59. Task 1 gets 2040-02-02 at 09:01, task 12 gets 2040-01-13 at 09:12.
        QList<qv::BusFieldValue> fields{
            {"SCH:Description", QString("Bus task %1").arg(i)},
            {"SCH:TaskType", "Display Message"},
            {"SCH:ScheduleType", "Once"},
            {"SCH:Date", QString("2040-%1-%2")
                             .arg(1 + i % 12, 2, 10, QChar('0'))
                             .arg(1 + i % 28, 2, 10, QChar('0'))},
            {"SCH:Time", QString("09:%1").arg(i % 60, 2, 10, QChar('0'))}};
        add.setArguments({QVariant::fromValue(fields)});
        const QDBusMessage reply = bus.call(add, QDBus::Block, 60000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "AddTask %d: %s\n", i, qPrintable(reply.errorMessage()));
            return 1;
        }
    }
    if (count > 0) std::printf("AddTask x %d: %lld ms\n", count, timer.elapsed());

    QDBusMessage list = callOf(folder, "ListTasks");
    list.setArguments({false});
    timer.restart();
    QDBusPendingCall pending = bus.asyncCall(list, 600000);
    qint64 longestActivate = 0;
    int activates = 0;
    while (!pending.isFinished()) {
        QElapsedTimer one;
        one.start();
        const QDBusMessage reply = bus.call(callOf(folder, "Activate"), QDBus::Block, 600000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "Activate: %s\n", qPrintable(reply.errorMessage()));
            return 1;
        }
        longestActivate = std::max(longestActivate, one.elapsed());
        ++activates;
        // The answer to ListTasks is taken in when events are processed; without this the loop
        // might not see the pending call finish.
        QCoreApplication::processEvents();
    }
    // Taken after the last Activate has returned, so the listing time can be too long by up to
    // about one such call.
    const qint64 listed = timer.elapsed();
    QDBusPendingReply<QList<qv::BusTaskSummary>> tasks = pending;
    tasks.waitForFinished();
    // A failed listing also counts as finished and ends the loop above, so the error has to be
    // checked before the value is used.
    if (tasks.isError()) {
        std::fprintf(stderr, "ListTasks: %s\n", qPrintable(tasks.error().message()));
        return 1;
    }
    std::printf("ListTasks(false): %lld tasks in %lld ms\n",
                static_cast<long long>(tasks.value().size()), listed);
    std::printf("Activate during the listing: %d calls, longest %lld ms\n", activates,
                longestActivate);
    return 0;
}
