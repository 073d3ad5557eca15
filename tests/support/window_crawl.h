// Walks the windows a program opens and lists the mnemonic clashes among the controls that are
// visible together. A window is explored in every state the walk can reach: each page of its
// stacked pages and tabs, each step of its wizard pager, each choice of its drop lists; the
// buttons a caller allows are pressed and the windows they open explored in turn. Every
// window opened is closed again as its Cancel (or No) would. The menus of each window
// (its menu bar's, its context menus, a frame's tray menu) are checked item by item.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <vector>

class QMenu;
class QWidget;

namespace qv::test {

struct MnemonicClash {
    QString window;
    QString page;
    QString key;           // e.g. "Alt+N"
    QStringList controls;  // each as its class and text
};

// The clashes among the controls of `window` (a top-level window or a document window of a
// frame, whose own menu bar counts with it) that are visible now.
std::vector<MnemonicClash> mnemonicClashes(QWidget* window, const QString& page);

// The clashes among the items of a menu (its letters pick an item while it is open).
std::vector<MnemonicClash> menuClashes(QMenu* menu, const QString& window);

class WindowCrawler {
  public:
    // `mayPress` says whether a button with this caption (its '&' removed) may be pressed.
    explicit WindowCrawler(std::function<bool(const QString& caption)> mayPress);

    // Runs `trigger`; every window that appears meanwhile or right after is explored and
    // closed, and so on for the windows they open.
    // With `modalOnly`, only modal windows are explored meanwhile (the others wait).
    void run(const QString& path, const std::function<void()>& trigger, bool modalOnly = false);
    // Explores a window already open (it stays open).
    void explore(QWidget* window, const QString& path);

    const std::vector<MnemonicClash>& clashes() const { return clashes_; }
    // "path > title" of every window explored, in order.
    const QStringList& visited() const { return visited_; }

  private:
    void handleNewWindows(const QString& path, bool modalOnly);
    void visitPages(QWidget* window, QWidget* within, const QString& page, int depth);
    void checkState(QWidget* window, const QString& page);
    void checkChoices(QWidget* window, const QString& page);
    void pressButtons(QWidget* window, const QString& page);
    void walkPagers(QWidget* window);
    void closeWindow(QWidget* window, const QString& path);
    void addClashes(const std::vector<MnemonicClash>& found);
    bool isKnown(QWidget* window) const;

    std::function<bool(const QString&)> mayPress_;
    std::vector<QPointer<QWidget>> known_;
    std::set<QString> crawledKinds_;  // class and title of windows whose buttons were pressed
    std::vector<QPointer<QWidget>> pressed_;
    std::vector<MnemonicClash> clashes_;
    QStringList visited_;
    int depth_ = 0;         // nested run() calls: only the innermost one looks for windows
    bool pressing_ = true;  // whether the window being explored has its buttons pressed
};

}  // namespace qv::test
