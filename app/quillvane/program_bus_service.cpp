// The running program's interface on the session bus.
#include "program_bus_service.h"

#include <unistd.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <QTimer>

#include "bus_task_listing.h"
#include "core/fixed_text.h"
#include "core/iso_date_time.h"
#include "messaging/ui/message_windows.h"
#include "monitor_wiring.h"
#include "platform/dbus/single_instance.h"
#include "schedule/monitor_handoffs.h"
#include "schedule/task_requests.h"
#include "script/script_queue.h"
#include "shell/ui/main_frame.h"

namespace qv {
namespace {

// The most occurrences one preview returns.
constexpr int kMostPreviewed = 1000;
// The message slots' widths in characters.
constexpr std::size_t kTitleWidth = 40;
constexpr std::size_t kTextWidth = 1024;
// The most message windows open when ShowMessage opens one more.
constexpr int kMostBusMessageWindows = 20;
// The longest refusal text a caller gets back.
constexpr qsizetype kLongestRefusal = 400;

// Answers the monitor's rules would ask while previewing count as their default.
class DefaultAnswers final : public Prompter {
    // Nothing is shown and nobody is waited for, so a preview can be finished within the bus call
    // itself.
    int ask(const MessageBoxRequest& request) override { return request.defaultButton; }
};

}  // namespace

// Returns an object only once it is registered, so the caller treats null as running without a bus
// interface. The bus types are registered before the object, because its slots use them in their
// signatures.
std::unique_ptr<ProgramBusService> ProgramBusService::attach(MainFrame& frame, Store& store,
                                                             const Clock& clock,
                                                             MonitorWiring* monitor) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return nullptr;
    registerProgramBusTypes();
    std::unique_ptr<ProgramBusService> service(new ProgramBusService(frame, store, clock, monitor));
    // Exports only the slots marked Q_SCRIPTABLE; a new slot without the mark stays unreachable
    // from the bus.
    if (!bus.registerObject(kProgramObjectPath, service.get(),
                            QDBusConnection::ExportScriptableSlots))
        return nullptr;
    return service;
}

ProgramBusService::ProgramBusService(MainFrame& frame, Store& store, const Clock& clock,
                                     MonitorWiring* monitor)
    : frame_(frame), store_(store), clock_(clock), monitor_(monitor) {}

// The program destroys the service first when it finishes, so no call arrives while the tables and
// the store are being closed.
ProgramBusService::~ProgramBusService() {
    QDBusConnection::sessionBus().unregisterObject(kProgramObjectPath);
}

void ProgramBusService::refuse(const QString& message) {
    // The texts cut what they quote already; this keeps any other reply short too.
    sendErrorReply(QDBusError::InvalidArgs, message.size() > kLongestRefusal
                                                ? message.left(kLongestRefusal) + "..."
                                                : message);
}

void ProgramBusService::refuse(const TaskChange& change) {
    if (change.result == TaskChange::Result::BadField)
        refuse(QString::fromStdString(change.error));
    else
        sendErrorReply(QDBusError::Failed, QString::fromStdString(change.error));
}

bool ProgramBusService::callerAllowed() {
    // A session bus may be shared beyond its user (a bus address handed to another account,
    // a daemon configured to allow anonymous peers): the caller's user decides.
    const QDBusConnectionInterface* bus = connection().interface();
    // The bus itself is asked which user owns the sender's connection, so the answer does not
    // depend on anything the caller puts in the message. A lookup that fails is refused like a
    // foreign user.
    const auto uid = bus ? bus->serviceUid(message().service()) : QDBusReply<uint>();
    if (uid.isValid() && uid.value() == ::getuid()) return true;
    sendErrorReply(QDBusError::AccessDenied, "Quillvane accepts calls only from its own user.");
    return false;
}

// Called after callerAllowed() in the slots that need the monitor, so that another user gets the
// access error and learns nothing about the monitor.
bool ProgramBusService::monitorRunning() {
    if (monitor_) return true;
    sendErrorReply(QDBusError::Failed, "The task monitor is not running (no desktop).");
    return false;
}

void ProgramBusService::Activate() {
    if (!callerAllowed()) return;
    if (frame_.isInTray() || frame_.isMinimized()) {
        frame_.restoreFromMinimized();
    } else {
        frame_.show();
        frame_.raise();
        frame_.activateWindow();
    }
}

qint32 ProgramBusService::AddTask(const QList<BusFieldValue>& fields, QString& warning) {
    if (!callerAllowed()) return 0;
    if (fields.isEmpty()) {
        refuse("nothing to add (no field values)");
        return 0;
    }
    std::vector<TaskFieldValue> assignments;
    for (const BusFieldValue& field : fields)
        assignments.emplace_back(field.field.toStdString(), field.value.toStdString());
    const Moment asked = clock_.moment();
    ScheduleRecord task;
    if (const auto problem = taskFromFields(assignments, asked, task)) {
        refuse(QString::fromStdString(*problem));
        return 0;
    }
    const AddedTask added = addRequestedTask(store_, task, clock_, asked);
    if (!added.error.empty()) {
        sendErrorReply(QDBusError::Failed, QString::fromStdString(added.error));
        return 0;
    }
    QStringList warnings;
    for (const std::string& text : added.warnings) warnings << QString::fromStdString(text);
    warning = warnings.join('\n');
    return added.id;
}

QString ProgramBusService::SetTask(qint32 task, const QList<BusFieldValue>& fields) {
    if (!callerAllowed()) return {};
    if (fields.isEmpty()) {
        refuse("nothing to change (no field values)");
        return {};
    }
    std::vector<TaskFieldValue> assignments;
    for (const BusFieldValue& field : fields)
        assignments.emplace_back(field.field.toStdString(), field.value.toStdString());
    const TaskChange changed = changeRequestedTask(store_, task, assignments, clock_);
    if (changed.result != TaskChange::Result::Done) {
        refuse(changed);
        return {};
    }
    QStringList warnings;
    for (const std::string& text : changed.warnings) warnings << QString::fromStdString(text);
    return warnings.join('\n');
}

void ProgramBusService::RemoveTask(qint32 task) {
    if (!callerAllowed()) return;
    const TaskChange removed = removeRequestedTask(store_, task);
    if (removed.result != TaskChange::Result::Done) {
        refuse(removed);
        return;
    }
}

QList<BusTaskSummary> ProgramBusService::ListTasks(bool all) {
    if (!callerAllowed()) return {};
    // Read in pages between which the program answers other calls.
    setDelayedReply(true);
    BusTaskListing::start(store_, all, connection(), message(), this);
    return {};
}

// Works on an input read from the store plus the current date and time as the starting point, and
// returns each occurrence as ISO date, space, ISO time.
QStringList ProgramBusService::PreviewOccurrences(qint32 task, qint32 count) {
    QStringList out;
    if (!callerAllowed()) return out;
    // Checked before the store is read: 1 and 1000 pass, 0 and 1001 are refused.
    if (count < 1 || count > kMostPreviewed) {
        refuse(QString("count must be from 1 to %1").arg(kMostPreviewed));
        return out;
    }
    OccurrencePreviewInput input;
    input.fromDate = clock_.today();
    input.fromTime = clock_.now();
    input.count = count;
    if (!readPreviewInput(store_, task, input)) {
        refuse(QString("no task %1").arg(task));
        return out;
    }
    DefaultAnswers answers;
    std::vector<PerformedOccurrence> occurrences;
    if (previewOccurrences(input, answers, occurrences) != StoreCode::Ok) {
        sendErrorReply(QDBusError::Failed, "cannot work out the occurrences");
        return out;
    }
    for (const PerformedOccurrence& occurrence : occurrences)
        out.push_back(
            QString::fromStdString(isoDate(occurrence.date) + ' ' + isoTime(occurrence.time)));
    return out;
}

void ProgramBusService::RunTaskNow(qint32 task) {
    if (!callerAllowed() || !monitorRunning()) return;
    ScheduleRecord record;
    // Read during the call, while an unknown task can still be answered with an error.
    if (!readTask(store_, task, record)) {
        refuse(QString("no task %1").arg(task));
        return;
    }
    MonitorWiring* monitor = monitor_;
    // The record is captured by value because the local one is gone when the timer fires. With
    // `this` as context, the timer is dropped if the service is destroyed first, so the monitor
    // pointer is not used after shutdown has begun.
    QTimer::singleShot(0, this, [monitor, record] { monitor->RunTaskNow(record); });
}

void ProgramBusService::StopAllScripts() {
    if (!callerAllowed() || !monitorRunning()) return;
    // Done within the call, unlike running a task or showing a message, so the reply follows the
    // stop request.
    monitor_->queue().stopAll();
}

void ProgramBusService::ShowMessage(const QString& title, const QString& text) {
    if (!callerAllowed() || !monitorRunning()) return;
    MessageSlots message{title.toStdString(), text.toStdString(), {}, {}};
    if (characterCount(message.title) > kTitleWidth) {
        refuse(QString("the title is longer than %1 characters").arg(kTitleWidth));
        return;
    }
    if (characterCount(message.text) > kTextWidth) {
        refuse(QString("the text is longer than %1 characters").arg(kTextWidth));
        return;
    }
    // Windows asked for but not open yet count too: a burst of calls comes before any opens.
    const int open = monitor_->messageWindows().openMessageWindows() + messagesToOpen_;
    if (open >= kMostBusMessageWindows) {
        sendErrorReply(QDBusError::LimitsExceeded,
                       QString("%1 message windows are open, the most ShowMessage opens; close "
                               "some before showing more")
                           .arg(open));
        return;
    }
    ++messagesToOpen_;
    MonitorWiring* monitor = monitor_;
    QTimer::singleShot(0, this, [this, monitor, message] {
        --messagesToOpen_;
        monitor->showMessage(message);
    });
}

}  // namespace qv
