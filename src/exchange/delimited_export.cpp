// Export of a table to a comma-delimited file.
#include "exchange/delimited_export.h"

#include <cstring>

#include "exchange/delimited_picture.h"
#include "exchange/delimited_text.h"
#include "store/open_table.h"
#include "store/warnings.h"

namespace qv {

// Exports a table as comma-delimited lines, a batch at a time. The caller runs begin, then step
// until it returns false, reading percent in between, and then finish. Each step moves the cursor,
// which fills the shared record buffer, and formats that buffer through the pictures resolved in
// begin. A false from step means only that the pass is over; failed tells an error or a cancelled
// write from a normal end.
std::string errorNumberText(int error) {
    return "Error #" + std::to_string(error) + " - " + std::strerror(error);
}

// Store, operation and prompter are kept by reference and must outlive the export.
DelimitedExport::DelimitedExport(Store& store, const DelimitedOperation& operation,
                                 std::vector<DelimitedColumn> columns, bool header,
                                 Prompter& prompter)
    : store_(store),
      operation_(operation),
      columns_(std::move(columns)),
      header_(header),
      prompter_(prompter),
      record_(operation.table->newRecord()) {}

DelimitedExport::~DelimitedExport() {
    // Covers an export abandoned midway or a begin that failed partway; after an explicit finish
    // it does nothing.
    finish();
}

bool DelimitedExport::begin(const std::string& path) {
    path_ = path;
    cursor_ = std::make_unique<TableCursor>(store_, *operation_.table, record_.get());
    if (!OpenTable(*cursor_, prompter_).ok()) {
        cursor_.reset();
        return false;
    }
    if (!file_.open(path)) {
        prompter_.message("Cannot CREATE " + path, errorNumberText(file_.error()),
                          BoxIcon::Exclamation);
        return false;
    }
    total_ = cursor_->count();
    for (const DelimitedColumn& column : columns_)
        pictured_.push_back(resolvePicturedField(*operation_.table, column.field, column.picture));
    if (header_) {
        std::string line;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (i) line += ',';
            line += quoteDelimited(delimitedHeaderName(columns_[i].field));
        }
        if (!writeLine(line)) return false;
    }
    if (cursor_->set(operation_.orderKey) != StoreCode::Ok) {
        StoreWarnings(prompter_, &store_)
            .Warning(WarningKind::ViewOpenError, operation_.tableLabel);
        return false;
    }
    started_ = true;
    return true;
}

bool DelimitedExport::writeLine(const std::string& line) {
    static constexpr std::size_t kBuffer = 1 << 16;
    pending_ += line;
    pending_ += '\n';
    return pending_.size() < kBuffer || flushPending();
}

bool DelimitedExport::flushPending() {
    while (!file_.write(pending_)) {
        // Cancel stands for Abort.
        const int answer =
            prompter_.ask({"Cannot ADD to " + path_, errorNumberText(file_.error()),
                           BoxIcon::Exclamation, kButtonRetry | kButtonCancel, kButtonCancel});
        if (answer != kButtonRetry) {
            failed_ = true;
            ended_ = true;
            return false;
        }
    }
    pending_.clear();
    return true;
}

bool DelimitedExport::step(int count) {
    if (!started_ || ended_) return false;
    for (int i = 0; i < count; ++i) {
        const StoreCode code = cursor_->next();
        if (code == StoreCode::NoRecord) {
            ended_ = true;
            complete_ = flushPending();
            return false;
        }
        if (code != StoreCode::Ok) {
            StoreWarnings(prompter_, &store_)
                .Warning(WarningKind::RecordFetchError, operation_.tableLabel);
            failed_ = true;
            ended_ = true;
            return false;
        }
        line_.clear();
        for (std::size_t c = 0; c < pictured_.size(); ++c) {
            if (c) line_ += ',';
            appendDelimitedValue(line_, record_.get(), pictured_[c]);
        }
        if (!writeLine(line_)) return false;
        ++written_;
    }
    return true;
}

int DelimitedExport::percent() const {
    // An empty table shows 0 until step meets its end, then 100.
    if (total_ <= 0) return ended_ ? 100 : 0;
    // 50 of 200 gives 25. The total dates from begin, so the cap covers a pass that writes more
    // records than were counted.
    const std::int64_t p = written_ * 100 / total_;
    return static_cast<int>(p > 100 ? 100 : p);
}

void DelimitedExport::finish() {
    if (file_.isOpen()) {
        if (complete_ && !failed_) {
            if (!file_.commit()) {
                prompter_.message("Cannot CLOSE " + path_, errorNumberText(file_.error()),
                                  BoxIcon::Exclamation);
                failed_ = true;
            }
        } else {
            file_.discard();
        }
    }
    if (cursor_) {
        cursor_->close();
        cursor_.reset();
    }
}

}  // namespace qv
