// The scrolling list of a RecordListModel: a table of the page's rows beside a scroll bar of
// its own (the model holds one page, so the table never scrolls itself). Arrow keys, page
// keys, Home/End, the wheel and the scroll bar move the page at its edges; typed characters
// locate by the key (Backspace takes one back, any move starts a new search).
#pragma once

#include <QWidget>

#include "store/ui/list/record_list_model.h"

class QKeyEvent;
class QScrollBar;
class QTableView;

namespace qv {

class RecordListView : public QWidget {
    Q_OBJECT
  public:
    explicit RecordListView(RecordListModel* model, QWidget* parent = nullptr);

    RecordListModel* model() const { return model_; }
    QTableView* table() const { return table_; }
    QScrollBar* scrollBar() const { return bar_; }

    // The highlighted row of the page (-1 none) and its record.
    int currentRow() const;
    RecordPosition currentPosition() const { return current_; }
    const void* currentRecord() const { return model_->recordAt(currentRow()); }
    void selectRow(int row);
    // Highlights a record when it is on the page; keeps the row index otherwise.
    void selectPosition(RecordPosition position);
    QString locatorText() const { return locator_; }

    // The moves the keys make, for callers and tests.
    void moveDown();
    void moveUp();
    void pageDown();
    void pageUp();
    void toFirst();
    void toLast();
    void typeLocator(const QString& text);

  signals:
    void currentChanged();
    // Enter or a double click on a row.
    void rowActivated();
    // Right click; the row under the mouse has been highlighted first.
    void menuRequested(const QPoint& globalPosition);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool handleKey(QKeyEvent* event);
    void fitPageToHeight();
    void syncScrollBar();
    void afterReset();
    void scrollBarAction(int action);

    RecordListModel* model_;
    QTableView* table_;
    QScrollBar* bar_;
    RecordPosition current_;
    int currentIndex_ = -1;
    QString locator_;
    bool syncing_ = false;
};

}  // namespace qv
