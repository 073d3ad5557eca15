// Synchronisation files: Send writes every task with its script items and every to-do into a
// .SYN store file; Receive merges such a file into the main store, the more recently changed
// copy of a task or to-do winning. Both run in steps of tasks so a progress window can drive
// them and offer Cancel.
//
// Send writes a temporary file beside the chosen one and renames it into place only when
// complete, so a cancelled or broken Send leaves the old file as it was. Receive replaces
// each task all at once (the local copy, its items and the incoming copy's items together,
// under a savepoint inside a short batch) and moves contacts' links to the identity the
// incoming task gets. A local copy has the same description, task type and category, is live
// or history as the incoming task is, and was not added by the same Receive: two tasks that
// differ in any of these both arrive.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>

#include "core/bounded_file.h"
#include "platform/prompter.h"
#include "store/attached_copy.h"
#include "store/records.h"
#include "store/store.h"
#include "store/table.h"

namespace qv {

// The remembered path starts as "SyncSch.syn" in the data folder.
inline constexpr const char* kDefaultSyncFileName = "SyncSch.syn";
// The largest synchronisation file received: 1 GB.
inline constexpr FileBound kSyncFileBound{"synchronization file", 1024 * kMebibyte};

struct SyncTables;

class SyncPass {
  public:
    virtual ~SyncPass() = default;
    // Handles up to `count` tasks. False once the task pass has ended (done or failed).
    virtual bool step(int count = 25) = 0;
    // Whole percent of the tasks handled, at most 100.
    int percent() const;
    std::int64_t handled() const { return handled_; }
    bool failed() const { return failed_; }

  protected:
    std::int64_t total_ = 0;
    std::int64_t handled_ = 0;
    bool failed_ = false;
};

class SyncSend final : public SyncPass {
  public:
    SyncSend(Store& main, Prompter& prompter, StoreOptions fileOptions = {});
    ~SyncSend() override;

    // Opens the tables and a fresh temporary file beside `path`. False when that fails (the
    // user has been told).
    bool begin(const std::string& path);
    bool step(int count = 25) override;
    // Completes the file: copies the to-dos and puts it in place of `path`. After Cancel
    // (`cancelled`) the temporary file is removed and `path` is left as it was. False when
    // the file could not be completed.
    bool finish(bool cancelled);

  private:
    bool restoreNextKey();

    Store& main_;
    Prompter& prompter_;
    StoreOptions fileOptions_;
    std::string path_;
    std::string temporary_;
    Store file_;
    AttachedCopy copy_;
    std::unique_ptr<SyncTables> tables_;
    std::int64_t lastSent_ = 0;  // the identity of the last task sent
    // The next key of the file to build once every task is in.
    std::size_t restoringTable_ = 0;
    std::size_t restoringKey_ = 0;
};

class SyncReceive final : public SyncPass {
  public:
    SyncReceive(Store& main, Prompter& prompter, StoreOptions fileOptions = {});
    ~SyncReceive() override;

    // Opens the file (owner password checked) and the tables. False when that fails (the user
    // has been told).
    bool begin(const std::string& path);
    bool step(int count = 25) override;
    // Merges the to-dos (also after Cancel) and closes everything. A to-do that cannot be
    // merged is reported, stays as it was locally, and ends the merge (failed()).
    void finish();

    std::int64_t replaced() const { return replaced_; }
    std::int64_t added() const { return added_; }
    std::int64_t keptLocal() const { return keptLocal_; }

  private:
    bool receiveTask();
    bool mergeTodos();
    bool mergeTodo(const TodoRecord& incoming);

    Store& main_;
    Prompter& prompter_;
    StoreOptions fileOptions_;
    Store file_;
    std::unique_ptr<SyncTables> tables_;
    std::chrono::steady_clock::time_point batchStart_;
    std::set<std::int32_t> addedHere_;  // the identities this pass gave incoming tasks
    std::int64_t replaced_ = 0;
    std::int64_t added_ = 0;
    std::int64_t keptLocal_ = 0;
};

}  // namespace qv
