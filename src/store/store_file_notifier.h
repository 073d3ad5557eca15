// The store-change notifier of a store file: a watch on the files every commit writes
// (storeCommitFiles), waited on by the event loop, so a write by any process reaches the
// subscribers without anyone asking on a timer. Where the watch cannot tell (no inotify, a
// store in memory) it falls back to comparing the store's change signature every 1.5 s.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "platform/file_watch.h"
#include "store/store.h"
#include "store/store_change_notifier.h"

namespace qv {

class StoreFileNotifier final : public StoreChangeNotifier {
  public:
    // Over the commit files of `store`, which must be open and outlive the notifier.
    explicit StoreFileNotifier(Store& store);
    // Over any watch of them (the tests give a watch that reports nothing).
    StoreFileNotifier(Store& store, std::unique_ptr<FileWatch> watch);
    ~StoreFileNotifier() override;

    void check() override;
    bool watching() const override { return watch_->watching(); }

  private:
    void eventsArrived();
    void startPolling();
    void pollSignature();

    Store& store_;
    std::unique_ptr<FileWatch> watch_;
    std::unique_ptr<QSocketNotifier> events_;
    // Events are taken as they come and told a moment later, so a burst of them (one commit
    // writes its log several times) is told once.
    QTimer settle_;
    bool pending_ = false;
    // A commit is written to the log a moment before readers can see it: the subscribers are
    // told once more shortly after, so a list redisplayed too early still shows the write.
    QTimer confirm_;
    QTimer poll_;
    bool polling_ = false;
    std::int64_t signature_ = 0;
};

}  // namespace qv
