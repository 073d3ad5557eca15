// The table shows exactly the model's page; the page size follows the visible height.
#include "store/ui/list/record_list_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

namespace qv {
namespace {

// Shows one page of a record model in a table and turns keys, the wheel, the scroll bar and
// resizing into moves of that page. Input reaches it through an event filter on the table and its
// viewport. moveUp and moveDown shift the highlight inside the page and scroll the model at an
// edge. The moves end in selectRow, which stores the record with its row and emits currentChanged.
// After a model reset afterReset looks for the stored record again and may replace it, so code
// that needs the earlier record copies it before calling the model.
constexpr int kScrollRange = 1000;
// Rows per wheel step of 120 units: a delta of -240 is two steps down and becomes scrollBy(6).
constexpr int kWheelRows = 3;

}  // namespace

RecordListView::RecordListView(RecordListModel* model, QWidget* parent)
    : QWidget(parent),
      model_(model),
      table_(new QTableView(this)),
      bar_(new QScrollBar(Qt::Vertical, this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(table_, 1);
    layout->addWidget(bar_);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setHighlightSections(false);
    const QFontMetrics metrics(table_->font());
    for (int c = 0; c < model_->columnCount(); ++c) {
        const ListColumn& column = model_->columns()[static_cast<std::size_t>(c)];
        int chars = column.width;
        // Width 0 means the size comes from the field's kind; a column without a field counts as
        // 10 characters.
        if (chars == 0) {
            const int field = column.field.empty() ? -1 : model_->table().fieldIndex(column.field);
            const FieldDescriptor* f =
                field >= 0 ? &model_->table().fields[static_cast<std::size_t>(field)] : nullptr;
            if (!f) {
                chars = 10;
            } else if (f->kind == FieldKind::Date) {
                chars = 13;  // "SEP 30,2026" and the like, with room to spare
            } else if (f->kind == FieldKind::Time) {
                chars = 8;
            } else {
                // A field 60 wide is cut to 40 characters and one 3 wide is raised to 8.
                chars = std::min(40, std::max(8, f->width));
            }
        }
        const int heading = metrics.horizontalAdvance(column.heading) + 16;
        // The wider of heading and content wins. With an average character of 7 pixels, 10
        // characters need 82, so a heading of 90 plus 16 makes the column 106 wide.
        table_->setColumnWidth(c, std::max(heading, metrics.averageCharWidth() * chars + 12));
    }
    table_->installEventFilter(this);
    // Keys arrive at the table, but wheel and resize events at its viewport, so both need the
    // filter.
    table_->viewport()->installEventFilter(this);
    bar_->setRange(0, kScrollRange);
    bar_->setPageStep(kScrollRange / 10);
    bar_->setSingleStep(1);
    connect(bar_, &QScrollBar::actionTriggered, this, &RecordListView::scrollBarAction);
    // Connected after setModel, so the table has dealt with the reset before afterReset sets the
    // highlight again.
    connect(model_, &QAbstractItemModel::modelReset, this, &RecordListView::afterReset);
    connect(table_, &QTableView::doubleClicked, this, [this] { emit rowActivated(); });
    connect(table_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = table_->indexAt(at);
        // A right click below the last row keeps the highlight, and the menu still opens.
        if (index.isValid()) selectRow(index.row());
        emit menuRequested(table_->viewport()->mapToGlobal(at));
    });
    connect(table_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now) {
                // selectRow stores and announces its row itself; without this check its changes
                // would be announced twice.
                if (syncing_ || !now.isValid()) return;
                currentIndex_ = now.row();
                current_ = model_->positionAt(now.row());
                emit currentChanged();
            });
    // Focus given to this widget goes to the table, where the key filter listens.
    setFocusProxy(table_);
}

int RecordListView::currentRow() const {
    const int row = model_->rowOf(current_);
    return row >= 0 ? row : -1;
}

void RecordListView::selectRow(int row) {
    // An empty page still emits currentChanged, so that listeners can disable what needs a record.
    // The return also keeps the clamp below from getting an upper bound of -1.
    if (model_->rows() == 0) {
        current_ = {};
        currentIndex_ = -1;
        table_->clearSelection();
        emit currentChanged();
        return;
    }
    row = std::clamp(row, 0, model_->rows() - 1);
    syncing_ = true;
    table_->setCurrentIndex(model_->index(row, 0));
    table_->selectRow(row);
    syncing_ = false;
    currentIndex_ = row;
    current_ = model_->positionAt(row);
    emit currentChanged();
}

void RecordListView::selectPosition(RecordPosition position) {
    const int row = model_->rowOf(position);
    // When the record is not on the page the old line is kept; an index of -1 is clamped to row 0
    // by selectRow.
    selectRow(row >= 0 ? row : currentIndex_);
}

void RecordListView::afterReset() {
    // The page was re-read: highlight the same record, or the same line when it has gone.
    const int row = model_->rowOf(current_);
    selectRow(row >= 0 ? row : std::max(0, currentIndex_));
    syncScrollBar();
}

void RecordListView::syncScrollBar() {
    bar_->setEnabled(!(model_->atStart() && model_->atEnd()));
    // While the user holds the slider its value is left alone, or it would jump away under the
    // mouse.
    if (bar_->isSliderDown()) return;
    syncing_ = true;
    // A position of 0.25 puts the slider at 250.
    bar_->setValue(static_cast<int>(model_->approximatePosition() * kScrollRange));
    syncing_ = false;
}

void RecordListView::moveDown() {
    locator_.clear();
    const int row = currentRow();
    if (row >= 0 && row < model_->rows() - 1) {
        // Inside the page only the highlight moves. On the last row, or when the record is off the
        // page, the model scrolls by one and the row that came in at the bottom is highlighted.
        selectRow(row + 1);
    } else if (model_->scrollBy(1) > 0) {
        selectRow(model_->rows() - 1);
    }
}

void RecordListView::moveUp() {
    locator_.clear();
    const int row = currentRow();
    if (row > 0) {
        selectRow(row - 1);
    } else if (model_->scrollBy(-1) > 0) {
        selectRow(0);
    }
}

void RecordListView::pageDown() {
    locator_.clear();
    // Taken before the page changes, because a reset can alter the current record. The highlight
    // then stays on the same line of the new page, or goes to the last row when there is no
    // further page.
    const int row = std::max(0, currentRow());
    if (model_->pageDown()) {
        selectRow(row);
    } else {
        selectRow(model_->rows() - 1);
    }
}

void RecordListView::pageUp() {
    locator_.clear();
    const int row = std::max(0, currentRow());
    if (model_->pageUp()) {
        selectRow(row);
    } else {
        selectRow(0);
    }
}

void RecordListView::toFirst() {
    locator_.clear();
    model_->toFirst();
    selectRow(0);
}

void RecordListView::toLast() {
    locator_.clear();
    model_->toLast();
    selectRow(model_->rows() - 1);
}

void RecordListView::typeLocator(const QString& text) {
    locator_ = text;
    // Empty text ends the search and leaves the highlight where it is.
    if (locator_.isEmpty()) return;
    model_->locateText(locator_);
    selectRow(model_->anchorRow() >= 0 ? model_->anchorRow() : model_->rows() - 1);
}

bool RecordListView::handleKey(QKeyEvent* event) {
    // Shift is not excluded, so capitals can be typed, while Ctrl and Alt combinations are left to
    // the table.
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (event->key()) {
        case Qt::Key_Down:
            moveDown();
            return true;
        case Qt::Key_Up:
            moveUp();
            return true;
        case Qt::Key_PageDown:
            pageDown();
            return true;
        case Qt::Key_PageUp:
            pageUp();
            return true;
        case Qt::Key_Home:
            toFirst();
            return true;
        case Qt::Key_End:
            toLast();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit rowActivated();
            return true;
        case Qt::Key_Backspace:
            // Consumed even with nothing to take back, so the table does not see the key.
            if (locator_.isEmpty()) return true;
            locator_.chop(1);
            typeLocator(locator_);
            return true;
        default:
            break;
    }
    const QString text = event->text();
    if (plain && !text.isEmpty() && text.at(0).isPrint()) {
        typeLocator(locator_ + text);
        return true;
    }
    return false;
}

bool RecordListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    if (watched == table_->viewport() && event->type() == QEvent::Wheel) {
        const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
        if (steps != 0) {
            // Copied first, since a reset during the scroll may put another record into current_.
            const RecordPosition keep = current_;
            model_->scrollBy(-steps * kWheelRows);
            if (model_->rowOf(keep) < 0) selectRow(steps > 0 ? 0 : model_->rows() - 1);
        }
        // Swallowed even when no full step was made, so the table does not scroll by itself.
        return true;
    }
    if (watched == table_->viewport() && event->type() == QEvent::Resize) fitPageToHeight();
    return QWidget::eventFilter(watched, event);
}

void RecordListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPageToHeight();
}

void RecordListView::fitPageToHeight() {
    const int rowHeight = std::max(1, table_->verticalHeader()->defaultSectionSize());
    // Whole rows only: 305 pixels at 30 per row give 10. The lower bounds of 1 avoid a division by
    // zero and an empty page.
    const int rows = std::max(1, table_->viewport()->height() / rowHeight);
    if (rows == model_->pageSize()) return;
    // A shorter page may cut the highlighted record off its end: show it again.
    const RecordPosition keep = current_;
    model_->setPageSize(rows);
    // If a page of 20 rows shrinks to 10 with row 15 highlighted, that record drops out; the model
    // moves the page to it and it is highlighted again.
    if (keep && model_->rowOf(keep) < 0 && model_->showRecord(keep)) selectRow(model_->rowOf(keep));
}

void RecordListView::scrollBarAction(int action) {
    locator_.clear();
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            moveDown();
            break;
        case QAbstractSlider::SliderSingleStepSub:
            moveUp();
            break;
        case QAbstractSlider::SliderPageStepAdd:
            pageDown();
            break;
        case QAbstractSlider::SliderPageStepSub:
            pageUp();
            break;
        case QAbstractSlider::SliderToMinimum:
            toFirst();
            break;
        case QAbstractSlider::SliderToMaximum:
            toLast();
            break;
        case QAbstractSlider::SliderMove:
            // The slider stays where the user drags it, so this case returns before the position
            // is corrected below.
            model_->moveToFraction(static_cast<double>(bar_->sliderPosition()) / kScrollRange);
            return;
        default:
            return;
    }
    // Qt applies the slider position after this signal, so the bar's own step is replaced here by
    // the place the model reached.
    bar_->setSliderPosition(static_cast<int>(model_->approximatePosition() * kScrollRange));
}

}  // namespace qv
