// Texts of the store's status codes and the form in which warnings show an error.
#include "store/store_status.h"

namespace qv {

// Turns a status code into its fixed text and an error into the single line that warnings show.
// describe() uses storeCodeText() when the error carries no text of its own, and for an error of
// SQLite itself it uses SQLite's message and number.
std::string storeCodeText(StoreCode code) {
    // There is no default case, so a compiler can warn when a new StoreCode has no text here; a
    // number outside the enumeration falls through to the last return.
    switch (code) {
        case StoreCode::Ok:
            return "No Error";
        case StoreCode::FileNotFound:
            return "File Not Found";
        case StoreCode::AccessDenied:
            return "Access Denied";
        case StoreCode::TableLocked:
            return "Table Is Locked";
        case StoreCode::NoRecord:
            return "Record Not Available";
        case StoreCode::NotFound:
            return "Record Not Found";
        case StoreCode::NotOpen:
            return "File Not Open";
        case StoreCode::DuplicateKey:
            return "Creates Duplicate Key";
        case StoreCode::KeysInvalid:
            return "Keys Need Rebuilding";
        case StoreCode::StructureDiffers:
            return "Structure Differs From Declaration";
        case StoreCode::Busy:
            return "Store Is Busy";
        case StoreCode::NewerStructure:
            return "Structure Newer Than This Program";
        case StoreCode::InvalidOwner:
            return "Invalid Owner Password";
        case StoreCode::NotInTransaction:
            return "No Transaction Running";
        case StoreCode::InTransaction:
            return "Transaction Already Running";
        case StoreCode::ChangedByAnotherStation:
            return "Record Changed By Another Station";
        case StoreCode::StoreSpecific:
            return "Store System Error";
    }
    return "Unknown Error";
}

std::string StoreError::describe() const {
    // A store-specific failure says the backend's own text, with the backend's number when it
    // has one (SQLite's code; a server's message, such as a refused connection, has none).
    if (code == StoreCode::StoreSpecific && storeCode != 0)
        return storeText + " (" + std::to_string(storeCode) + ")";
    if (code == StoreCode::StoreSpecific && !storeText.empty())
        return storeText + " (" + std::to_string(static_cast<int>(code)) + ")";
    return (text.empty() ? storeCodeText(code) : text) + " (" +
           std::to_string(static_cast<int>(code)) + ")";
}

}  // namespace qv
