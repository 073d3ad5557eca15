// The progress window. The passes run on the window's own thread in a loop of their own; the
// window keeps itself responsive by letting queued events run at every step, so a press of
// Cancel is seen by the next cancelRequested().
#include "platform/qt/progress_window.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace qv {

ProgressWindow::ProgressWindow(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kProgressCaption.data(),
                                     static_cast<qsizetype>(kProgressCaption.size())));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, 100);
    bar_->setTextVisible(false);
    progressLine_ = new QLabel(this);
    statusLine_ = new QLabel(this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(heading_);
    layout->addWidget(bar_);
    layout->addWidget(progressLine_);
    layout->addWidget(statusLine_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    setMinimumWidth(320);
}

void ProgressWindow::begin(std::string_view text, std::int64_t total) {
    total_ = total;
    cancelled_ = false;
    running_ = true;
    shownPercent_ = -1;
    heading_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    setStatus(QString::fromUtf8(kProgressProcessingRecords.data(),
                                static_cast<qsizetype>(kProgressProcessingRecords.size())));
    cancel_->setEnabled(true);
    show(0);
    QDialog::show();
    QApplication::processEvents();
}

void ProgressWindow::show(std::int64_t done) {
    const int percent =
        total_ > 0 ? static_cast<int>(std::min<std::int64_t>(100, done * 100 / total_)) : 0;
    if (percent == shownPercent_) return;
    shownPercent_ = percent;
    bar_->setValue(percent);
    progressLine_->setText(
        QString::number(percent) +
        QString::fromUtf8(kProgressCompletedSuffix.data(),
                          static_cast<qsizetype>(kProgressCompletedSuffix.size())));
}

void ProgressWindow::advance(std::int64_t done) {
    show(done);
    emit advanced(done);
    QApplication::processEvents();
}

void ProgressWindow::setStatus(const QString& text) {
    statusLine_->setText(text);
}

void ProgressWindow::finish(bool cancelled) {
    running_ = false;
    if (!cancelled) show(total_);
    setStatus(QString::fromUtf8(kProgressProcessCompleted.data(),
                                static_cast<qsizetype>(kProgressProcessCompleted.size())));
    cancel_->setEnabled(false);
    QApplication::processEvents();
    QDialog::accept();
}

void ProgressWindow::reject() {
    // Escape or the close button while a pass runs ask it to stop, as Cancel does.
    if (running_) {
        cancelled_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace qv
