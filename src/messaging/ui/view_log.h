// The "View Log" window: the event log in a fixed-pitch list, loaded in steps behind a
// progress window, with printing and a text search.
#pragma once

#include <QAbstractListModel>
#include <QDialog>
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "messaging/log_file_reader.h"
#include "messaging/log_search.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QListView;
class QMdiArea;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qv {

class Prompter;

// A list model over lines kept as bytes: one row per line, text made only when shown.
class LogLinesModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit LogLinesModel(const LogLines& lines, QObject* parent = nullptr)
        : QAbstractListModel(parent), lines_(lines) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Makes rows for lines added since the last call.
    void catchUp();

  private:
    const LogLines& lines_;
    int shown_ = 0;
};

// "Reading File" with the percentage and Cancel.
class LogLoadProgress : public QDialog {
    Q_OBJECT
  public:
    explicit LogLoadProgress(QWidget* parent);
    void setPercent(int percent);
    QString percentText() const;
  signals:
    void cancelRequested();

  protected:
    void reject() override;

  private:
    QLabel* percent_;
    QProgressBar* bar_;
};

// "Searching Text...": what to find and how.
class LogFindDialog : public QDialog {
    Q_OBJECT
  public:
    LogFindDialog(const LogSearch& current, QWidget* parent);
    LogSearch search() const;

  private:
    QLineEdit* text_;
    QCheckBox* wholeWord_;
    QCheckBox* matchCase_;
    QRadioButton* up_;
    QRadioButton* down_;
};

// What View Log says while logging is off (the default).
inline constexpr std::string_view kLoggingOffText =
    "Logging is off, so no events are being recorded. To keep a log, tick \"Log events to ASCII "
    "text file\" on the History tab of File › Setup.";

class ViewLogWindow : public QWidget {
    Q_OBJECT
  public:
    // Starts loading `path` at once (relative paths from the current folder). With logging
    // off the window says so, and where to turn it on, instead of reporting a missing file.
    ViewLogWindow(Prompter& prompter, std::string path, QWidget* parent = nullptr,
                  bool loggingOn = true);
    ~ViewLogWindow() override;

    QListView* list() const { return list_; }
    const LogLines& lines() const { return reader_.lines(); }
    bool loading() const { return !reader_.done(); }
    LogLoadProgress* progress() const { return progress_; }
    QPushButton* findNextButton() const { return findNext_; }
    std::optional<std::size_t> highlighted() const;

    // Sets up a search as the "Searching Text..." dialog's Find would, and runs it.
    void find(const LogSearch& search);
    void findNext();
    // Reads the rest of the file now (tests and printing use it).
    void finishLoading();

  signals:
    void loadFinished();

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void startLoading();
    void loadStep();
    void endLoading();
    void askToStop();
    void openFindDialog();
    void print();

    Prompter& prompter_;
    std::string path_;
    bool loggingOn_;
    LogFileReader reader_;
    LogLinesModel* model_;
    QListView* list_;
    QPushButton* findNext_;
    QTimer* loadTimer_;
    LogLoadProgress* progress_ = nullptr;
    int shownPercent_ = -1;
    QElapsedTimer sinceCatchUp_;
    LogSearch search_;
};

// ViewLog: opens the window as a child of the frame's area (or on its own without one), its
// placement kept under "ViewLog".
ViewLogWindow* ViewLog(Prompter& prompter, QMdiArea* area, const std::string& path,
                       bool loggingOn = true);

}  // namespace qv
