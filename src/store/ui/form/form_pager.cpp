// The wizard page layout: a heading, the stacked pages and the moving buttons.
#include "store/ui/form/form_pager.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {

// Shows one page of a stack at a time and moves between pages along a WizardPath, which is given
// the skip function. The finish and cancel buttons come from the caller and must not be null; only
// Next and Back are connected here. Pages are added first, then restart builds the path and shows
// its current page. Until then Next and Back do nothing.
FormPager::FormPager(QPushButton* finish, QPushButton* cancel, QWidget* parent,
                     std::function<bool(int page)> skip)
    : QWidget(parent),
      skip_(std::move(skip)),
      heading_(new QLabel(this)),
      stack_(new QStackedWidget(this)),
      back_(new QPushButton(QStringLiteral("<- &Back"), this)),
      next_(new QPushButton(QStringLiteral("&Next ->"), this)),
      finish_(finish) {
    auto* layout = new QVBoxLayout(this);
    QFont bold = heading_->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading_->setFont(bold);
    layout->addWidget(heading_);
    layout->addWidget(stack_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // Reparenting hands ownership to this widget, which deletes the button with its other
    // children.
    finish_->setParent(this);
    finish_->setText(QStringLiteral("&Finish"));
    cancel->setParent(this);
    for (QPushButton* b : {back_, next_, finish_, cancel}) {
        // In a dialog an auto-default button takes over the Enter key when focused, which would
        // override the default set in showCurrent.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(next_, &QPushButton::clicked, this, &FormPager::next);
    connect(back_, &QPushButton::clicked, this, &FormPager::back);
}

FormPager::~FormPager() = default;

// The page and its title are appended together, so one index serves both stack_ and titles_.
QWidget* FormPager::addPage(const QString& title) {
    auto* page = new QWidget(stack_);
    stack_->addWidget(page);
    titles_.push_back(title);
    return page;
}

// The page count is taken at this moment, so pages added later join the path only after another
// restart. At least one page must exist, because showCurrent reads its title.
void FormPager::restart() {
    path_ = std::make_unique<WizardPath>(stack_->count(), skip_);
    showCurrent();
}

// When the path cannot move on, the page, buttons and focus stay as they are.
void FormPager::next() {
    if (path_ && path_->next()) showCurrent();
}

void FormPager::back() {
    if (path_ && path_->back()) showCurrent();
}

int FormPager::currentPage() const {
    return path_ ? path_->current() : 0;
}

QWidget* FormPager::currentPageWidget() const {
    return stack_->currentWidget();
}

QWidget* FormPager::page(int index) const {
    return stack_->widget(index);
}

int FormPager::pageCount() const {
    return stack_->count();
}

// Before restart this is the first page's title. Any & in it is kept, unlike in the heading.
QString FormPager::currentTitle() const {
    return titles_.empty() ? QString() : titles_[static_cast<std::size_t>(currentPage())];
}

// Needs path_ to be set; restart creates it and the two moving methods test it first.
void FormPager::showCurrent() {
    const int page = path_->current();
    stack_->setCurrentIndex(page);
    // A copy, because remove edits in place: "&General" is shown as "General" while titles_ keeps
    // the &.
    QString title = titles_[static_cast<std::size_t>(page)];
    heading_->setText(title.remove('&'));
    const bool last = path_->onLast();
    // If the path is on its first and last page at once, both moving buttons are hidden and Finish
    // is shown.
    back_->setVisible(!path_->onFirst());
    next_->setVisible(!last);
    finish_->setVisible(last);
    next_->setDefault(!last);
    finish_->setDefault(last);
    // The keyboard starts on the page's first entry rather than on a button just hidden.
    for (QWidget* w : stack_->currentWidget()->findChildren<QWidget*>()) {
        // isVisibleTo asks about visibility within the page, so it works before the window is
        // shown and also rejects entries inside a hidden group.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && !w->isHidden() &&
            w->isVisibleTo(stack_->currentWidget())) {
            w->setFocus();
            break;
        }
    }
    // Sent last, so receivers find the page, buttons and focus already updated; restart sends it
    // too.
    emit pageShown(page);
}

}  // namespace qv
