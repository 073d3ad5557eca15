/*
 * Explores a Qt user interface by recursion: run() performs one action and collects the windows
 * that appear, explore() walks each of them state by state, and the page switches, choices and
 * button presses of that walk go through run() again. New windows are thus explored and closed
 * before the walk goes on. The shared depth_ counter leaves the search for windows to the
 * innermost run(). In each state the visible controls are grouped by mnemonic key, and a key with
 * two or more controls becomes a clash. An action may destroy widgets, so QPointer guards are
 * tested after it.
 */
#include "window_crawl.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <map>

#include "store/ui/form/form_pager.h"

namespace qv::test {

namespace {

// Pages of a window deeper than this are not walked (a guard against odd widget trees).
constexpr int kMaxPageDepth = 6;
// Windows opened from windows opened from ... deeper than this are explored, not pressed on.
constexpr int kMaxPressDepth = 14;
// Drop lists with more choices than this hold data (names, hours), not modes of the window.
constexpr int kMaxChoices = 40;

// Whether `widget` belongs to `window` itself rather than to a window inside it.
bool inScope(const QWidget* widget, const QWidget* window) {
    // findChildren() also returns the controls of dialogs parented to `window` and of document
    // windows inside a frame. Climbing from such a control meets the inner window first and rules
    // it out. `window` itself is not tested, so its own controls pass.
    for (const QWidget* p = widget; p && p != window; p = p->parentWidget()) {
        if (p->isWindow() || qobject_cast<const QMdiSubWindow*>(p)) return false;
    }
    return true;
}

QString describe(const QObject* control, const QString& text) {
    return QString("%1 \"%2\"").arg(control->metaObject()->className(), text);
}

void addControl(std::map<QString, QStringList>& byKey, const QObject* control,
                const QString& text) {
    // "&Save" and "&sort" both give Alt+S, while a text without a mnemonic gives an empty sequence
    // and is not recorded.
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (key.isEmpty()) return;
    byKey[key.toString()].append(describe(control, text));
}

void addMenuBar(std::map<QString, QStringList>& byKey, const QMenuBar* bar) {
    for (const QAction* action : bar->actions()) {
        // The bar stands in as the control, since an action is no widget: a top menu is listed as
        // QMenuBar "&File".
        if (action->isVisible()) addControl(byKey, bar, action->text());
    }
}

QString windowName(const QWidget* window) {
    QString title = window->windowTitle();
    // A document window without a title takes that of the widget it holds. The class name is the
    // last resort, which keeps the name usable in paths and in the kind that explore() builds.
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(window); sub && sub->widget()) {
        if (title.isEmpty()) title = sub->widget()->windowTitle();
    }
    if (title.isEmpty()) title = window->metaObject()->className();
    return title;
}

// Qt's own dialogs: their texts are the toolkit's, not this program's.
bool isToolkitDialog(const QWidget* window) {
    return qobject_cast<const QFileDialog*>(window) || qobject_cast<const QPrintDialog*>(window) ||
           qobject_cast<const QColorDialog*>(window) || qobject_cast<const QFontDialog*>(window);
}

std::vector<QWidget*> openWindows() {
    std::vector<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Menus are left out here because explore() checks them as children of their window.
        if (!w->isVisible() || qobject_cast<QMenu*>(w)) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
        windows.push_back(w);
        // Document windows are child widgets, so topLevelWidgets() does not list them. They follow
        // their frame in the result, and the frame is therefore explored first.
        for (QMdiArea* area : w->findChildren<QMdiArea*>()) {
            for (QMdiSubWindow* sub : area->subWindowList()) {
                if (sub->isVisible()) windows.push_back(sub);
            }
        }
    }
    return windows;
}

bool isDirectStack(const QStackedWidget* stack, const QWidget* within) {
    // Another stack between `stack` and `within` means that `stack` sits on one of that other
    // stack's pages; visitPages() reaches it when it recurses into that page.
    for (const QWidget* p = stack->parentWidget(); p && p != within; p = p->parentWidget()) {
        if (qobject_cast<const QStackedWidget*>(p)) return false;
    }
    return true;
}

QString pageName(QStackedWidget* stack, int index) {
    // A QTabWidget keeps its pages in a QStackedWidget of its own, so a stack whose parent is a
    // tab widget takes its page names from the tabs.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
        return tabs->tabText(index).remove('&');
    }
    return QString("page %1").arg(index + 1);
}

void showPage(QStackedWidget* stack, int index) {
    // Switching through the tab widget keeps its tab bar in step with the page shown.
    if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
        tabs->setCurrentIndex(index);
    } else {
        stack->setCurrentIndex(index);
    }
}

// The answer that leaves things as they were: No, else Cancel, else what Escape would give.
QAbstractButton* safeAnswer(QMessageBox* box) {
    // Roles form the outer loop, so a No button wins over a Cancel button that stands before it.
    // The result is null just for a box without buttons, which closeWindow() then rejects like
    // another dialog.
    for (QMessageBox::ButtonRole role : {QMessageBox::NoRole, QMessageBox::RejectRole}) {
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == role) return b;
        }
    }
    if (box->escapeButton()) return box->escapeButton();
    if (box->defaultButton()) return box->defaultButton();
    return box->buttons().isEmpty() ? nullptr : box->buttons().front();
}

// A list's first row is highlighted so the commands that need a record can run.
void highlightFirstRows(QWidget* window) {
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        // A view that already has a current row keeps it; an empty model gives an invalid first
        // index and is left alone.
        if (!inScope(view, window) || !view->model() || view->currentIndex().isValid()) continue;
        const QModelIndex first = view->model()->index(0, 0);
        if (first.isValid()) view->setCurrentIndex(first);
    }
}

}  // namespace

std::vector<MnemonicClash> mnemonicClashes(QWidget* window, const QString& page) {
    std::map<QString, QStringList> byKey;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // isVisibleTo() ignores whether the window itself is showing, but it excludes controls on
        // pages that are not current. Controls that never appear together are therefore not
        // compared.
        if (!inScope(w, window) || !w->isVisibleTo(window)) continue;
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            addControl(byKey, button, button->text());
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            // A label's mnemonic is live only with a buddy to give the focus to.
            if (label->buddy()) addControl(byKey, label, label->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            addControl(byKey, group, group->title());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i)) addControl(byKey, tabs, tabs->tabText(i));
            }
        } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            addMenuBar(byKey, bar);
        }
    }
    std::vector<MnemonicClash> clashes;
    for (const auto& [key, controls] : byKey) {
        // With buttons "&Save" and "&Sort" the list for Alt+S holds two entries and gives one
        // clash naming both.
        if (controls.size() > 1) clashes.push_back({windowName(window), page, key, controls});
    }
    return clashes;
}

std::vector<MnemonicClash> menuClashes(QMenu* menu, const QString& window) {
    std::map<QString, QStringList> byKey;
    for (const QAction* action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator()) continue;
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (!key.isEmpty()) byKey[key.toString()].append("QAction \"" + action->text() + "\"");
    }
    std::vector<MnemonicClash> clashes;
    // A context menu often has no title, so its object name identifies it instead.
    const QString name = menu->title().isEmpty() ? menu->objectName() : menu->title();
    for (const auto& [key, actions] : byKey) {
        if (actions.size() > 1) clashes.push_back({window, "menu " + name, key, actions});
    }
    return clashes;
}

WindowCrawler::WindowCrawler(std::function<bool(const QString&)> mayPress)
    : mayPress_(std::move(mayPress)) {}

void WindowCrawler::run(const QString& path, const std::function<void()>& trigger, bool modalOnly) {
    // The timer below compares this call's depth with depth_: while a deeper run() is active the
    // two differ and this timer does nothing.
    const int depth = ++depth_;
    bool busy = false;
    QTimer poll;
    poll.setInterval(20);
    // A trigger that opens a dialog with exec() does not return until the dialog ends. This timer
    // fires inside the dialog's event loop and explores and closes it there, which lets trigger()
    // return. `busy` stops a second pass when the exploring itself processes events.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (busy || depth_ != depth) return;
        busy = true;
        handleNewWindows(path, modalOnly);
        busy = false;
    });
    poll.start();
    trigger();
    // A window shown without its own event loop is up once the posted events are through.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    // The direct call below now does the looking; with `busy` set, a timer tick during it cannot
    // start another pass over the same windows.
    busy = true;
    handleNewWindows(path, modalOnly);
    poll.stop();
    --depth_;
}

void WindowCrawler::explore(QWidget* window, const QString& path) {
    // The window is registered before the walk starts, or the nested run() calls would take it for
    // a new one and explore it again.
    known_.emplace_back(window);
    visited_ << path + " > " + windowName(window);
    if (isToolkitDialog(window)) return;
    const QString kind = QString(window->metaObject()->className()) + "|" + windowName(window);
    // A window seen before has its states checked again, its buttons are not pressed again.
    const bool pressingBefore = pressing_;
    // insert() reports true only for a class and title not met before, such as "QDialog|Options"
    // the first time. Windows opened during the walk set pressing_ for themselves, so the earlier
    // value is put back at the end.
    pressing_ = crawledKinds_.insert(kind).second;
    for (QMenu* menu : window->findChildren<QMenu*>())
        addClashes(menuClashes(menu, windowName(window)));
    QPointer<QWidget> guard(window);
    // Wizard pagers are walked first, because visitPages() skips their stacks. The guard then
    // tells whether the window survived.
    walkPagers(window);
    if (guard) {
        highlightFirstRows(window);
        visitPages(window, window, QString(), 0);
    }
    pressing_ = pressingBefore;
}

void WindowCrawler::handleNewWindows(const QString& path, bool modalOnly) {
    std::vector<QPointer<QWidget>> fresh;
    // While a modal window is up, the user can reach nothing else.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // If the modal window is already known, nothing is collected, even when other new windows
        // are open.
        if (!isKnown(modal)) fresh.emplace_back(modal);
    } else if (!modalOnly) {
        for (QWidget* w : openWindows()) {
            if (!isKnown(w)) fresh.emplace_back(w);
        }
    }
    for (const QPointer<QWidget>& w : fresh) {
        // Exploring one window can close, hide or explore another one in this list, so each is
        // tested again at its turn.
        if (!w || !w->isVisible() || isKnown(w)) continue;
        // The title is taken before the walk, which may change it.
        const QString title = windowName(w);
        explore(w, path);
        if (w) closeWindow(w, path + " > " + title);
    }
}

void WindowCrawler::visitPages(QWidget* window, QWidget* within, const QString& page, int depth) {
    QPointer<QWidget> guard(window);
    // The state on arrival is checked and its buttons pressed before anything is switched; the
    // loops below rely on this when they skip what was already current.
    checkState(window, page);
    if (guard) pressButtons(window, page);
    if (!guard || depth >= kMaxPageDepth) return;
    std::vector<QPointer<QStackedWidget>> stacks;
    for (QStackedWidget* s : within->findChildren<QStackedWidget*>()) {
        // A wizard's pages are walked the way its pager goes (walkPagers).
        if (qobject_cast<FormPager*>(s->parentWidget())) continue;
        // Just the outermost stacks below `within` are taken. Deeper ones wait for the recursive
        // call on their page, which builds names such as "General / page 2".
        if (inScope(s, window) && isDirectStack(s, within) && s->isVisibleTo(window)) {
            stacks.emplace_back(s);
        }
    }
    // A bare tab bar (a list's tabs) changes what the window shows without pages of its own.
    std::vector<QPointer<QTabBar>> tabBars;
    for (QTabBar* bar : within->findChildren<QTabBar*>()) {
        if (inScope(bar, window) && bar->isVisibleTo(window) &&
            !qobject_cast<QTabWidget*>(bar->parentWidget())) {
            tabBars.emplace_back(bar);
        }
    }
    for (const QPointer<QTabBar>& bar : tabBars) {
        if (!bar || !guard) return;
        const int saved = bar->currentIndex();
        for (int i = 0; bar && guard && i < bar->count(); ++i) {
            // The tab current on arrival was covered by the check at the top.
            if (i == saved) continue;
            const QString name = (page.isEmpty() ? "" : page + " / ") + bar->tabText(i).remove('&');
            run(windowName(window) + " / " + name, [&] { bar->setCurrentIndex(i); });
            if (!guard) return;
            highlightFirstRows(window);
            checkState(window, name);
            if (guard) pressButtons(window, name);
        }
        if (bar && guard) run(windowName(window), [&] { bar->setCurrentIndex(saved); });
    }
    for (const QPointer<QStackedWidget>& stack : stacks) {
        if (!stack || !guard) return;
        const int saved = stack->currentIndex();
        // Unlike the tab bars above, the current page is not skipped: stacks nested in it are
        // reached only through the recursive visit.
        for (int i = 0; stack && guard && i < stack->count(); ++i) {
            const QString name = (page.isEmpty() ? "" : page + " / ") + pageName(stack, i);
            run(windowName(window) + " / " + name, [&] { showPage(stack, i); });
            if (stack && guard) visitPages(window, stack->widget(i), name, depth + 1);
        }
        if (stack && guard) run(windowName(window), [&] { showPage(stack, saved); });
    }
}

void WindowCrawler::checkState(QWidget* window, const QString& page) {
    QPointer<QWidget> guard(window);
    // Clashes of the unchanged state are recorded before checkChoices() starts altering it.
    addClashes(mnemonicClashes(window, page));
    if (guard) checkChoices(window, page);
}

void WindowCrawler::checkChoices(QWidget* window, const QString& page) {
    QPointer<QWidget> guard(window);
    // Makes one choice, then compares the mnemonics and presses buttons again, since a choice can
    // show or enable other controls. Buttons pressed earlier are skipped by pressButtons().
    auto checkChoice = [&](const QString& choice, const std::function<void()>& choose) {
        run(windowName(window) + " [" + choice + "]", choose);
        if (!guard) return;
        const QString where = (page.isEmpty() ? "" : page + " ") + "[" + choice + "]";
        addClashes(mnemonicClashes(window, where));
        pressButtons(window, where);
    };
    std::vector<QPointer<QComboBox>> combos;
    for (QComboBox* c : window->findChildren<QComboBox*>()) {
        if (inScope(c, window) && c->isVisibleTo(window) && c->isEnabled() && !c->isEditable() &&
            c->count() > 1 && c->count() <= kMaxChoices) {
            combos.emplace_back(c);
        }
    }
    for (const QPointer<QComboBox>& combo : combos) {
        if (!combo || !guard) return;
        const int saved = combo->currentIndex();
        for (int i = 0; combo && guard && i < combo->count(); ++i) {
            // The choice present at the start was already checked by checkState(). With three
            // entries and the second one current, the first and third are tried, and the second is
            // then restored.
            if (i != saved) checkChoice(combo->itemText(i), [&] { combo->setCurrentIndex(i); });
        }
        if (combo && guard) run(windowName(window), [&] { combo->setCurrentIndex(saved); });
    }
    // Radio buttons choose modes as drop lists do; the one chosen before is chosen again.
    std::vector<QPointer<QRadioButton>> radios;
    QPointer<QRadioButton> chosenBefore;
    for (QRadioButton* r : window->findChildren<QRadioButton*>()) {
        if (!inScope(r, window) || !r->isVisibleTo(window) || !r->isEnabled()) continue;
        if (r->isChecked() && !chosenBefore) chosenBefore = r;
        // Collected before the clicking starts, because each click changes which button is
        // checked.
        if (!r->isChecked()) radios.emplace_back(r);
    }
    for (const QPointer<QRadioButton>& radio : radios) {
        if (!radio || !guard) return;
        checkChoice(QString(radio->text()).remove('&'), [&] { radio->click(); });
    }
    if (chosenBefore && guard) run(windowName(window), [&] { chosenBefore->click(); });
}

void WindowCrawler::pressButtons(QWidget* window, const QString& page) {
    // pressing_ is false in a window whose kind was crawled before, and the depth limit ends
    // chains of windows that keep opening others.
    if (!pressing_ || depth_ >= kMaxPressDepth) return;
    QPointer<QWidget> guard(window);
    std::vector<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;
        if (!inScope(b, window) || !b->isVisibleTo(window) || !b->isEnabled()) continue;
        // pressed_ holds QPointers, which turn null when a button is destroyed, so a new button at
        // a reused address is not mistaken for an old one.
        if (std::find(pressed_.begin(), pressed_.end(), b) != pressed_.end()) continue;
        // The caller's rule sees the plain caption: "&Close" is passed as "Close".
        if (!mayPress_(QString(b->text()).remove('&').trimmed())) continue;
        buttons.emplace_back(b);
    }
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!guard) return;
        // An earlier press in this loop may have destroyed, hidden or disabled this button.
        if (!b || !b->isVisibleTo(window) || !b->isEnabled()) continue;
        // Noted before the click, which may destroy the button; later visits to other states of
        // the window then leave it alone.
        pressed_.emplace_back(b);
        const QString where = windowName(window) + (page.isEmpty() ? "" : " / " + page) + " / " +
                              QString(b->text()).remove('&');
        run(where, [&] { b->click(); });
    }
}

void WindowCrawler::walkPagers(QWidget* window) {
    QPointer<QWidget> guard(window);
    std::vector<QPointer<FormPager>> pagers;
    for (FormPager* p : window->findChildren<FormPager*>()) {
        if (inScope(p, window)) pagers.emplace_back(p);
    }
    for (const QPointer<FormPager>& pager : pagers) {
        if (!pager || !guard) return;
        // The pager may stand on a later step when the window opens, so the walk first returns it
        // to the start.
        run(windowName(window), [&] { pager->restart(); });
        for (int step = 0; pager && guard && step < pager->pageCount(); ++step) {
            // Depth 1 counts the pager's page as one level of nesting toward kMaxPageDepth.
            visitPages(window, pager->currentPageWidget(), pager->currentTitle().remove('&'), 1);
            if (!pager || !guard) return;
            const int before = pager->currentPage();
            run(windowName(window) + " / " + pager->currentTitle(), [&] { pager->next(); });
            // next() that leaves the page number unchanged has reached the end or was held back,
            // and repeating it would visit the same page again. pageCount() bounds the loop as
            // well.
            if (!pager || pager->currentPage() == before) break;
        }
        if (pager && guard) run(windowName(window), [&] { pager->restart(); });
    }
}

void WindowCrawler::closeWindow(QWidget* window, const QString& path) {
    QPointer<QWidget> guard(window);
    // Closing a modal window lets its event loop end only once this returns: the windows
    // behind it wait until then.
    run(
        path + " (closing)",
        [&] {
            // Events handled before the trigger runs may already have destroyed the window.
            if (!guard) return;
            if (auto* box = qobject_cast<QMessageBox*>(guard.data())) {
                if (QAbstractButton* answer = safeAnswer(box)) {
                    answer->click();
                    return;
                }
            }
            if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
                // reject() ends a dialog as Cancel does, while other windows get an ordinary close
                // request. Either may raise a question box, which the surrounding run() explores
                // and answers.
                dialog->reject();
            } else {
                guard->close();
            }
        },
        true);
    // A window that stays (its close was refused) is put away so the walk can go on.
    if (guard && guard->isVisible()) {
        if (auto* dialog = qobject_cast<QDialog*>(guard.data())) {
            // done() ends the dialog without going through reject() again. A dialog left open
            // would keep its exec() from returning, and with it the trigger that opened it.
            dialog->done(QDialog::Rejected);
        } else {
            guard->hide();
        }
    }
}

void WindowCrawler::addClashes(const std::vector<MnemonicClash>& found) {
    for (const MnemonicClash& clash : found) {
        // The page is not compared, so a clash seen on several pages or under several choices is
        // listed once, with the page where it was first found.
        const bool seen =
            std::any_of(clashes_.begin(), clashes_.end(), [&](const MnemonicClash& c) {
                return c.window == clash.window && c.key == clash.key &&
                       c.controls == clash.controls;
            });
        if (!seen) clashes_.push_back(clash);
    }
}

bool WindowCrawler::isKnown(QWidget* window) const {
    // A window that is merely hidden stays known and is not explored when shown again. The pointer
    // of a destroyed one is null and matches no later window.
    return std::any_of(known_.begin(), known_.end(),
                       [window](const QPointer<QWidget>& w) { return w == window; });
}

}  // namespace qv::test
