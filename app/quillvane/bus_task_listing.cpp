#include "bus_task_listing.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>

#include "schedule/task_requests.h"

namespace qv {
namespace {

// Records read between two looks at the clock.
constexpr std::size_t kRecordsPerLook = 50;

}  // namespace

void BusTaskListing::start(Store& store, bool all, const QDBusConnection& connection,
                           const QDBusMessage& request, QObject* parent) {
    auto* listing = new BusTaskListing(store, all, connection, request, parent);
    QTimer::singleShot(0, listing, &BusTaskListing::readPage);
}

BusTaskListing::BusTaskListing(Store& store, bool all, const QDBusConnection& connection,
                               const QDBusMessage& request, QObject* parent)
    : QObject(parent), listing_(store, all), connection_(connection), request_(request) {}

void BusTaskListing::readPage() {
    QElapsedTimer page;
    page.start();
    const auto line = [this](const ScheduleRecord& task) {
        const TaskSummary summary = summarizeTask(task);
        tasks_.push_back({summary.id, QString::fromStdString(summary.next),
                          QString::fromStdString(summary.taskType),
                          QString::fromStdString(summary.scheduleType),
                          QString::fromStdString(summary.description), summary.disabled,
                          QString::fromStdString(summary.category)});
    };
    bool more = true;
    while (more && page.elapsed() < kListingPageMs) more = listing_.readPage(kRecordsPerLook, line);
    if (more) {
        QTimer::singleShot(0, this, &BusTaskListing::readPage);
        return;
    }
    if (const auto& failed = listing_.error())
        connection_.send(
            request_.createErrorReply(QDBusError::Failed, QString::fromStdString(*failed)));
    else
        connection_.send(request_.createReply(QVariant::fromValue(tasks_)));
    deleteLater();
}

}  // namespace qv
