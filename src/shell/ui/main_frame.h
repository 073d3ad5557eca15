// The main frame: a multiple-document window that holds every child window.
#pragma once

#include <QMainWindow>

class QMdiArea;

namespace qv {

inline constexpr const char* kProductTitle = "Quillvane 98 1.7";

class MainFrame : public QMainWindow {
    Q_OBJECT
  public:
    explicit MainFrame(QWidget* parent = nullptr);

    QMdiArea* childArea() const { return childArea_; }

  private:
    QMdiArea* childArea_;
};

}  // namespace qv
