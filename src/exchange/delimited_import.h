// Reading a comma-delimited file into a table: the file's records with their columns and
// previews, the assignment of columns to target fields, and the import pass in steps.
//
// A record is one line, or several where a quoted value holds line ends. Encoding: a file is
// read as UTF-8; a leading byte-order mark is skipped, and a record that is not valid UTF-8 is
// read as Latin-1. Before anything is stored the whole file is checked
// (line length, closing quotation marks, the number of fields of each record, every value an
// assigned date or time column must convert): a file that fails is refused whole, with the
// line named, and the table is not touched. Cancel keeps the records imported so far.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/bounded_file.h"
#include "exchange/delimited_operations.h"
#include "exchange/delimited_picture.h"
#include "exchange/delimited_text.h"
#include "platform/prompter.h"
#include "store/store.h"
#include "store/table_cursor.h"

namespace qv {

struct ImportColumn {
    std::string name;     // "Field_1"
    std::string picture;  // "@S1000", "@N30.9" or one the user chose
};

// The largest delimited file imported: 256 MB.
inline constexpr FileBound kDelimitedFileBound{"delimited file", 256 * kMebibyte};

class DelimitedImportFile {
  public:
    enum class [[nodiscard]] Status { Ok, CannotOpen, Empty, Refused };

    // Reads and checks the file. `problem` gets the text of the refusal (CannotOpen: the
    // "Error #" text; Refused: what is wrong, naming the line, or why the file is not read:
    // not a regular file, larger than kDelimitedFileBound).
    Status open(const std::string& path, std::string& problem);

    std::size_t recordCount() const { return records_.size(); }
    const std::vector<DelimitedField>& record(std::size_t index) const { return records_[index]; }
    // The number of the file line on which a record begins.
    std::size_t recordLine(std::size_t index) const { return recordLines_[index]; }
    // The columns of the first record, with the pictures guessed from the second.
    const std::vector<ImportColumn>& guessedColumns() const { return columns_; }

  private:
    std::vector<std::vector<DelimitedField>> records_;
    std::vector<std::size_t> recordLines_;
    std::vector<ImportColumn> columns_;
};

// The assignment window's state without the window: columns with pictures, the target
// fields with the column assigned to each, and the record previewed.
class ImportAssignment {
  public:
    ImportAssignment(const DelimitedImportFile& file, const DelimitedOperation& operation);

    std::vector<ImportColumn>& columns() { return columns_; }
    const std::vector<ImportColumn>& columns() const { return columns_; }
    const std::vector<std::string>& targets() const { return operation_.importTargets; }
    // The column assigned to a target, -1 when none.
    int assigned(std::size_t target) const { return assigned_[target]; }
    void assign(std::size_t target, int column) { assigned_[target] = column; }
    void unassign(std::size_t target) { assigned_[target] = -1; }
    // The target a column is assigned to, -1 when none.
    int targetOf(int column) const;
    bool anyAssigned() const;
    // Assigns every unassigned target to the column whose previewed value is its name. A date
    // or time target's column whose picture is still a text or number picture gets the
    // picture the export writes that field in by default.
    void autoAssign();

    // The previewed record (1-based number shown as "Rec#").
    std::size_t previewNumber() const { return preview_ + 1; }
    bool hasNext() const { return preview_ + 1 < file_.recordCount(); }
    void next() {
        if (hasNext()) ++preview_;
    }
    // The value of a column in the previewed record (blank past its last field).
    std::string previewValue(std::size_t column) const;

    // Checks every record that will be imported against the date and time pictures of the
    // assigned columns; the text of the first problem, naming its line, or empty.
    std::string checkValues(bool stripHeader) const;

    const DelimitedImportFile& file() const { return file_; }
    const DelimitedOperation& operation() const { return operation_; }

  private:
    void readAsTarget(std::size_t column, const std::string& target);

    const DelimitedImportFile& file_;
    const DelimitedOperation& operation_;
    std::vector<ImportColumn> columns_;
    std::vector<int> assigned_;
    std::size_t preview_ = 0;
};

class DelimitedImport {
  public:
    DelimitedImport(Store& store, const ImportAssignment& assignment, bool stripHeader,
                    Prompter& prompter);
    ~DelimitedImport();
    DelimitedImport(const DelimitedImport&) = delete;
    DelimitedImport& operator=(const DelimitedImport&) = delete;

    // How the records are written. Automatic: in one transaction with the keys that need not
    // be unique dropped and built again at the end, when oneTransactionPays(); otherwise in
    // batches. Set before begin().
    enum class Writing { Automatic, Batches, OneTransaction };
    void setWriting(Writing writing) { writing_ = writing; }
    // True for a file of at least kBulkMinimum records that outweighs the records already in
    // the table, with at most kBulkMaximum records in the table afterwards: the other
    // stations' writes wait for the whole import, and kBulkMaximum bounds that wait.
    static constexpr std::size_t kBulkMinimum = 2000;
    static constexpr std::size_t kBulkMaximum = 100000;
    static bool oneTransactionPays(std::size_t existing, std::size_t incoming) {
        return incoming >= kBulkMinimum && incoming >= existing &&
               existing + incoming <= kBulkMaximum;
    }

    // Opens the table. False when it cannot be opened (the user has been told).
    bool begin();
    // Imports up to `count` records (after the last one, one dropped key is built per call).
    // Other than a bulk import, records are written in batches of at most a quarter of a
    // second, so other stations never wait long for the store. False once the pass has ended.
    bool step(int count = 25);
    // Stops reading records: the steps after it only build the dropped keys again (a bulk
    // import), and the records imported so far stay.
    void cancel();
    // True while the import runs as one transaction with the loose keys dropped.
    bool bulk() const { return bulk_; }
    int percent() const;
    bool failed() const { return failed_; }
    std::size_t imported() const { return imported_; }
    void finish();

  private:
    bool addRecord();
    bool bulkStep(int count);
    // Builds every dropped key and commits the bulk transaction; on failure rolls it back
    // whole and warns. False when nothing could be kept.
    bool endBulk();

    Store& store_;
    const ImportAssignment& assignment_;
    const DelimitedOperation& operation_;
    Prompter& prompter_;
    std::shared_ptr<void> record_;
    std::shared_ptr<void> blank_;
    std::unique_ptr<TableCursor> cursor_;
    struct Assigned {
        std::size_t column;
        PicturedField target;
    };
    std::vector<Assigned> plan_;
    std::chrono::steady_clock::time_point batchStart_;
    std::int32_t nextId_ = 0;  // the identity for the next record of this batch; 0: look it up
    std::size_t position_ = 0;
    std::size_t first_ = 0;
    std::size_t imported_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool bulk_ = false;
    bool cancelled_ = false;
    std::size_t nextKey_ = 0;    // the next key to build again after a bulk import
    std::string userId_;         // who the imported tasks and to-dos are stamped as changed by
    std::int64_t existing_ = 0;  // the records in the table before the import
    Writing writing_ = Writing::Automatic;
};

}  // namespace qv
