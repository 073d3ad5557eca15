/*
 * Tells subscribers about commits on a server by draining the notices that reach a listening
 * connection. Construction ends either with conn_ set, or with conn_ null and changes found by
 * comparing signatures; lose() moves from the first state to the second, and nothing here goes
 * back. Notices arriving through the event loop wait for settle_, while check() tells at once, and
 * both drain through takeNotifications().
 */
#include "store/store_pg_notifier.h"

#include <libpq-fe.h>

#include <QAbstractEventDispatcher>

#include "store/pg_connection.h"
#include "store/store_file_notifier.h"

namespace qv {
namespace {

constexpr int kSettleMs = 30;
constexpr int kPollMs = 1500;

bool haveEventLoop() {
    return QAbstractEventDispatcher::instance() != nullptr;
}

}  // namespace

StorePgNotifier::StorePgNotifier(Store& store, const StoreLocation& location) : store_(store) {
    // Read before the connection attempt, so a write made during it still differs from this
    // baseline if the notifier ends up polling.
    signature_ = store_.changeSignature();
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { notify(); });
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        if (signatureMoved()) notify();
    });
    StoreError error;
    conn_ = PgConnection::connect(location, error);
    if (conn_) {
        PGresult* result =
            PQexec(conn_, (std::string("LISTEN ") + PgConnection::kChangeChannel).c_str());
        const bool listening = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!listening) lose();
    }
    if (!conn_) {
        if (haveEventLoop()) poll_.start();
        return;
    }
    if (haveEventLoop()) {
        events_ = std::make_unique<QSocketNotifier>(PQsocket(conn_), QSocketNotifier::Read);
        QObject::connect(events_.get(), &QSocketNotifier::activated, [this] {
            if (takeNotifications() && !settle_.isActive()) settle_.start();
        });
    }
}

StorePgNotifier::~StorePgNotifier() {
    events_.reset();
    if (conn_) PQfinish(conn_);
}

void StorePgNotifier::lose() {
    events_.reset();
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
    if (haveEventLoop()) poll_.start();
}

bool StorePgNotifier::takeNotifications() {
    if (!conn_) return false;
    // Zero means libpq met trouble on the connection. signature_ did not move while notices came
    // in, so the first comparison afterwards can repeat writes already told.
    if (PQconsumeInput(conn_) == 0) {
        lose();
        return false;
    }
    bool any = false;
    while (PGnotify* note = PQnotifies(conn_)) {
        any = true;
        PQfreemem(note);
    }
    return any;
}

bool StorePgNotifier::signatureMoved() {
    const std::int64_t now = store_.changeSignature();
    if (now == signature_) return false;
    signature_ = now;
    return true;
}

void StorePgNotifier::check() {
    const bool told = takeNotifications();
    // While listening, the notices are the news; asking the server each time would cost the
    // monitor a round trip on every tick.
    const bool moved = conn_ ? false : signatureMoved();
    if (!told && !moved) return;
    // The notify below also covers a burst still waiting for settle_, which would otherwise be
    // told twice.
    settle_.stop();
    notify();
}

std::unique_ptr<StoreChangeNotifier> makeStoreChangeNotifier(Store& store,
                                                             const StoreLocation& location) {
    if (location.onServer()) return std::make_unique<StorePgNotifier>(store, location);
    return std::make_unique<StoreFileNotifier>(store);
}

}  // namespace qv
