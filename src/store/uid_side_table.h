// The main store's side table qv_ical_uid (uid, kind, record, text), created on first use:
// identities given outside the store (iCalendar UIDs) paired with the record each became, and
// the store's own mark under the kind "mark". The record tables keep their format, and a
// program that does not know the side table leaves it alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"

namespace qv {

class UidSideTable {
  public:
    struct Entry {
        std::int64_t record = 0;
        std::string text;
    };
    // One row as stored, the mark among them: what a whole-store copy carries.
    struct Row {
        std::string uid;
        std::string kind;
        std::int64_t record = 0;
        std::string text;
    };

    explicit UidSideTable(Store& store) : store_(store) {}

    // Creates the table when it is missing, and the mark as `newMark` when there is none;
    // `mark` gets the mark the store keeps.
    StoreCode prepare(const std::string& newMark, std::string& mark);
    // The record the UID of the kind was paired with; nothing when it was not.
    std::optional<Entry> find(const std::string& uid, const std::string& kind);
    // The UID a record of the kind was paired with; empty when none.
    std::string uidOf(const std::string& kind, std::int64_t record);
    // Pairs the UID with the record, replacing an earlier pairing of the same UID and kind.
    StoreCode remember(const std::string& uid, const std::string& kind, std::int64_t record,
                       const std::string& text);

    // Whether the store holds the side table.
    bool exists();
    // Every row in the order of kind and UID; none when the table is missing.
    StoreCode readAll(std::vector<Row>& rows);
    // Makes the table hold exactly `rows` (creating it when missing), inside the running
    // transaction.
    StoreCode replaceAll(const std::vector<Row>& rows);

  private:
    StoreCode create();

    Store& store_;
};

}  // namespace qv
