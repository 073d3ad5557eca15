// The running program's interface on the session bus (org.quillvane.Quillvane1, described in
// dbus/org.quillvane.Quillvane1.xml): calls are served on the GUI thread, only for callers
// of the same user. Work that may open a window (run a task, show a message) is done after
// the reply, so a question box does not hold the caller.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/clock.h"
#include "platform/dbus/program_bus_types.h"
#include "schedule/task_requests.h"
#include "store/store.h"

namespace qv {

class MainFrame;
class MonitorWiring;

class ProgramBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillvane.Quillvane1")
  public:
    // Registers the object on the session bus; null when there is no session bus. Without
    // a monitor (no desktop), the calls that need it answer with an error.
    static std::unique_ptr<ProgramBusService> attach(MainFrame& frame, Store& store,
                                                     const Clock& clock, MonitorWiring* monitor);
    ~ProgramBusService() override;

  public slots:
    Q_SCRIPTABLE void Activate();
    Q_SCRIPTABLE qint32 AddTask(const QList<qv::BusFieldValue>& fields, QString& warning);
    Q_SCRIPTABLE QString SetTask(qint32 task, const QList<qv::BusFieldValue>& fields);
    Q_SCRIPTABLE void RemoveTask(qint32 task);
    Q_SCRIPTABLE QList<qv::BusTaskSummary> ListTasks(bool all);
    Q_SCRIPTABLE QStringList PreviewOccurrences(qint32 task, qint32 count);
    Q_SCRIPTABLE void RunTaskNow(qint32 task);
    Q_SCRIPTABLE void StopAllScripts();
    Q_SCRIPTABLE void ShowMessage(const QString& title, const QString& text);

  private:
    ProgramBusService(MainFrame& frame, Store& store, const Clock& clock, MonitorWiring* monitor);
    // False (and an error reply sent) when the caller is another user.
    bool callerAllowed();
    // False (and an error reply sent) when there is no task monitor.
    bool monitorRunning();
    void refuse(const QString& message);
    // Sends the error reply of a change or removal that was not made: bad fields get
    // InvalidArgs, a missing task and store failures Failed.
    void refuse(const TaskChange& change);

    MainFrame& frame_;
    Store& store_;
    const Clock& clock_;
    MonitorWiring* monitor_;
    int messagesToOpen_ = 0;  // ShowMessage windows asked for, not yet open
};

}  // namespace qv
