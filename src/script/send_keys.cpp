// SendKeys splits the text into pieces (a key name, or up to BurstSize plain characters before
// a bracket, or the whole rest) and pauses ScriptingDelay before each.
#include "script/send_keys.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <vector>

#include "core/fixed_text.h"
#include "script/key_names.h"

namespace qv {

namespace {

constexpr Time kLastTimeOfDay = 8640000;
constexpr int kPollHundredths = 2;

void typePlain(const SendKeysContext& context, const QString& text) {
    if (!text.isEmpty()) context.desktop.typeText(text.toStdString());
}

void pause(const SendKeysContext& context) {
    const Time target = context.clock.now() + context.scriptingDelay;
    // Waiting across midnight would wait for a time of day that has passed; skip the pause.
    if (target > kLastTimeOfDay) return;
    context.pacer.waitUntil(target);
}

// Only blanks count as blank: line ends and tabs left at the end are still typed.
bool blank(const QString& text) {
    for (const QChar c : text)
        if (c != u' ') return false;
    return true;
}

bool isMouseCode(int code) {
    const int base = code & 0xFF;
    return base == 1 || base == 2 || base == 3 || base == 5 || base == 6 || base == 7;
}

// A mouse name with modifiers (SHIFTMOUSELEFT): the modifiers are held around the click.
void pressModifiedClick(Desktop& desktop, int code) {
    std::vector<int> modifiers;
    if (code & kShiftBit) modifiers.push_back(kVirtualKeyShift);
    if (code & kCtrlBit) modifiers.push_back(kVirtualKeyControl);
    if (code & kAltBit) modifiers.push_back(kVirtualKeyAlt);
    for (const int key : modifiers) desktop.keyEvent(key, true);
    desktop.sendKeyCode(code & 0xFF);
    for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) desktop.keyEvent(*it, false);
}

}  // namespace

void EventLoopPacer::waitUntil(Time target) {
    const Date day = clock_.today();
    for (Moment now = clock_.moment(); now.date == day && now.time < target;
         now = clock_.moment()) {
        const int wait = std::min<int>(target - now.time, kPollHundredths * 5) * 10;
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer::singleShot(std::max(wait, 1), &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            QThread::msleep(static_cast<unsigned long>(std::max(wait, 1)));
        }
    }
}

void PressKeyName(const SendKeysContext& context, std::string_view name) {
    if (const auto code = LookupKeyName(name)) {
        if (isMouseCode(*code) && (*code & ~0xFF) != 0)
            pressModifiedClick(context.desktop, *code);
        else
            context.desktop.sendKeyCode(*code);
        return;
    }
    const std::string_view trimmed = withoutTrailingBlanks(name);
    const QString upper =
        QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())).toUpper();
    if (upper == u"PAUSE") return;  // only costs its pause
    const std::string value(withoutTrailingBlanks(context.values.GetValue(name)));
    if (!value.empty() && value != name) {
        context.desktop.typeText(value);
    } else {
        context.desktop.typeText(std::string(name));
    }
}

void SendKeys(const SendKeysContext& context, std::string_view keystrokes) {
    QString text = QString::fromUtf8(keystrokes.data(), static_cast<qsizetype>(keystrokes.size()));
    SendKeysFeedback* tray = context.tray;
    const bool trayShown = tray && tray->trayIconShown();
    const std::string imageBefore = trayShown ? tray->trayImage() : std::string();
    const int burst = std::max(1, context.burstSize);
    std::size_t image = 0;
    while (!blank(text)) {
        if (tray && tray->trayIconShown()) {
            tray->setTrayTip("\"Send Keys\" in progress");
            tray->setTrayImage(kSendKeysTrayImages[image]);
            image = (image + 1) % std::size(kSendKeysTrayImages);
        }
        pause(context);
        const qsizetype bracket = text.indexOf(u'[');
        if (bracket < 0) {
            const std::string whole = text.toStdString();
            typePlain(context, QString::fromStdString(std::string(withoutTrailingBlanks(whole))));
            break;
        }
        if (bracket == 0) {
            text.remove(0, 1);
            const qsizetype close = text.indexOf(u']');
            if (close < 0) continue;  // an unmatched "[" is dropped; the rest is plain text
            PressKeyName(context, text.left(close).toStdString());
            text.remove(0, close + 1);
            continue;
        }
        // A burst counts characters, not UTF-16 units: a character above U+FFFF is never
        // split across two bursts.
        qsizetype count = 0;
        for (int characters = 0; count < bracket && characters < burst; ++characters)
            count += (text[count].isHighSurrogate() && count + 1 < bracket &&
                      text[count + 1].isLowSurrogate())
                         ? 2
                         : 1;
        typePlain(context, text.left(count));
        text.remove(0, count);
    }
    if (trayShown) tray->setTrayImage(imageBefore);
}

}  // namespace qv
