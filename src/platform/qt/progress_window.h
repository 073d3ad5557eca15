// The progress window of long passes over records: caption "Progress...", what the pass does,
// a progress line "N% Completed", a status line and "Cancel". The pass reports to it every 25
// records and asks after every record whether to stop; Cancel takes effect after the record in
// hand. At the end the status line reads "Process Completed" and the window closes.
#pragma once

#include <QDialog>
#include <QString>

#include "platform/progress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {

class ProgressWindow final : public QDialog, public ProgressReport {
    Q_OBJECT
  public:
    explicit ProgressWindow(QWidget* parent = nullptr);

    // ProgressReport. begin() shows the window; advance() redraws it and lets queued events
    // (the Cancel button) run; finish() shows "Process Completed" and closes it.
    void begin(std::string_view text, std::int64_t total) override;
    void advance(std::int64_t done) override;
    bool cancelRequested() override { return cancelled_; }
    void finish(bool cancelled) override;
    void resume() override { cancelled_ = false; }

    // Sets the status line (for example "Sending"); "Processing Records" while a pass runs.
    void setStatus(const QString& text);

    QLabel* heading() const { return heading_; }
    QLabel* progressLine() const { return progressLine_; }
    QLabel* statusLine() const { return statusLine_; }
    QPushButton* cancelButton() const { return cancel_; }

  signals:
    // After each step, with the records done so far.
    void advanced(qint64 done);

  protected:
    void reject() override;

  private:
    void show(std::int64_t done);

    QLabel* heading_;
    QProgressBar* bar_;
    QLabel* progressLine_;
    QLabel* statusLine_;
    QPushButton* cancel_;
    std::int64_t total_ = 0;
    int shownPercent_ = -1;
    bool cancelled_ = false;
    bool running_ = false;
};

}  // namespace qv
