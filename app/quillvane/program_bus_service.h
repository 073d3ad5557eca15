// The running program's interface on the session bus (org.quillvane.Quillvane1, described in
// dbus/org.quillvane.Quillvane1.xml): calls are served on the GUI thread, only for callers
// of the same user.
#pragma once

#include <QDBusContext>
#include <QObject>
#include <memory>

namespace qv {

class MainFrame;

class ProgramBusService : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillvane.Quillvane1")
  public:
    // Registers the object on the session bus; null when there is no session bus.
    static std::unique_ptr<ProgramBusService> attach(MainFrame& frame);
    ~ProgramBusService() override;

  public slots:
    // Brings the frame forward (from the tray or minimised).
    Q_SCRIPTABLE void Activate();

  private:
    explicit ProgramBusService(MainFrame& frame);
    // False (and an error reply sent) when the caller is another user.
    bool callerAllowed();

    MainFrame& frame_;
};

}  // namespace qv
