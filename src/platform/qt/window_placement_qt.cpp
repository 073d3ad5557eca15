// The Qt side of window placement: reads a widget's state and applies a stored one.
#include "platform/qt/window_placement_qt.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QWidget>
#include <utility>

namespace qv {

namespace {

QWidget* placedWidget(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

bool isResizable(const QWidget* w) {
    return w->minimumSize() != w->maximumSize();
}

// Wayland neither tells a client where its top-level windows are nor lets it place them; a
// sub-window inside the frame is placed by the frame itself.
bool positionsKnown(const QWidget* w) {
    return !(w->isWindow() && QGuiApplication::platformName().startsWith(QLatin1String("wayland")));
}

std::string& programPlacementFile() {
    static std::string path;
    return path;
}

}  // namespace

void setPlacementFile(std::string path) {
    programPlacementFile() = std::move(path);
}

const std::string& placementFile() {
    return programPlacementFile();
}

WindowPlacement placementOf(QWidget* window) {
    QWidget* w = placedWidget(window);
    WindowPlacement p;
    p.minimized = w->isMinimized();
    if (p.minimized) return p;
    p.maximized = w->isMaximized();
    QRect normal = w->geometry();
    if (p.maximized) {
        if (w->isWindow() && w->normalGeometry().isValid()) {
            normal = w->normalGeometry();
        } else {
            // A child window knows its normal size only once it is taken out of the
            // maximised state.
            w->showNormal();
            normal = w->geometry();
        }
    }
    p.x = normal.x();
    p.y = normal.y();
    p.width = normal.width();
    p.height = normal.height();
    return p;
}

void savePlacement(QWidget* window, std::string_view section, const std::string& iniPath) {
    if (iniPath.empty()) return;
    IniFile ini(iniPath);
    savePlacementTo(ini, section, placementOf(window), positionsKnown(placedWidget(window)));
}

void restorePlacement(QWidget* window, std::string_view section, const std::string& iniPath) {
    if (iniPath.empty()) return;
    QWidget* w = placedWidget(window);
    const IniFile ini(iniPath);
    const PlacementRestore r =
        readPlacementFrom(ini, section, w->isMaximized(), isResizable(w), positionsKnown(w));
    if (r.resize && !r.move) {
        w->resize(r.width, r.height);
    } else if (r.resize) {
        w->setGeometry(r.x, r.y, r.width, r.height);
    } else if (r.move) {
        w->setGeometry(r.x, r.y, w->width(), w->height());
    }
    if (r.maximize) w->setWindowState(w->windowState() | Qt::WindowMaximized);
}

}  // namespace qv
