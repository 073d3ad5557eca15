#include "platform/qt/document_mnemonics.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <functional>
#include <vector>

namespace qv {

namespace {

bool hasMnemonic(const QString& text, int key) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(text);
    return !mnemonic.isEmpty() && mnemonic[0].key() == static_cast<Qt::Key>(key);
}

// Whether `widget` belongs to `document` itself rather than to a window inside it.
bool inDocument(const QWidget* widget, const QWidget* document) {
    for (const QWidget* p = widget; p && p != document; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p)) return false;
    }
    return true;
}

// A group box's mnemonic goes to its chosen radio button, else its first entry.
void focusGroup(QGroupBox* group) {
    if (group->isCheckable()) {
        group->setChecked(!group->isChecked());
        return;
    }
    QWidget* first = nullptr;
    for (QWidget* child : group->findChildren<QWidget*>()) {
        if (!child->isVisible() || !child->isEnabled() || !(child->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(child); radio && radio->isChecked()) {
            first = radio;
            break;
        }
        if (!first) first = child;
    }
    if (first) first->setFocus(Qt::ShortcutFocusReason);
}

// What each control with the key's mnemonic in the document would do for it.
std::vector<std::function<void()>> mnemonicActions(QWidget* document, int key) {
    std::vector<std::function<void()>> actions;
    for (QWidget* w : document->findChildren<QWidget*>()) {
        if (!inDocument(w, document) || !w->isVisible() || !w->isEnabled()) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (!hasMnemonic(button->text(), key)) continue;
            actions.push_back([button] {
                if (button->focusPolicy() != Qt::NoFocus) button->setFocus(Qt::ShortcutFocusReason);
                button->animateClick();
            });
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            QWidget* buddy = label->buddy();
            if (!buddy || !hasMnemonic(label->text(), key)) continue;
            actions.push_back([buddy] { buddy->setFocus(Qt::ShortcutFocusReason); });
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            if (hasMnemonic(group->title(), key)) actions.push_back([group] { focusGroup(group); });
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i) && tabs->isTabEnabled(i) &&
                    hasMnemonic(tabs->tabText(i), key)) {
                    actions.push_back([tabs, i] { tabs->setCurrentIndex(i); });
                }
            }
        }
    }
    return actions;
}

}  // namespace

DocumentMnemonics::DocumentMnemonics(QMdiArea* area, QMenuBar* menuBar, QObject* parent)
    : QObject(parent), area_(area), menuBar_(menuBar) {
    qApp->installEventFilter(this);
}

DocumentMnemonics::~DocumentMnemonics() = default;

QWidget* DocumentMnemonics::documentOf(QWidget* focus) const {
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
            return sub->mdiArea() == area_ ? sub : nullptr;
        if (w->isWindow()) return nullptr;
    }
    return nullptr;
}

bool DocumentMnemonics::menuBarHas(int key) const {
    for (const QAction* action : menuBar_->actions()) {
        if (action->isVisible() && hasMnemonic(action->text(), key)) return true;
    }
    return false;
}

bool DocumentMnemonics::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (type == QEvent::KeyPress) {
        // The press whose override was answered here has been handled already.
        if (eatenKey_ != 0 && key->key() == eatenKey_) {
            eatenKey_ = 0;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    eatenKey_ = 0;
    const bool altOnly = (key->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
    const int code = key->key();
    const bool letterOrDigit =
        (code >= Qt::Key_A && code <= Qt::Key_Z) || (code >= Qt::Key_0 && code <= Qt::Key_9);
    // The override goes to the focus widget first, then up its parents: the first one decides.
    auto* receiver = qobject_cast<QWidget*>(watched);
    if (!altOnly || !letterOrDigit || !receiver || !menuBarHas(code)) {
        return QObject::eventFilter(watched, event);
    }
    QWidget* document = documentOf(receiver);
    if (!document) return QObject::eventFilter(watched, event);
    const std::vector<std::function<void()>> actions = mnemonicActions(document, code);
    // None: the menu is meant. Several: the document's own clash, left as Qt handles it.
    if (actions.size() != 1) return QObject::eventFilter(watched, event);
    actions.front()();
    key->accept();
    eatenKey_ = code;
    return true;
}

}  // namespace qv
