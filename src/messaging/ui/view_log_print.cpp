// Printing the viewed log: every line of the list, one per report line, in a fixed-pitch font.
#include <QFontDatabase>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "messaging/ui/view_log.h"

namespace qv {

// The dialog comes before finishLoading(), so cancelling it does not force the rest of the file to
// be read; once accepted, lines() must be complete before the loop takes its size.
void ViewLogWindow::print() {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    finishLoading();
    QPainter painter;
    if (!painter.begin(&printer)) return;
    QFont font("Courier New");
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSize(9);
    painter.setFont(font);
    const QRect page = painter.viewport();
    const int lineHeight = painter.fontMetrics().lineSpacing();
    // drawText() takes y as the baseline, hence the start one line down. With a height of 100 and
    // lines of 15, baselines run 15 to 90; 105 opens a new page.
    int y = lineHeight;
    const LogLines& all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (y > page.height()) {
            printer.newPage();
            y = lineHeight;
        }
        const std::string_view line = all.line(i);
        painter.drawText(0, y, QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
        y += lineHeight;
    }
    painter.end();
}

}  // namespace qv
