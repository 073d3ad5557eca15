// Drawn rather than shipped as pictures: four small symbols that read at 16 pixels.
#include "schedule/ui/schedule_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>

namespace qv {
namespace {

// Paints one of four task symbols on a transparent 16 by 16 pixmap and wraps it as an icon.
// Callers reach it through taskIconImage, which draws the full set on first use and afterwards
// hands out the stored icons.
QIcon draw(TaskIcon icon) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (icon) {
        case TaskIcon::Done: {  // a green tick
            p.setPen(QPen(QColor(0, 128, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath tick;
            tick.moveTo(3, 8.5);
            tick.lineTo(6.5, 12);
            tick.lineTo(13, 4);
            p.drawPath(tick);
            break;
        }
        case TaskIcon::Skip: {  // a blue arrow stepping over a bar
            p.setPen(QPen(QColor(0, 0, 255), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(8, 3, 8, 13);
            QPainterPath arrow;
            arrow.moveTo(2, 10);
            // The control point lies above the pixmap, but the curve only goes halfway towards it:
            // its top is at y = 4, so the arc stays inside the picture.
            arrow.quadTo(8, -2, 14, 10);
            p.drawPath(arrow);
            // Two short strokes from the curve's end point form the arrow head.
            p.drawLine(14, 10, 11, 9);
            p.drawLine(14, 10, 14.5, 7);
            break;
        }
        case TaskIcon::Disabled: {  // a grey circle struck through
            p.setPen(QPen(QColor(128, 128, 128), 2));
            p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            p.drawLine(4, 12, 12, 4);
            break;
        }
        case TaskIcon::NotDone: {  // a clock face
            p.setPen(QPen(QColor(0, 0, 128), 1.5));
            p.setBrush(QColor(255, 255, 224));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(8, 8), QPointF(8, 4));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
            break;
        }
    }
    return QIcon(pixmap);
}

}  // namespace

QIcon taskIconImage(TaskIcon icon) {
    // A local static waits for the first call, by when the GUI application that QPixmap needs can
    // exist. The order must follow the numeric values of TaskIcon, since the value is used
    // directly as the index.
    static const std::array<QIcon, 4> icons{draw(TaskIcon::Done), draw(TaskIcon::Skip),
                                            draw(TaskIcon::Disabled), draw(TaskIcon::NotDone)};
    return icons[static_cast<std::size_t>(icon)];
}

}  // namespace qv
