// Tells the parts that show or act on the store's records that the store was written, by this
// program or by another station: the task monitor and every open list subscribe. How a backend
// learns of a write is its own business (a watch on a SQLite file's commits, a server's
// notifications); the subscribers see one callback.
#pragma once

#include <functional>
#include <map>
#include <memory>

namespace qv {

class StoreChangeNotifier {
  public:
    // Keeps a callback subscribed while it lives; ending it (or letting it go) unsubscribes.
    // Safe to keep after the notifier has gone.
    class Subscription {
      public:
        Subscription() = default;
        ~Subscription() { end(); }
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void end();
        bool active() const { return !registry_.expired(); }

      private:
        friend class StoreChangeNotifier;
        struct Registry;
        Subscription(std::weak_ptr<Registry> registry, int id)
            : registry_(std::move(registry)), id_(id) {}
        std::weak_ptr<Registry> registry_;
        int id_ = 0;
    };

    StoreChangeNotifier();
    virtual ~StoreChangeNotifier();
    StoreChangeNotifier(const StoreChangeNotifier&) = delete;
    StoreChangeNotifier& operator=(const StoreChangeNotifier&) = delete;

    // `changed` is called on the notifier's thread after the store was written; a burst of
    // writes may come as one call, and a write may come as more than one.
    [[nodiscard]] Subscription subscribe(std::function<void()> changed);
    // Asks now whether the store changed since it was last asked, and calls the subscribers
    // before returning when it did: a caller about to read (the monitor's tick) learns of
    // every write made before the call.
    virtual void check() = 0;
    // False when the notifier cannot tell writes from silence and only guesses (then the
    // monitor reads on every tick).
    virtual bool watching() const = 0;

  protected:
    // Calls every subscriber once; a callback may subscribe or unsubscribe others.
    void notify();

  private:
    std::shared_ptr<Subscription::Registry> registry_;
};

}  // namespace qv
