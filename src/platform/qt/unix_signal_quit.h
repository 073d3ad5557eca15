// Turns SIGTERM, SIGINT and SIGHUP into an orderly quit of the Qt event loop, so the
// program closes as it does when the user chooses Exit.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace qv {

class UnixSignalQuit : public QObject {
    Q_OBJECT
  public:
    // Installs the handlers; only one instance may exist.
    explicit UnixSignalQuit(QObject* parent = nullptr);
    ~UnixSignalQuit() override;

  signals:
    // Emitted on the GUI thread when a termination signal arrived.
    void terminationRequested(int signalNumber);

  private:
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace qv
