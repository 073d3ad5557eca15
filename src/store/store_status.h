// What store operations return: a status code, and the full error (code, text and the
// underlying SQLite number and message) that the warnings embed.
#pragma once

#include <string>

namespace qv {

enum class [[nodiscard]] StoreCode : int {
    Ok = 0,
    FileNotFound = 2,       // the file or the table inside it does not exist
    AccessDenied = 5,       // the file cannot be opened or created
    TableLocked = 32,       // another user holds the table's lock
    NoRecord = 33,          // no (further) record in this order, or no current record
    NotFound = 35,          // no record with these key values
    NotOpen = 37,           // the table was not opened through this handle
    DuplicateKey = 40,      // the write would duplicate a unique key
    KeysInvalid = 46,       // the table's keys need rebuilding
    StructureDiffers = 47,  // stored structure older than or different from the declared one
    Busy = 48,              // the store stayed busy beyond the wait
    NewerStructure = 49,    // stored structure newer than this program knows
    InvalidOwner = 50,      // the file was written with another owner password
    NotInTransaction = 51,  // commit or rollback without a transaction
    InTransaction = 52,     // a transaction or stream is already running
    ChangedByAnotherStation = 89,
    StoreSpecific = 90,  // an error of SQLite itself; see StoreError::storeCode/storeText
};

// The fixed text of a code ("Creates Duplicate Key").
std::string storeCodeText(StoreCode code);

struct StoreError {
    StoreCode code = StoreCode::Ok;
    std::string text;       // storeCodeText(code), or a more precise text
    int storeCode = 0;      // SQLite's extended result code for StoreSpecific
    std::string storeText;  // SQLite's message for StoreSpecific

    bool ok() const { return code == StoreCode::Ok; }
    // "text (code)", or for a store-specific error "storeText (storeCode)": the form in which
    // the warnings show an error.
    std::string describe() const;
};

}  // namespace qv
