/*
 * Keeps callbacks in a registry that the notifier owns and each subscription points to weakly, so
 * either may go first. subscribe() hands out rising ids, end() erases by id, and notify() walks a
 * copy of the ids. No lock guards this, so all three belong on one thread.
 */
#include "store/store_change_notifier.h"

#include <vector>

namespace qv {

struct StoreChangeNotifier::Subscription::Registry {
    std::map<int, std::function<void()>> callbacks;
    int nextId = 1;
};

StoreChangeNotifier::Subscription::Subscription(Subscription&& other) noexcept
    : registry_(std::move(other.registry_)), id_(other.id_) {
    other.registry_.reset();
}

StoreChangeNotifier::Subscription& StoreChangeNotifier::Subscription::operator=(
    Subscription&& other) noexcept {
    if (this != &other) {
        // Erases the callback held until now; overwriting registry_ first would leave it
        // subscribed with no owner.
        end();
        registry_ = std::move(other.registry_);
        id_ = other.id_;
        other.registry_.reset();
    }
    return *this;
}

void StoreChangeNotifier::Subscription::end() {
    if (auto registry = registry_.lock()) registry->callbacks.erase(id_);
    registry_.reset();
}

StoreChangeNotifier::StoreChangeNotifier()
    : registry_(std::make_shared<Subscription::Registry>()) {}

StoreChangeNotifier::~StoreChangeNotifier() = default;

StoreChangeNotifier::Subscription StoreChangeNotifier::subscribe(std::function<void()> changed) {
    const int id = registry_->nextId++;
    registry_->callbacks.emplace(id, std::move(changed));
    return Subscription(registry_, id);
}

void StoreChangeNotifier::notify() {
    // The set may change under the calls: each subscriber still there is called once.
    std::vector<int> ids;
    for (const auto& [id, callback] : registry_->callbacks) ids.push_back(id);
    // A callback may destroy the notifier itself; this keeps the registry alive until the loop
    // ends.
    const std::shared_ptr<Subscription::Registry> keep = registry_;
    for (int id : ids) {
        const auto found = keep->callbacks.find(id);
        if (found == keep->callbacks.end()) continue;
        // A copy, so a callback that ends its own subscription does not destroy the function it
        // runs in.
        const std::function<void()> callback = found->second;
        callback();
    }
}

}  // namespace qv
