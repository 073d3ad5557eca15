// Writing a table to a comma-delimited file in steps, so a progress window can drive it: the
// header record, one line per record in the operation's order, and the boxes for
// files that cannot be created, written or closed. The file is written beside its target and
// takes the old file's place only when every record is in: a failed or cancelled export
// leaves the old file as it was.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/replacing_file.h"
#include "exchange/delimited_operations.h"
#include "exchange/delimited_picture.h"
#include "platform/prompter.h"
#include "store/store.h"
#include "store/table_cursor.h"

namespace qv {

class DelimitedExport {
  public:
    DelimitedExport(Store& store, const DelimitedOperation& operation,
                    std::vector<DelimitedColumn> columns, bool header, Prompter& prompter);
    ~DelimitedExport();
    DelimitedExport(const DelimitedExport&) = delete;
    DelimitedExport& operator=(const DelimitedExport&) = delete;

    // Opens the table, creates the file and writes the header record. False when the export
    // cannot start (the user has been told why).
    bool begin(const std::string& path);
    // Writes up to `count` records. False once the pass has ended: every record written,
    // Abort chosen on a write failure, or a read error.
    bool step(int count = 25);
    // Whole percent of the records written, at most 100.
    int percent() const;
    bool failed() const { return failed_; }
    std::int64_t written() const { return written_; }
    // Closes the table; a pass that wrote every record puts the file in place (a failure to
    // is reported), any other discards it.
    void finish();

  private:
    bool writeLine(const std::string& line);
    bool flushPending();
    std::string fileError(int error) const;

    Store& store_;
    const DelimitedOperation& operation_;
    std::vector<DelimitedColumn> columns_;
    std::vector<PicturedField> pictured_;
    std::string line_;
    bool header_;
    Prompter& prompter_;
    std::shared_ptr<void> record_;
    std::unique_ptr<TableCursor> cursor_;
    ReplacingFile file_;
    std::string pending_;  // lines not yet handed to the file
    std::string path_;
    std::int64_t total_ = 0;
    std::int64_t written_ = 0;
    bool started_ = false;
    bool ended_ = false;
    bool complete_ = false;
    bool failed_ = false;
};

// "Error #" followed by the error number, " - " and the error text.
std::string errorNumberText(int error);

}  // namespace qv
