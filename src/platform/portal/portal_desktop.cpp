// PortalDesktop: the session is started at the first input; the restore token it brings is
// written beside the program's settings and offered to the next session.
#include "platform/portal/portal_desktop.h"

#include "platform/x11/virtual_keys.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

namespace qv::portal {

namespace {

constexpr std::uint32_t kButtonLeft = 0x110;  // linux/input-event-codes.h BTN_LEFT
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;
constexpr int kProbeTimeoutMs = 5000;

QString readToken(const std::string& path) {
    if (path.empty()) return {};
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// Owner-only: the token stands for the user's permission to drive the desktop.
void writeToken(const std::string& path, const QString& token) {
    if (path.empty()) return;
    const QString file = QString::fromStdString(path);
    const QString folder = QFileInfo(file).absolutePath();
    if (!QDir().mkpath(folder)) return;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    out.write(token.toUtf8() + '\n');
    out.commit();
}

}  // namespace

std::unique_ptr<PortalDesktop> PortalDesktop::open(PortalDesktopOptions options) {
    if (!RemoteDesktopSession::available(QDBusConnection::sessionBus(), kProbeTimeoutMs))
        return nullptr;
    return std::unique_ptr<PortalDesktop>(new PortalDesktop(std::move(options)));
}

PortalDesktop::PortalDesktop(PortalDesktopOptions options)
    : options_(std::move(options)), session_(QDBusConnection::sessionBus(), options_.timeouts) {}

void PortalDesktop::log(std::string_view text) {
    if (options_.log) options_.log->LogEvent("Script", text);
}

bool PortalDesktop::refuse() {
    log(kNoWindowList);
    return false;
}

std::string PortalDesktop::focusedWindowTitle() {
    refuse();
    return {};
}

bool PortalDesktop::ensureSession() {
    std::lock_guard guard(lock_);
    if (session_.started()) return true;
    if (refused_) return false;
    const QString known = readToken(options_.restoreTokenFile);
    switch (session_.start(known)) {
        case SessionOutcome::Started:
            if (!session_.restoreToken().isEmpty() && session_.restoreToken() != known)
                writeToken(options_.restoreTokenFile, session_.restoreToken());
            return true;
        case SessionOutcome::Denied:
            log(kInputDenied);
            break;
        case SessionOutcome::NoAnswer:
            log(kInputNoAnswer);
            break;
        case SessionOutcome::NoPortal:
        case SessionOutcome::Failed:
            log(kInputFailed);
            break;
    }
    refused_ = true;
    return false;
}

bool PortalDesktop::tapKeysym(std::uint32_t keysym) {
    return session_.keysym(keysym, true) && session_.keysym(keysym, false);
}

bool PortalDesktop::keyEvent(int virtualKey, bool down) {
    std::lock_guard guard(lock_);
    const auto keysym = static_cast<std::uint32_t>(x11::keysymForVirtualKey(virtualKey & 0xFF));
    if (!keysym || !ensureSession()) return false;
    return session_.keysym(keysym, down);
}

bool PortalDesktop::sendKeyCode(int keyCode) {
    std::lock_guard guard(lock_);
    if (const auto click = mouseClickOfKeyCode(keyCode))
        return clickMouse(click->button, click->clicks);
    if (keyCode < 8 || keyCode > 0x7FF) return false;
    const auto keysym = static_cast<std::uint32_t>(x11::keysymForVirtualKey(keyCode & 0xFF));
    if (!keysym || !ensureSession()) return false;
    std::vector<std::uint32_t> modifiers;
    if (keyCode & kShiftBit) modifiers.push_back(x11::keysymForVirtualKey(kVirtualKeyShift));
    if (keyCode & kCtrlBit) modifiers.push_back(x11::keysymForVirtualKey(kVirtualKeyControl));
    if (keyCode & kAltBit) modifiers.push_back(x11::keysymForVirtualKey(kVirtualKeyAlt));
    bool sent = true;
    for (std::uint32_t modifier : modifiers) sent = sent && session_.keysym(modifier, true);
    sent = sent && tapKeysym(keysym);
    // Held modifiers are let go even when a press failed.
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) session_.keysym(*it, false);
    return sent;
}

bool PortalDesktop::typeText(const std::string& utf8) {
    std::lock_guard guard(lock_);
    if (!ensureSession()) return false;
    for (char32_t codePoint : QString::fromStdString(utf8).toUcs4()) {
        const auto keysym = static_cast<std::uint32_t>(x11::keysymForCodePoint(codePoint));
        if (keysym && !tapKeysym(keysym)) return false;
    }
    return true;
}

bool PortalDesktop::clickMouse(MouseButton button, int clicks) {
    std::lock_guard guard(lock_);
    if (!ensureSession()) return false;
    const std::uint32_t code = button == MouseButton::Left    ? kButtonLeft
                               : button == MouseButton::Right ? kButtonRight
                                                              : kButtonMiddle;
    for (int i = 0; i < clicks; ++i) {
        if (!session_.button(code, true) || !session_.button(code, false)) return false;
    }
    return true;
}

}  // namespace qv::portal
