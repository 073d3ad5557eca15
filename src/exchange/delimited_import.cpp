// Import of a comma-delimited file into a table.
#include "exchange/delimited_import.h"

#include <cerrno>
#include <fstream>
#include <sstream>

#include "exchange/delimited_export.h"
#include "exchange/delimited_picture.h"
#include "platform/clock.h"
#include "store/change_stamps.h"
#include "store/identity.h"
#include "store/open_table.h"
#include "store/table_catalog.h"
#include "store/warnings.h"

namespace qv {

namespace {

// Bytes are never fewer than characters: only a text longer in bytes needs counting.
bool moreCharactersThan(std::string_view utf8, std::size_t limit) {
    return utf8.size() > limit && characterCount(utf8) > limit;
}

// True for an empty line as well, since the search finds nothing there either.
bool blankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

DelimitedImportFile::Status DelimitedImportFile::open(const std::string& path,
                                                      std::string& problem) {
    records_.clear();
    recordLines_.clear();
    columns_.clear();
    BoundedFile file;
    std::string content;
    if (!file.open(path, kDelimitedFileBound) || !file.readAll(content)) {
        if (!file.refusal().empty()) {
            problem = "The file is not read: " + file.refusal() + ".";
            return Status::Refused;
        }
        problem = errorNumberText(file.error() ? file.error() : EIO);
        return Status::CannotOpen;
    }
    file.close();
    if (content.empty()) return Status::Empty;

    std::size_t expected = 0;
    const std::string_view text =
        std::string_view(content).substr(content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0);
    const std::vector<DelimitedRecordText> texts = splitDelimitedRecords(text);
    records_.reserve(texts.size());
    recordLines_.reserve(texts.size());
    std::string converted;
    for (const DelimitedRecordText& record : texts) {
        std::string_view line = record.text;
        if (!isValidUtf8(line)) {
            converted = lineAsUtf8(line);
            line = converted;
        }
        const auto where = [&record] { return "Line " + std::to_string(record.line); };
        if (record.unterminated) {
            problem = where() + ": a quoted value has no closing quotation mark.";
            return Status::Refused;
        }
        if (moreCharactersThan(line, kDelimitedLineLimit)) {
            problem = where() + " holds more than " + std::to_string(kDelimitedLineLimit) +
                      " characters.";
            return Status::Refused;
        }
        if (blankLine(line)) continue;
        std::vector<DelimitedField> fields;
        fields.reserve(expected);
        std::size_t position = 0;
        bool unterminated = false;
        while (auto field = nextDelimitedField(line, position, &unterminated)) {
            if (unterminated) {
                problem = where() + ": a quoted value has no closing quotation mark.";
                return Status::Refused;
            }
            if (moreCharactersThan(field->text, kDelimitedValueLimit)) {
                problem = where() + ": a value holds more than " +
                          std::to_string(kDelimitedValueLimit) + " characters.";
                return Status::Refused;
            }
            fields.push_back(std::move(*field));
        }
        // A comma at the very end opens one more, empty field.
        const std::size_t last = line.find_last_not_of(' ');
        if (last != std::string::npos && line[last] == ',') fields.push_back({});
        if (records_.empty()) {
            expected = fields.size();
        } else if (fields.size() != expected) {
            problem = where() + " has " + std::to_string(fields.size()) +
                      " fields where the first record has " + std::to_string(expected) + ".";
            return Status::Refused;
        }
        records_.push_back(std::move(fields));
        recordLines_.push_back(record.line);
    }
    if (records_.empty()) return Status::Empty;

    for (std::size_t c = 0; c < records_[0].size(); ++c) {
        std::string picture = "@S1000";
        if (records_.size() > 1 && !records_[1][c].quoted) picture = "@N30.9";
        columns_.push_back({"Field_" + std::to_string(c + 1), picture});
    }
    return Status::Ok;
}

// The columns are copied, so changing a picture here leaves the file's guesses alone. The file and
// the operation are held by reference and must outlive this object.
ImportAssignment::ImportAssignment(const DelimitedImportFile& file,
                                   const DelimitedOperation& operation)
    : file_(file),
      operation_(operation),
      columns_(file.guessedColumns()),
      assigned_(operation.importTargets.size(), -1) {}

// assign() does not stop two targets from sharing a column; the first of them in target order is
// the one returned.
int ImportAssignment::targetOf(int column) const {
    for (std::size_t t = 0; t < assigned_.size(); ++t) {
        if (assigned_[t] == column) return static_cast<int>(t);
    }
    return -1;
}

bool ImportAssignment::anyAssigned() const {
    for (int column : assigned_) {
        if (column >= 0) return true;
    }
    return false;
}

std::string ImportAssignment::previewValue(std::size_t column) const {
    // The preview starts at index 0, which an empty file does not have.
    if (file_.recordCount() == 0) return {};
    const auto& record = file_.record(preview_);
    return column < record.size() ? record[column].text : std::string{};
}

void ImportAssignment::autoAssign() {
    for (std::size_t t = 0; t < assigned_.size(); ++t) {
        if (assigned_[t] >= 0) continue;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            if (previewValue(c) == operation_.importTargets[t]) {
                assigned_[t] = static_cast<int>(c);
                readAsTarget(c, operation_.importTargets[t]);
                break;
            }
        }
    }
}

void ImportAssignment::readAsTarget(std::size_t column, const std::string& target) {
    // A column whose picture was only guessed reads a date or time field the way the export
    // writes that field by default; a picture the user chose stays.
    std::string& picture = columns_[column].picture;
    const PictureKind kind = pictureKind(picture);
    if (kind != PictureKind::Text && kind != PictureKind::Number) return;
    const int index = operation_.table->fieldIndex(target);
    if (index < 0) return;
    const FieldKind field = operation_.table->fields[static_cast<std::size_t>(index)].kind;
    if (field != FieldKind::Date && field != FieldKind::Time) return;
    for (const DelimitedColumn& offered : operation_.offered) {
        const PictureKind offeredKind = pictureKind(offered.picture);
        if (offered.field == target &&
            (offeredKind == PictureKind::Date || offeredKind == PictureKind::Time)) {
            picture = offered.picture;
            return;
        }
    }
    picture = field == FieldKind::Date ? "@d19" : "@t3";
}

std::string ImportAssignment::checkValues(bool stripHeader) const {
    // The date and time columns, each looked up once for the whole file.
    struct Checked {
        std::size_t column;
        PicturedField target;
    };
    std::vector<Checked> checked;
    for (std::size_t t = 0; t < assigned_.size(); ++t) {
        const int column = assigned_[t];
        if (column < 0) continue;
        const std::string& picture = columns_[static_cast<std::size_t>(column)].picture;
        const PictureKind kind = pictureKind(picture);
        if (kind != PictureKind::Date && kind != PictureKind::Time) continue;
        checked.push_back(
            {static_cast<std::size_t>(column),
             resolvePicturedField(*operation_.table, operation_.importTargets[t], picture)});
    }
    if (checked.empty()) return {};
    auto scratch = operation_.table->newRecord();
    static const std::string blank;
    for (std::size_t r = stripHeader ? 1 : 0; r < file_.recordCount(); ++r) {
        const auto& record = file_.record(r);
        for (const Checked& check : checked) {
            const std::string& text =
                check.column < record.size() ? record[check.column].text : blank;
            if (!readDelimitedValue(scratch.get(), check.target, text)) {
                const ImportColumn& column = columns_[check.column];
                return "Line " + std::to_string(file_.recordLine(r)) + ", " + column.name + ": \"" +
                       text + "\" does not read as a " +
                       (check.target.kind == PictureKind::Date ? "date" : "time") +
                       " in the picture " + column.picture + ".";
            }
        }
    }
    return {};
}

// Members are initialized in the order the class declares them, and this list relies on it:
// operation_ has to precede record_ and blank_, and position_ has to precede first_. position_
// then moves on while first_ stays as the origin for percent().
DelimitedImport::DelimitedImport(Store& store, const ImportAssignment& assignment, bool stripHeader,
                                 Prompter& prompter)
    : store_(store),
      assignment_(assignment),
      operation_(assignment.operation()),
      prompter_(prompter),
      record_(operation_.table->newRecord()),
      blank_(operation_.table->newRecord()),
      position_(stripHeader ? 1 : 0),
      first_(position_) {}

DelimitedImport::~DelimitedImport() {
    finish();
}

bool DelimitedImport::begin() {
    cursor_ = std::make_unique<TableCursor>(store_, *operation_.table, record_.get());
    if (!OpenTable(*cursor_, prompter_).ok()) {
        cursor_.reset();
        failed_ = true;
        ended_ = true;
        return false;
    }
    for (std::size_t t = 0; t < operation_.importTargets.size(); ++t) {
        const int column = assignment_.assigned(t);
        if (column < 0) continue;
        const auto c = static_cast<std::size_t>(column);
        plan_.push_back({c, resolvePicturedField(*operation_.table, operation_.importTargets[t],
                                                 assignment_.columns()[c].picture)});
    }
    // Keeping a dozen keys up to date record by record costs more than building them once
    // from all the records, when the file brings most of them.
    const std::size_t incoming = assignment_.file().recordCount() - first_;
    existing_ = cursor_->count();
    const auto existing = static_cast<std::size_t>(existing_);
    userId_ = stationUserId(store_);
    const bool oneTransaction =
        writing_ == Writing::OneTransaction ||
        (writing_ == Writing::Automatic && oneTransactionPays(existing, incoming));
    if (oneTransaction && !store_.inTransaction() &&
        store_.beginTransaction({operation_.table}) == StoreCode::Ok) {
        if (store_.dropLooseKeys(*operation_.table) == StoreCode::Ok) {
            bulk_ = true;
        } else {
            // Nothing was written yet: imported in batches instead.
            (void)store_.rollback();
        }
    }
    return true;
}

bool DelimitedImport::addRecord() {
    const TableDescriptor& table = *operation_.table;
    table.copyRecord(record_.get(), blank_.get());
    const auto& fields = assignment_.file().record(position_);
    static const std::string blank;
    for (const Assigned& assigned : plan_) {
        readDelimitedValue(record_.get(), assigned.target,
                           assigned.column < fields.size() ? fields[assigned.column].text : blank);
    }
    fitRecord(table, record_.get());
    // Stamped as the forms stamp a save: a task's SCH:OriginalID follows its identity below.
    static const SystemClock clock;
    auto* task = &table == &scheduleTable() ? static_cast<ScheduleRecord*>(record_.get()) : nullptr;
    const bool originalFollows = task && task->LastChangeDate == 0 && task->OriginalID == 0;
    if (task) stampArrival(*task, userId_, clock);
    if (&table == &todoTable())
        stampArrival(*static_cast<TodoRecord*>(record_.get()), userId_, clock,
                     existing_ + static_cast<std::int64_t>(imported_));
    StoreCode code = StoreCode::Ok;
    if (table.identityField < 0) {
        code = cursor_->add();
    } else if (nextId_ > 0) {
        // Inside a batch the store is ours to write: the identity after the last one added
        // is free unless the record says otherwise.
        FieldAccess::setNumber(
            record_.get(), table.fields[static_cast<std::size_t>(table.identityField)], nextId_);
        if (originalFollows) task->OriginalID = nextId_;
        code = cursor_->add();
        if (code == StoreCode::DuplicateKey) code = addWithNextIdentity(*cursor_);
    } else {
        code = addWithNextIdentity(*cursor_);
    }
    // The identity was looked up in the add: the original identity follows it.
    if (code == StoreCode::Ok && originalFollows && task->OriginalID != task->ID) {
        task->OriginalID = task->ID;
        code = cursor_->put();
    }
    if (code == StoreCode::Ok && table.identityField >= 0) {
        nextId_ = static_cast<std::int32_t>(FieldAccess::number(
                      record_.get(), table.fields[static_cast<std::size_t>(table.identityField)])) +
                  1;
    }
    if (code == StoreCode::Ok) return true;
    prompter_.message(
        "Cannot ADD to " + operation_.tableLabel + "!",
        "Error #" + std::to_string(static_cast<int>(code)) + " - " + store_.lastError().describe(),
        BoxIcon::Exclamation);
    return false;
}

// In batches the pass ends at once, and finish() writes the batch still open. A bulk import must
// go on stepping until its keys are built and committed.
void DelimitedImport::cancel() {
    cancelled_ = true;
    if (!bulk_) ended_ = true;
}

// Successive calls go through three stages: adding records, building one loose key at a time, then
// endBulk(). With one unique and two loose keys, two calls build a key and return true, and the
// third commits and returns false.
bool DelimitedImport::bulkStep(int count) {
    const std::size_t total = assignment_.file().recordCount();
    if (position_ < total && !cancelled_) {
        for (int i = 0; i < count && position_ < total; ++i, ++position_) {
            if (!addRecord()) {
                // The records imported before stay, as in batches.
                endBulk();
                failed_ = true;
                ended_ = true;
                return false;
            }
            ++imported_;
        }
        return true;
    }
    // Every record is in: one key a step, so the progress window keeps answering.
    const TableDescriptor& table = *operation_.table;
    while (nextKey_ < table.keys.size() && table.keys[nextKey_].unique) ++nextKey_;
    // A key that fails to build falls through to endBulk(), which tries it again and rolls back if
    // it still fails.
    if (nextKey_ < table.keys.size() &&
        store_.restoreKey(table, static_cast<int>(nextKey_++)) == StoreCode::Ok) {
        return true;
    }
    ended_ = true;
    if (!endBulk()) failed_ = true;
    return false;
}

bool DelimitedImport::endBulk() {
    if (!bulk_) return true;
    bulk_ = false;
    const TableDescriptor& table = *operation_.table;
    StoreCode code = StoreCode::Ok;
    for (std::size_t key = 0; key < table.keys.size() && code == StoreCode::Ok; ++key)
        code = store_.restoreKey(table, static_cast<int>(key));
    if (code == StoreCode::Ok) {
        code = store_.commit();  // rolls back by itself when the commit fails
    } else {
        (void)store_.rollback();  // the failed key is the error to report
    }
    if (code == StoreCode::Ok) return true;
    // Rolled back whole: the table and its keys are as they were before the import.
    imported_ = 0;
    StoreWarnings(prompter_, &store_).Warning(WarningKind::TransactionError);
    return false;
}

bool DelimitedImport::step(int count) {
    if (ended_ || !cursor_) return false;
    if (bulk_) return bulkStep(count);
    const std::size_t total = assignment_.file().recordCount();
    if (!store_.inTransaction()) {
        if (store_.stream() != StoreCode::Ok) {
            StoreWarnings(prompter_, &store_).Warning(WarningKind::TransactionError);
            failed_ = true;
            ended_ = true;
            return false;
        }
        batchStart_ = std::chrono::steady_clock::now();
        nextId_ = 0;
    }
    for (int i = 0; i < count && position_ < total; ++i, ++position_) {
        if (!addRecord()) {
            // The records before the refused one stay imported, when they can be kept.
            if (store_.flush() != StoreCode::Ok)
                StoreWarnings(prompter_, &store_).Warning(WarningKind::TransactionError);
            failed_ = true;
            ended_ = true;
            return false;
        }
        ++imported_;
    }
    if (position_ >= total) ended_ = true;
    if (ended_ || std::chrono::steady_clock::now() - batchStart_ > std::chrono::milliseconds(250)) {
        if (store_.flush() != StoreCode::Ok) {
            StoreWarnings(prompter_, &store_).Warning(WarningKind::TransactionError);
            failed_ = true;
            ended_ = true;
        }
    }
    return !ended_;
}

int DelimitedImport::percent() const {
    const std::size_t total = assignment_.file().recordCount();
    // Covers a file holding just the stripped heading, which would otherwise divide by zero. With
    // 201 records, a heading and position 51, the result is 50 * 100 / 200 = 25. A bulk import
    // shows 100 while its keys are still being built.
    if (total <= first_) return 100;
    const std::size_t p = (position_ - first_) * 100 / (total - first_);
    return static_cast<int>(p > 100 ? 100 : p);
}

void DelimitedImport::finish() {
    // A cancelled pass keeps what it imported.
    if (bulk_ && !endBulk()) failed_ = true;
    if (store_.inTransaction() && store_.flush() != StoreCode::Ok) {
        StoreWarnings(prompter_, &store_).Warning(WarningKind::TransactionError);
        failed_ = true;
    }
    if (cursor_) {
        cursor_->close();
        cursor_.reset();
    }
}

}  // namespace qv
