// The list operations of a task's script: numbering new items, reordering (up, down, to the
// top, to the bottom), placing a copy behind its original and closing the gap a deleted item
// leaves. Each reordering runs in one store transaction: a failure at any step shows the
// "Record swap error: " box and leaves every item where it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prompter.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace qv {

enum class ScriptMove { UpOne, ToTop, DownOne, ToBottom };

// The steps of a reordering, named in the error box.
inline constexpr std::string_view kSwapTestRange = "Test Range";
inline constexpr std::string_view kSwapGetOrig = "Get Orig";
inline constexpr std::string_view kSwapPutSwapOut = "Put Swap Out";
inline constexpr std::string_view kSwapPutSwap = "Put Swap";
inline constexpr std::string_view kSwapGetOrigAfter = "Get Orig After";
inline constexpr std::string_view kSwapFinalPut = "Final Put";
inline constexpr std::string_view kSwapPutUpdSeq = "Put Upd Seq";

// The box of a failed step: caption "Error!", the error and the item's key, one per line.
MessageBoxRequest recordSwapErrorBox(const StoreError& error, std::int32_t id,
                                     std::int32_t sequence, std::string_view section);

// Defaults of a new item of the task: "Send Keystrokes", "Window Exists", "Greater Than" and
// 86400 seconds; the sequence is given when the item is added.
ScriptingRecord newScriptItemDefaults(std::int32_t taskId);

class ScriptItemList {
  public:
    ScriptItemList(Store& store, Prompter& prompter, std::int32_t taskId);

    // Opens the Scripting table; a failure shows the file-access box.
    bool open();
    std::int32_t taskId() const { return taskId_; }
    Table<ScriptingRecord>& table() { return table_; }

    // The task's items in sequence order. A read error shows the record-fetch box; what was
    // read before it is returned.
    std::vector<ScriptingRecord> items();

    // The task's highest sequence plus 1, or 1 for its first item; 0 when the read failed.
    std::int32_t nextSequence();
    // Adds the item under the next sequence, trying the following numbers while another
    // station takes them. The table's current record is the added item on success.
    StoreCode addNumbered(ScriptingRecord& item);

    // Moves the item with this sequence. False when nothing moved (already at that end, not
    // found, or a step failed: the box has been shown and nothing changed).
    bool move(std::int32_t sequence, ScriptMove how);
    // Moves the item `copySequence` to the place directly behind `originalSequence`.
    bool placeBehind(std::int32_t copySequence, std::int32_t originalSequence);
    // After the item `deletedSequence` was deleted: each item behind it takes the sequence of
    // its predecessor's old place, starting with the deleted number.
    bool closeGap(std::int32_t deletedSequence);

  private:
    bool relocate(std::int32_t fromSequence, std::int32_t toSequence);
    bool readSequences(std::vector<std::int32_t>& sequences);
    bool fail(std::int32_t sequence, std::string_view section);

    Store& store_;
    Prompter& prompter_;
    std::int32_t taskId_;
    Table<ScriptingRecord> table_;
};

}  // namespace qv
