#include "store/store_file_notifier.h"

#include <QAbstractEventDispatcher>

#include "platform/inotify_file_watch.h"

namespace qv {
namespace {

constexpr int kSettleMs = 30;
constexpr int kConfirmMs = 400;
constexpr int kPollMs = 1500;

// Without an event loop (a tool or test that only calls check()) there is nothing to wait on.
bool haveEventLoop() {
    return QAbstractEventDispatcher::instance() != nullptr;
}

}  // namespace

StoreFileNotifier::StoreFileNotifier(Store& store)
    : StoreFileNotifier(store, std::make_unique<InotifyFileWatch>(storeCommitFiles(store.path()))) {
}

StoreFileNotifier::StoreFileNotifier(Store& store, std::unique_ptr<FileWatch> watch)
    : store_(store), watch_(std::move(watch)) {
    // The first answer of a watch is always "changed": nothing was seen before it.
    watch_->takeChanges();
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    QObject::connect(&settle_, &QTimer::timeout, [this] { check(); });
    confirm_.setSingleShot(true);
    confirm_.setInterval(kConfirmMs);
    QObject::connect(&confirm_, &QTimer::timeout, [this] { notify(); });
    poll_.setInterval(kPollMs);
    QObject::connect(&poll_, &QTimer::timeout, [this] { pollSignature(); });
    if (!watch_->watching()) {
        startPolling();
        return;
    }
    if (watch_->descriptor() >= 0 && haveEventLoop()) {
        events_ = std::make_unique<QSocketNotifier>(watch_->descriptor(), QSocketNotifier::Read);
        QObject::connect(events_.get(), &QSocketNotifier::activated, [this] { eventsArrived(); });
    }
}

StoreFileNotifier::~StoreFileNotifier() = default;

void StoreFileNotifier::eventsArrived() {
    // Reading the events empties the descriptor; what they said waits for the settle.
    if (watch_->takeChanges()) pending_ = true;
    if (pending_ && !settle_.isActive()) settle_.start();
    if (!watch_->watching()) startPolling();
}

void StoreFileNotifier::startPolling() {
    events_.reset();
    if (polling_) return;
    polling_ = true;
    signature_ = store_.changeSignature();
    if (haveEventLoop()) poll_.start();
}

void StoreFileNotifier::check() {
    if (!watch_->watching()) {
        startPolling();
        pollSignature();
        return;
    }
    const bool changed = watch_->takeChanges() || pending_;
    pending_ = false;
    settle_.stop();
    if (!changed) return;
    notify();
    if (haveEventLoop()) confirm_.start();
}

void StoreFileNotifier::pollSignature() {
    const std::int64_t now = store_.changeSignature();
    if (now == signature_) return;
    signature_ = now;
    notify();
}

}  // namespace qv
