// PortalDesktop: the session is started at the first input; the restore token it brings is
// written beside the program's settings and offered to the next session. Each window call asks
// KWin afresh: its list is never cached.
#include "platform/portal/portal_desktop.h"

#include "platform/atspi/accessible_texts.h"
#include "platform/x11/virtual_keys.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <algorithm>

namespace qv::portal {

namespace {

constexpr std::uint32_t kButtonLeft = 0x110;  // linux/input-event-codes.h BTN_LEFT
constexpr std::uint32_t kButtonRight = 0x111;
constexpr std::uint32_t kButtonMiddle = 0x112;
constexpr int kProbeTimeoutMs = 5000;
constexpr int kActivationWaitMs = 1000;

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
    // The portal's answers are signals, delivered by the application's event loop.
    if (!QCoreApplication::instance()) return nullptr;
    if (!RemoteDesktopSession::available(QDBusConnection::sessionBus(), kProbeTimeoutMs))
        return nullptr;
    return std::unique_ptr<PortalDesktop>(new PortalDesktop(std::move(options)));
}

PortalDesktop::PortalDesktop(PortalDesktopOptions options)
    : options_(std::move(options)),
      session_(QDBusConnection::sessionBus(), options_.timeouts),
      kwin_(KWinWindows::open(options_.timeouts.requestMs)) {}

std::optional<std::vector<std::pair<WindowId, KWinWindow>>> PortalDesktop::windows(
    KWinAction action, WindowId window) {
    std::lock_guard guard(lock_);
    if (!kwin_) return std::nullopt;
    std::string target;
    if (window) {
        const auto known = internalIds_.find(window);
        if (known == internalIds_.end()) return std::nullopt;
        target = known->second;
    }
    auto listed = kwin_->run(action, target);
    if (!listed) return std::nullopt;
    std::vector<std::pair<WindowId, KWinWindow>> result;
    for (KWinWindow& entry : *listed) {
        auto [it, added] = ids_.try_emplace(entry.internalId, nextId_);
        if (added) internalIds_[nextId_++] = entry.internalId;
        result.emplace_back(it->second, std::move(entry));
    }
    return result;
}

bool PortalDesktop::act(KWinAction action, WindowId window) {
    if (!kwin_) return refuse();
    const auto before = windows(KWinAction::List);
    if (!before || std::none_of(before->begin(), before->end(),
                                [&](const auto& entry) { return entry.first == window; }))
        return false;
    return windows(action, window).has_value();
}

std::vector<TopLevelWindow> PortalDesktop::topLevelWindows() {
    std::vector<TopLevelWindow> result;
    if (const auto listed = windows(KWinAction::List)) {
        for (const auto& [id, window] : *listed)
            if (!window.caption.empty()) result.push_back({id, window.caption, 0});
    }
    return result;
}

std::vector<ChildText> PortalDesktop::childTexts(WindowId window) {
    const auto listed = windows(KWinAction::List);
    if (!listed) return {};
    std::string title;
    for (const auto& [id, entry] : *listed)
        if (id == window) title = entry.caption;
    if (title.empty()) return {};
    // The accessibility bus is searched by title alone (no process is known here).
    for (const auto& [id, entry] : *listed)
        if (id != window && entry.caption == title) return {};
    return atspi::readAccessibleTexts(0, title).value_or(std::vector<ChildText>{});
}

WindowId PortalDesktop::focusedWindow() {
    if (const auto listed = windows(KWinAction::List)) {
        for (const auto& [id, window] : *listed)
            if (window.active) return id;
    }
    return 0;
}

bool PortalDesktop::giveFocus(WindowId window) {
    if (!act(KWinAction::Activate, window)) return false;
    const QDeadlineTimer deadline(kActivationWaitMs);
    do {
        if (focusedWindow() == window) return true;
    } while (!deadline.hasExpired());
    return false;
}

bool PortalDesktop::requestClose(WindowId window) {
    return act(KWinAction::Close, window);
}

bool PortalDesktop::iconify(WindowId window) {
    return act(KWinAction::Minimize, window);
}

bool PortalDesktop::maximize(WindowId window) {
    return act(KWinAction::Maximize, window);
}

bool PortalDesktop::showWithoutFocus(WindowId window, WindowId previous) {
    if (!kwin_) return refuse();
    const auto listed = windows(KWinAction::List);
    if (!listed) return false;
    auto listedHere = [&](WindowId id) {
        return std::any_of(listed->begin(), listed->end(),
                           [id](const auto& entry) { return entry.first == id; });
    };
    return listedHere(window) && listedHere(previous) && giveFocus(previous);
}

void PortalDesktop::log(std::string_view text) {
    if (options_.log) options_.log->LogEvent("Script", text);
}

bool PortalDesktop::refuse() {
    log(kNoWindowList);
    return false;
}

std::string PortalDesktop::focusedWindowTitle() {
    if (!kwin_) {
        refuse();
        return {};
    }
    if (const auto listed = windows(KWinAction::List)) {
        for (const auto& [id, window] : *listed)
            if (window.active) return window.caption;
    }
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
