// A session of the RemoteDesktop portal (org.freedesktop.portal.RemoteDesktop) for keyboard and
// pointer input: CreateSession, SelectDevices (kept until revoked, with the restore token of an
// earlier session so that the user is asked only once), Start (where the desktop may ask the
// user), then the Notify* calls. Pointer motion is not sent: absolute positions need a
// ScreenCast stream, and the Desktop seam moves no pointer.
#pragma once

#include <QDBusConnection>
#include <QString>

#include <cstdint>

namespace qv::portal {

struct SessionTimeouts {
    int requestMs = 10'000;  // CreateSession, SelectDevices and each input call
    int startMs = 120'000;   // Start: the user may be reading a permission prompt
};

enum class SessionOutcome {
    Started,
    Denied,    // the user (or the desktop's policy) refused
    NoAnswer,  // the portal did not answer in time
    NoPortal,  // no RemoteDesktop portal on the session bus
    Failed,    // the portal answered with an error
};

class RemoteDesktopSession {
  public:
    explicit RemoteDesktopSession(QDBusConnection bus, SessionTimeouts timeouts = {});
    ~RemoteDesktopSession();
    RemoteDesktopSession(const RemoteDesktopSession&) = delete;
    RemoteDesktopSession& operator=(const RemoteDesktopSession&) = delete;

    // Whether the session bus has a RemoteDesktop portal offering a keyboard.
    static bool available(QDBusConnection bus, int timeoutMs);

    // Opens the session; `restoreToken` (may be empty) is the one an earlier session gave.
    SessionOutcome start(const QString& restoreToken);
    bool started() const { return !sessionPath_.isEmpty() && started_; }
    // The token the portal gave for the next session (empty when it gave none).
    const QString& restoreToken() const { return restoreToken_; }
    // What went wrong in start() or the last input call, for the log.
    const QString& error() const { return error_; }

    // Presses or releases the key of an X11/XKB keysym. False when the call failed (the session
    // is then closed: the desktop may have ended it).
    bool keysym(std::uint32_t keysym, bool pressed);
    // Presses or releases a pointer button by its evdev code (0x110 is the left button).
    bool button(std::uint32_t evdevButton, bool pressed);
    // Ends the session.
    void close();

  private:
    bool notify(const QString& method, const QVariantList& values);

    QDBusConnection bus_;
    SessionTimeouts timeouts_;
    QString sessionPath_;
    bool started_ = false;
    QString restoreToken_;
    QString error_;
};

}  // namespace qv::portal
