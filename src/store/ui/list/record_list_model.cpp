// Only the page on screen is held; every move is a keyset read from a record of the page, so
// nothing here grows with the table.
#include "store/ui/list/record_list_model.h"

#include <algorithm>
#include <cmath>

#include "core/fixed_text.h"
#include "core/pictures.h"

namespace qv {
namespace {

// SQLite's NOCASE folds ASCII letters only; the range test must agree with the index.
char foldAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whole texts are compared, without trailing blanks: under a noCase key "Ab  " equals "AB", while
// "Ab" does not match "Abc".
bool sameText(std::string_view a, std::string_view b, bool noCase) {
    a = withoutTrailingBlanks(a);
    b = withoutTrailingBlanks(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (noCase ? foldAscii(a[i]) != foldAscii(b[i]) : a[i] != b[i]) return false;
    }
    return true;
}

std::int64_t asNumber(const KeyValue& value) {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
    return std::atoll(std::get<std::string>(value).c_str());
}

// Four bytes make a measure of at most 32 bits, which a double holds exactly.
constexpr int kTextMeasureChars = 4;

}  // namespace

// The cursor reads into scratch_, the one buffer behind all the moves below. A record that has to
// outlast the next move is copied out by takeRow().
RecordListModel::RecordListModel(Store& store, const TableDescriptor& table,
                                 std::vector<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent),
      store_(store),
      table_(table),
      columns_(std::move(columns)),
      scratch_(table.newRecord()),
      cursor_(std::make_unique<TableCursor>(store, table, scratch_.get())) {
    for (const auto& c : columns_)
        columnFields_.push_back(c.field.empty() ? -1 : table_.fieldIndex(c.field));
}

RecordListModel::~RecordListModel() = default;

StoreCode RecordListModel::open() {
    return cursor_->open();
}

void RecordListModel::setDateFormat(std::string dateFormat) {
    dateFormat_ = std::move(dateFormat);
    if (!rows_.empty()) emit dataChanged(index(0, 0), index(rows() - 1, columnCount() - 1));
}

void RecordListModel::setRowStyle(std::function<RowStyle(const void*)> style) {
    // Styles are worked out when rows are read, so the new rule shows from the next fill or scroll
    // on.
    style_ = std::move(style);
}

void RecordListModel::setOrder(ListOrder order) {
    order_ = std::move(order);
    readBounds();
    fillFrom(From::Start);
}

void RecordListModel::setPageSize(int rows) {
    rows = std::max(1, rows);
    if (rows == pageSize_) return;
    pageSize_ = rows;
    if (!cursor_->isOpen()) return;
    // Shrinking keeps the upper rows without reading them again: from 20 rows to 15 the last five
    // go, and the edges must be found anew.
    if (static_cast<int>(rows_.size()) > pageSize_) {
        beginResetModel();
        rows_.resize(static_cast<std::size_t>(pageSize_));
        styles_.resize(rows_.size());
        updateEdges();
        endResetModel();
    } else if (!atEnd_ || !atStart_) {
        refresh();
    }
}

const void* RecordListModel::recordAt(int row) const {
    if (row < 0 || row >= rows()) return nullptr;
    return rows_[static_cast<std::size_t>(row)].record.get();
}

RecordPosition RecordListModel::positionAt(int row) const {
    if (row < 0 || row >= rows()) return {};
    return rows_[static_cast<std::size_t>(row)].position;
}

int RecordListModel::rowOf(RecordPosition position) const {
    if (!position) return -1;
    for (int i = 0; i < rows(); ++i)
        if (rows_[static_cast<std::size_t>(i)].position == position) return i;
    return -1;
}

// The range gives values for the leading components of the key: with components (A, B) and range
// {5}, the records with A equal to 5 belong, whatever B is. An empty range admits all.
bool RecordListModel::inRange(const void* record) const {
    const auto& key = table_.keys[static_cast<std::size_t>(order_.key)];
    for (std::size_t i = 0; i < order_.range.size() && i < key.components.size(); ++i) {
        const FieldDescriptor& f = table_.fields[static_cast<std::size_t>(key.components[i])];
        const KeyValue have = FieldAccess::value(record, f);
        const KeyValue& want = order_.range[i];
        if (isTextKind(f.kind)) {
            const std::string wanted = std::holds_alternative<std::string>(want)
                                           ? std::get<std::string>(want)
                                           : std::to_string(std::get<std::int64_t>(want));
            if (!sameText(std::get<std::string>(have), wanted, key.noCase)) return false;
        } else if (asNumber(have) != asNumber(want)) {
            return false;
        }
    }
    return true;
}

bool RecordListModel::accepted(const void* record) const {
    return !order_.filter || order_.filter(record);
}

bool RecordListModel::heldByKey(const void* record) const {
    // A key leaves out records whose components are all empty; a record reached by its
    // position rather than through the key must be tested the same way.
    for (int component : table_.keys[static_cast<std::size_t>(order_.key)].components) {
        const KeyValue v =
            FieldAccess::value(record, table_.fields[static_cast<std::size_t>(component)]);
        if (const auto* text = std::get_if<std::string>(&v)) {
            if (!text->empty()) return true;
        } else if (std::get<std::int64_t>(v) != 0) {
            return true;
        }
    }
    return false;
}

// Reads on in key order until a record passes the filter. Records sharing the range values lie
// together in the key, so the first one outside the range ends the walk, while one the filter
// turns down is passed over. A read that fails also gives false.
bool RecordListModel::step(bool forward) {
    for (;;) {
        const StoreCode code = forward ? cursor_->next() : cursor_->previous();
        if (code != StoreCode::Ok || !inRange(scratch_.get())) return false;
        if (accepted(scratch_.get())) return true;
    }
}

// Stands the cursor on the first acceptable record for the given start, leaving it in scratch_ and
// ready for step() to go on. False means that there is none or that a read failed; scratch_ is
// then not to be used.
bool RecordListModel::first(From from, const KeyValues& values, RecordPosition row) {
    if (!cursor_->isOpen()) return false;
    switch (from) {
        case From::Start:
        case From::End:
            if ((order_.range.empty() ? cursor_->set(order_.key)
                                      : cursor_->set(order_.key, order_.range)) != StoreCode::Ok)
                return false;
            // The same set() serves both ends: stepping forward from it gives the first record of
            // the range, stepping backward the last.
            return step(from == From::Start);
        case From::Values: {
            KeyValues start = order_.range;
            // The values continue the range: range {5} and value "M" start at (5, "M"). The record
            // found may lie after that point, since step() takes the next one in the range.
            start.insert(start.end(), values.begin(), values.end());
            if ((start.empty() ? cursor_->set(order_.key) : cursor_->set(order_.key, start)) !=
                StoreCode::Ok)
                return false;
            return step(true);
        }
        case From::AtRow:
        case From::AfterRow:
        case From::BeforeRow:
            // set() picks the key to walk and reget() then stands on the row itself; a row that
            // was deleted gives false.
            if (cursor_->set(order_.key) != StoreCode::Ok || cursor_->reget(row) != StoreCode::Ok)
                return false;
            if (from == From::AtRow && heldByKey(scratch_.get()) && inRange(scratch_.get()) &&
                accepted(scratch_.get()))
                return true;
            return step(from != From::BeforeRow);
    }
    return false;
}

RecordListModel::Row RecordListModel::takeRow() const {
    Row row{table_.newRecord(), cursor_->position()};
    table_.copyRecord(row.record.get(), scratch_.get());
    return row;
}

// Fills the page forward from the start asked for, then tops it up backward. The result tells
// whether a record was found at or after the start, not whether the page has rows. With a page of
// 10 and three records left from the start, seven earlier ones go above them and anchorRow_
// becomes 7.
bool RecordListModel::fillFrom(From from, const KeyValues& values, RecordPosition row) {
    beginResetModel();
    rows_.clear();
    bool found = false;
    if (from != From::End) found = first(from, values, row);
    if (found) {
        rows_.push_back(takeRow());
        while (static_cast<int>(rows_.size()) < pageSize_ && step(true)) rows_.push_back(takeRow());
    }
    anchorRow_ = found ? 0 : -1;
    // Near the end of the list the page is topped up with the records before it.
    if (rows_.empty()) {
        // Reached for From::End and when nothing lies at or after the start: the page then ends
        // with the list's last record, and anchorRow_ stays -1.
        if (first(From::End)) rows_.push_back(takeRow());
    }
    if (!rows_.empty() && static_cast<int>(rows_.size()) < pageSize_ &&
        first(From::BeforeRow, {}, rows_.front().position)) {
        // Read backward, so the nearest record comes first; the insertion below turns the order
        // round.
        std::vector<Row> before{takeRow()};
        while (static_cast<int>(rows_.size() + before.size()) < pageSize_ && step(false))
            before.push_back(takeRow());
        if (found) anchorRow_ = static_cast<int>(before.size());
        rows_.insert(rows_.begin(), std::make_move_iterator(before.rbegin()),
                     std::make_move_iterator(before.rend()));
    }
    // styles_ must match rows_ entry for entry, as data() indexes it by row.
    styles_.clear();
    for (const auto& r : rows_) styles_.push_back(style_ ? style_(r.record.get()) : RowStyle{});
    // Probes with first(), which overwrites scratch_, so the rows must all have been copied by
    // now.
    updateEdges();
    endResetModel();
    return found;
}

void RecordListModel::updateEdges() {
    if (rows_.empty()) {
        atStart_ = atEnd_ = true;
        return;
    }
    atStart_ = !first(From::BeforeRow, {}, rows_.front().position);
    atEnd_ = !first(From::AfterRow, {}, rows_.back().position);
}

bool RecordListModel::toFirst() {
    fillFrom(From::Start);
    return !rows_.empty();
}

bool RecordListModel::toLast() {
    fillFrom(From::End);
    return !rows_.empty();
}

// Returns the number of records read, positive in both directions and fewer than asked near an
// edge. With a full page of 10, a count of 3 reads three records after the last row and drops the
// top three.
int RecordListModel::scrollBy(int count) {
    if (count == 0 || rows_.empty()) return 0;
    const bool forward = count > 0;
    const int wanted = std::abs(count);
    std::vector<Row> fresh;
    const RecordPosition from = forward ? rows_.back().position : rows_.front().position;
    if (first(forward ? From::AfterRow : From::BeforeRow, {}, from)) {
        fresh.push_back(takeRow());
        while (static_cast<int>(fresh.size()) < wanted && step(forward)) fresh.push_back(takeRow());
    }
    if (fresh.empty()) {
        // first() fails both at the end of the list and when the edge record is gone; reading that
        // record again tells the two apart.
        if (cursor_->set(order_.key) != StoreCode::Ok || cursor_->reget(from) != StoreCode::Ok) {
            // The page's edge record was deleted elsewhere: read the page again.
            refresh();
            return 0;
        }
        if (forward) {
            atEnd_ = true;
        } else {
            atStart_ = true;
        }
        return 0;
    }
    beginResetModel();
    if (forward) {
        rows_.insert(rows_.end(), std::make_move_iterator(fresh.begin()),
                     std::make_move_iterator(fresh.end()));
        if (static_cast<int>(rows_.size()) > pageSize_)
            rows_.erase(rows_.begin(), rows_.end() - pageSize_);
    } else {
        rows_.insert(rows_.begin(), std::make_move_iterator(fresh.rbegin()),
                     std::make_move_iterator(fresh.rend()));
        if (static_cast<int>(rows_.size()) > pageSize_) rows_.resize(pageSize_);
    }
    styles_.clear();
    for (const auto& r : rows_) styles_.push_back(style_ ? style_(r.record.get()) : RowStyle{});
    updateEdges();
    endResetModel();
    // The records were moved out, but fresh keeps its size, so the count still holds.
    return static_cast<int>(fresh.size());
}

bool RecordListModel::locate(const KeyValues& values) {
    return fillFrom(From::Values, values);
}

// The first key component the range leaves free, as a field index: for components {4, 7} and a
// one-value range it is 7. It is -1 when the range fixes them all.
int RecordListModel::locatorComponent() const {
    const auto& key = table_.keys[static_cast<std::size_t>(order_.key)];
    const int component = static_cast<int>(order_.range.size());
    return component < static_cast<int>(key.components.size()) ? key.components[component] : -1;
}

bool RecordListModel::locateText(const QString& typed) {
    const int field = locatorComponent();
    if (field < 0) return false;
    const FieldDescriptor& f = table_.fields[static_cast<std::size_t>(field)];
    const std::string text = typed.toStdString();
    if (isTextKind(f.kind)) return locate({text});
    if (f.kind == FieldKind::Date) {
        // The first character of dateFormat_ is replaced: "D2" gives "d2", and a format of one
        // character or none gives "d3".
        std::string picture = "d" + (dateFormat_.size() > 1 ? dateFormat_.substr(1) : "3");
        if (auto date = parseDatePicture(text, picture)) return locate({std::int64_t{*date}});
    } else if (f.kind == FieldKind::Time) {
        if (auto time = parseTimePicture(text, "T3")) return locate({std::int64_t{*time}});
    }
    // Also reached by a date or time that did not parse; a plain number is then looked up as the
    // stored value.
    bool ok = false;
    const qlonglong number = typed.trimmed().toLongLong(&ok);
    return ok && locate({std::int64_t{number}});
}

bool RecordListModel::showRecord(RecordPosition position) {
    if (!cursor_->isOpen() || !position) return false;
    // Checked before the page is touched, so a record that has no place in the list leaves the
    // rows as they are.
    if (cursor_->set(order_.key) != StoreCode::Ok || cursor_->reget(position) != StoreCode::Ok ||
        !heldByKey(scratch_.get()) || !inRange(scratch_.get()) || !accepted(scratch_.get()))
        return false;
    readBounds();
    if (rowOf(position) >= 0) {
        refresh();
        // Rereading can push the record off the page, for instance when its key has changed, so it
        // is looked for again.
        if (rowOf(position) >= 0) return true;
    }
    fillFrom(From::AtRow, {}, position);
    return rowOf(position) >= 0;
}

void RecordListModel::refresh() {
    if (!cursor_->isOpen()) return;
    readBounds();
    if (rows_.empty()) {
        fillFrom(From::Start);
        return;
    }
    const Row top = rows_.front();
    if (cursor_->set(order_.key) != StoreCode::Ok) return;  // what is shown stays
    // This read tests that the top record still exists; fillFrom() decides whether it still
    // belongs in the list and starts after it otherwise.
    if (cursor_->reget(top.position) == StoreCode::Ok) {
        fillFrom(From::AtRow, {}, top.position);
        return;
    }
    // The top record is gone: start again from where its key stood.
    KeyValues values = keyValues(top.record.get());
    // first() puts the range in front of the values, so the components it covers are cut off here:
    // with range {5}, a top record keyed (5, "M") leaves {"M"}.
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                      values.size(), order_.range.size())));
    fillFrom(From::Values, values);
}

KeyValues RecordListModel::keyValues(const void* record) const {
    KeyValues values;
    for (int component : table_.keys[static_cast<std::size_t>(order_.key)].components)
        values.push_back(
            FieldAccess::value(record, table_.fields[static_cast<std::size_t>(component)]));
    return values;
}

// Places a key on a number scale for the scroll position. Text is read as four base-256 digits,
// missing ones being 0: "AB" gives 65 * 256^3 + 66 * 256^2 = 1094844416. Longer texts with the
// same first four characters share a measure.
double RecordListModel::keyMeasure(const KeyValue& value) const {
    if (const auto* n = std::get_if<std::int64_t>(&value)) return static_cast<double>(*n);
    const std::string& text = std::get<std::string>(value);
    double measure = 0;
    for (int i = 0; i < kTextMeasureChars; ++i) {
        const unsigned char c =
            i < static_cast<int>(text.size()) ? static_cast<unsigned char>(foldAscii(text[i])) : 0;
        measure = measure * 256 + c;
    }
    return measure;
}

// The way back from keyMeasure(): 1094844416 gives the bytes 65, 66, 0, and the 0 ends the text at
// "AB". A measure in between may spell a key that no record has, which is enough for locate(), as
// it goes to the next one.
KeyValue RecordListModel::valueAtMeasure(double measure) const {
    const int field = locatorComponent();
    if (field < 0 || !isTextKind(table_.fields[static_cast<std::size_t>(field)].kind))
        return std::int64_t{std::llround(measure)};
    std::string text;
    auto whole = static_cast<std::uint64_t>(std::max(0.0, measure));
    for (int i = kTextMeasureChars - 1; i >= 0; --i) {
        const auto c = static_cast<char>((whole >> (8 * i)) & 0xFF);
        if (c == 0) break;
        text += c;
    }
    return text;
}

// Moves the cursor and overwrites scratch_. A list without records leaves both measures at 0, and
// approximatePosition() then has no scale to work with.
void RecordListModel::readBounds() {
    lowMeasure_ = highMeasure_ = 0;
    const int field = locatorComponent();
    if (field < 0) return;
    const FieldDescriptor& f = table_.fields[static_cast<std::size_t>(field)];
    if (first(From::Start)) lowMeasure_ = keyMeasure(FieldAccess::value(scratch_.get(), f));
    if (first(From::End)) highMeasure_ = keyMeasure(FieldAccess::value(scratch_.get(), f));
}

double RecordListModel::approximatePosition() const {
    if (atStart_) return 0;
    if (atEnd_) return 1;
    const int field = locatorComponent();
    if (field < 0 || rows_.empty() || highMeasure_ <= lowMeasure_) return 0.5;
    const double top = keyMeasure(FieldAccess::value(
        rows_.front().record.get(), table_.fields[static_cast<std::size_t>(field)]));
    // 0 and 1 are kept for the real edges, hence the clamp. With bounds 100 and 300, a top row at
    // 150 gives 0.25.
    return std::clamp((top - lowMeasure_) / (highMeasure_ - lowMeasure_), 0.01, 0.99);
}

void RecordListModel::moveToFraction(double fraction) {
    // Without a free component there is nothing to interpolate, so every fraction leads to the
    // first page.
    if (fraction <= 0 || locatorComponent() < 0) {
        toFirst();
    } else if (fraction >= 1) {
        toLast();
    } else {
        locate({valueAtMeasure(lowMeasure_ + fraction * (highMeasure_ - lowMeasure_))});
    }
}

int RecordListModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: Qt asks with a valid parent for a cell's children, and there are none.
    return parent.isValid() ? 0 : rows();
}

int RecordListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QString RecordListModel::cellText(int row, int column) const {
    const void* record = recordAt(row);
    if (!record || column < 0 || column >= columnCount()) return {};
    const ListColumn& c = columns_[static_cast<std::size_t>(column)];
    // A text function takes precedence over the field, so it also serves columns that name no
    // field.
    if (c.text) return c.text(record);
    const int field = columnFields_[static_cast<std::size_t>(column)];
    if (field < 0) return {};
    const FieldDescriptor& f = table_.fields[static_cast<std::size_t>(field)];
    switch (f.kind) {
        case FieldKind::Text:
        case FieldKind::ZeroText:
            return QString::fromStdString(FieldAccess::text(record, f));
        case FieldKind::Date: {
            const auto date = static_cast<Date>(FieldAccess::number(record, f));
            return QString::fromStdString(c.picture.empty() ? FormatDate(date, dateFormat_)
                                                            : formatDatePicture(date, c.picture));
        }
        case FieldKind::Time:
            return QString::fromStdString(
                formatTimePicture(static_cast<Time>(FieldAccess::number(record, f)),
                                  c.picture.empty() ? "T3" : c.picture));
        default:
            return QString::number(FieldAccess::number(record, f));
    }
}

QVariant RecordListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows()) return {};
    const RowStyle& style = styles_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return cellText(index.row(), index.column());
        case Qt::DecorationRole:
            if (index.column() == 0 && !style.icon.isNull()) return style.icon;
            return {};
        case Qt::ForegroundRole:
            for (const auto& [column, colour] : style.foreground)
                if (column == index.column()) return colour;
            return {};
        default:
            return {};
    }
}

QVariant RecordListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return columns_[static_cast<std::size_t>(section)].heading;
}

}  // namespace qv
