// A list over one table in a key's order that holds only the rows on screen: a page is read by
// keyset from the record at its top (or bottom), and scrolling reads the next rows after the
// page's last record, so opening, scrolling and jumping to either end cost the same at any
// table size. Rows can be restricted to a range of the key (a prefix of its values) and to a
// filter. RecordListView shows it; RecordListWindow puts the view, tabs and buttons together.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/table_cursor.h"

namespace qv {

// One column: a field shown in a picture, or a text worked out from the record.
struct ListColumn {
    QString heading;
    std::string field;    // full field name ("SCH:Date"); blank when `text` is given
    std::string picture;  // dates: blank = the DateFormat picture, else "d1".."d18";
                          // times: "T3", "t3", "t5", "T7" (blank = T3); ignored for others
    std::function<QString(const void* record)> text;  // a computed column
    int width = 0;  // in characters; 0 = the field's width (at most 40)
};

// How one row looks: an icon in the first column and colours by column.
struct RowStyle {
    QIcon icon;
    std::vector<std::pair<int, QColor>> foreground;  // column -> text colour
};

// Which records the list shows and in which order.
struct ListOrder {
    int key = 0;      // index into the descriptor's keys
    KeyValues range;  // the first components every row holds (compared as the key compares)
    std::function<bool(const void* record)> filter;  // null shows every record in range
};

class RecordListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    RecordListModel(Store& store, const TableDescriptor& table, std::vector<ListColumn> columns,
                    QObject* parent = nullptr);
    ~RecordListModel() override;

    // Opens the table (created or converted when needed); the list shows nothing before.
    StoreCode open();
    const TableDescriptor& table() const { return table_; }

    // The `DateFormat` setting that date columns without a picture of their own use.
    void setDateFormat(std::string dateFormat);
    void setRowStyle(std::function<RowStyle(const void* record)> style);
    // Changes order, range or filter and shows the first page.
    void setOrder(ListOrder order);
    const ListOrder& order() const { return order_; }
    // Rows per page (the view sets it from its height); the page is re-read from its top.
    void setPageSize(int rows);
    int pageSize() const { return pageSize_; }

    // Paging. Each re-reads the page; the return says whether anything moved.
    bool toFirst();
    bool toLast();
    // Moves the page down (rows > 0) or up by up to |rows| records; returns how many it moved.
    int scrollBy(int rows);
    bool pageDown() { return scrollBy(pageSize_) != 0; }
    bool pageUp() { return scrollBy(-pageSize_) != 0; }
    // Puts the first record at or after `values` (components after the range) at the top of
    // the page, or as near to it as a full page allows. False when no record follows them:
    // the page then shows the end of the list.
    bool locate(const KeyValues& values);
    // Locate-by-typing: `typed` is matched against the first key component after the range
    // (texts as typed, numbers and dates as numbers or in the DateFormat picture).
    bool locateText(const QString& typed);
    // Shows the given record on the page (after an add or change); false when it is not in
    // the list (outside the range or filtered out).
    bool showRecord(RecordPosition position);
    // Re-reads the page from the record at its top (after changes made elsewhere).
    void refresh();

    bool atStart() const { return atStart_; }
    bool atEnd() const { return atEnd_; }
    // Where the page stands in the whole list, 0 (start) to 1 (end): worked out from the key
    // value of the page's first record between those of the list's first and last records.
    double approximatePosition() const;
    // Shows the page nearest to a fraction of the way through the list (the scroll thumb).
    void moveToFraction(double fraction);

    // The records on the page.
    int rows() const { return static_cast<int>(rows_.size()); }
    const void* recordAt(int row) const;
    template <class R>
    const R* recordAt(int row) const {
        return static_cast<const R*>(recordAt(row));
    }
    RecordPosition positionAt(int row) const;
    // The row of the record the last locate, showRecord or refill started from; -1 none.
    int anchorRow() const { return anchorRow_; }
    // The row showing a record, -1 when it is not on the page.
    int rowOf(RecordPosition position) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    const std::vector<ListColumn>& columns() const { return columns_; }
    QString cellText(int row, int column) const;

  private:
    struct Row {
        std::shared_ptr<void> record;
        RecordPosition position;
    };
    enum class From { Start, End, Values, AtRow, AfterRow, BeforeRow };
    // Positions the cursor and reads one matching record; the scratch buffer then holds it.
    bool first(From from, const KeyValues& values = {}, RecordPosition row = {});
    bool step(bool forward);
    bool accepted(const void* record) const;
    bool inRange(const void* record) const;
    bool heldByKey(const void* record) const;
    Row takeRow() const;
    // Fills the page forward from a starting point, topping it up backward at the end; true
    // when a record was found at or after the starting point.
    bool fillFrom(From from, const KeyValues& values = {}, RecordPosition row = {});
    void fillBackwardFromEnd();
    void updateEdges();
    void readBounds();
    KeyValues keyValues(const void* record) const;
    double keyMeasure(const KeyValue& value) const;
    KeyValue valueAtMeasure(double measure) const;
    int locatorComponent() const;

    Store& store_;
    const TableDescriptor& table_;
    std::vector<ListColumn> columns_;
    std::vector<int> columnFields_;  // field index of each column, -1 for computed ones
    std::shared_ptr<void> scratch_;
    std::unique_ptr<TableCursor> cursor_;
    std::string dateFormat_ = "d3";
    std::function<RowStyle(const void*)> style_;
    ListOrder order_;
    int pageSize_ = 20;
    std::vector<Row> rows_;
    std::vector<RowStyle> styles_;
    int anchorRow_ = -1;
    bool atStart_ = true;
    bool atEnd_ = true;
    // Measures of the locator component of the list's first and last records.
    double lowMeasure_ = 0;
    double highMeasure_ = 0;
};

}  // namespace qv
