// A page-per-step layout for wizard forms: one page at a time, "<- &Back" (hidden on the
// first page), "&Next ->" (hidden on the last page) and the form's OK button as "&Finish"
// (shown and default only on the last page).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "store/ui/form/wizard_path.h"

class QLabel;
class QPushButton;
class QStackedWidget;

namespace qv {

class FormPager : public QWidget {
    Q_OBJECT
  public:
    // `finish` and `cancel` are the form's OK and Cancel buttons; they move into the pager's
    // button row. `skip` is asked for each page when moving forward.
    FormPager(QPushButton* finish, QPushButton* cancel, QWidget* parent,
              std::function<bool(int page)> skip = {});
    ~FormPager() override;

    // Adds a page headed by `title` (its mnemonic shown as plain text); returns the widget
    // to lay the page's fields into.
    QWidget* addPage(const QString& title);
    // Shows the first page; call once all pages are added.
    void restart();
    void next();
    void back();

    int currentPage() const;
    QWidget* currentPageWidget() const;
    QWidget* page(int index) const;
    int pageCount() const;
    QString currentTitle() const;
    QPushButton* nextButton() const { return next_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* finishButton() const { return finish_; }

  signals:
    void pageShown(int page);

  private:
    void showCurrent();

    std::function<bool(int)> skip_;
    std::unique_ptr<WizardPath> path_;
    QLabel* heading_;
    QStackedWidget* stack_;
    QPushButton* back_;
    QPushButton* next_;
    QPushButton* finish_;
    std::vector<QString> titles_;
};

}  // namespace qv
