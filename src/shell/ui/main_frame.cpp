#include "shell/ui/main_frame.h"

#include <QMdiArea>

namespace qv {

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent), childArea_(new QMdiArea(this)) {
    setWindowTitle(QString::fromUtf8(kProductTitle));
    setCentralWidget(childArea_);
    resize(800, 600);
}

}  // namespace qv
