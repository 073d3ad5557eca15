// The store-change notifier of a store on a PostgreSQL server: a connection of its own that
// LISTENs on the channel every station's commits notify (PgConnection::kChangeChannel), its
// socket waited on by the event loop, so another station's write reaches the subscribers as
// it is committed. check() reads the notices already on that socket without asking the
// server, so a tick costs no round trip: a write whose notice is still on its way is told a
// moment later, when it arrives. Without its connection (refused, or lost) check() compares
// the store's change signature (the sequence each commit moves), and a timer does every 1.5 s.
#pragma once

#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "store/store.h"
#include "store/store_change_notifier.h"
#include "store/store_location.h"

struct pg_conn;

namespace qv {

class StorePgNotifier final : public StoreChangeNotifier {
  public:
    // Listens at `location` (with its password) for writes to `store`, which must be open
    // there and outlive the notifier.
    StorePgNotifier(Store& store, const StoreLocation& location);
    ~StorePgNotifier() override;

    void check() override;
    bool watching() const override { return conn_ != nullptr; }

  private:
    // Takes the notifications that have arrived; true when there was one.
    bool takeNotifications();
    void lose();
    bool signatureMoved();

    Store& store_;
    pg_conn* conn_ = nullptr;
    std::unique_ptr<QSocketNotifier> events_;
    // A burst of commits is told once.
    QTimer settle_;
    QTimer poll_;
    std::int64_t signature_ = 0;
};

// The notifier for a store opened at `location`: a watch on its file, or a listener on its
// server.
std::unique_ptr<StoreChangeNotifier> makeStoreChangeNotifier(Store& store,
                                                             const StoreLocation& location);

}  // namespace qv
