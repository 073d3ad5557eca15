/*
 * Places windows within the available area of their screen. openInsideScreen sizes and centres a
 * window, then hands it to keepInsideScreen, which installs one show filter per window, marked by
 * a property on it, and fits it at once. From then on each show fits the window again, first
 * inside the event and once more from the event loop. Without a valid screen area a window is only
 * resized, not moved.
 */
#include "shell/ui/screen_fit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace qv {

namespace {

void fitNow(QWidget* window);

// A window's final size (its layout's minimum) and its frame are known only once it is shown:
// every show is followed by one more fit.
class FitOnShow final : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QPointer<QWidget> window = static_cast<QWidget*>(watched);
            fitNow(window);
            QTimer::singleShot(0, window, [window] {
                if (window) fitNow(window);
            });
        }
        return false;
    }
};

}  // namespace

QRect availableScreenArea(const QWidget* window) {
    const QWidget* anchor =
        window->isVisible() || !window->parentWidget() ? window : window->parentWidget()->window();
    QScreen* screen = anchor->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void openInsideScreen(QWidget* window, QSize wanted) {
    const QRect area = availableScreenArea(window);
    if (!area.isValid()) {
        window->resize(wanted);
        return;
    }
    // The minimum size is applied last and wins over the screen: with an area 800 wide, a wanted
    // width of 1000 and a minimum of 900, the window becomes 900 wide.
    const QSize size = wanted.boundedTo(area.size()).expandedTo(window->minimumSize());
    QRect placed(QPoint(), size);
    placed.moveCenter(area.center());
    window->setGeometry(placed);
    keepInsideScreen(window);
}

void keepInsideScreen(QWidget* window) {
    if (!window->property("qvKeptInsideScreen").toBool()) {
        window->setProperty("qvKeptInsideScreen", true);
        window->installEventFilter(new FitOnShow(window));
    }
    fitNow(window);
}

namespace {

void fitNow(QWidget* window) {
    const QRect area = availableScreenArea(window);
    if (!area.isValid()) return;
    // The frame is not known before the window manager has framed the window; the frame of a
    // shown window is kept inside as well.
    const QRect client = window->geometry();
    const QRect framed = window->isVisible() ? window->frameGeometry() : client;
    // While the window is hidden, all four margins are 0. Shown with its client at x 108 and its
    // frame at x 100, left is 8.
    const int left = client.x() - framed.x(), top = client.y() - framed.y();
    const int right = framed.right() - client.right(), bottom = framed.bottom() - client.bottom();
    const QSize size =
        client.size()
            .boundedTo(QSize(area.width() - left - right, area.height() - top - bottom))
            .expandedTo(QSize(1, 1));
    QRect frame(framed.topLeft(), QSize(size.width() + left + right, size.height() + top + bottom));
    // Right and bottom are corrected before left and top, so a frame too large for the area still
    // shows its top left corner.
    if (frame.right() > area.right()) frame.moveRight(area.right());
    if (frame.left() < area.left()) frame.moveLeft(area.left());
    if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
    if (frame.top() < area.top()) frame.moveTop(area.top());
    const QRect placed(frame.x() + left, frame.y() + top, size.width(), size.height());
    if (placed != client) window->setGeometry(placed);
}

}  // namespace

}  // namespace qv
