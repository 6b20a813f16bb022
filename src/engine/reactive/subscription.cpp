#include "engine/reactive/subscription.h"

#include <utility>

#include "engine/core/game_object.h"

namespace engine {
namespace {

/// Hidden holder of an object's subscriptions. OnDestroy runs for objects that were awake; the destructor
/// covers objects destroyed without ever becoming active, so no callback outlives its object.
// Not final: the loop probes non-final types for per-frame methods and skips those that have none.
class SubscriptionKeeper : public Component {
public:
    ~SubscriptionKeeper() override { bag_.Dispose(); }
    void Add(DisposablePtr d) { bag_.Add(std::move(d)); }
    const char* TypeName() const override { return "SubscriptionKeeper"; }

protected:
    void OnDestroy() override { bag_.Dispose(); }

private:
    CompositeDisposable bag_;
};

}  // namespace

DisposablePtr AddTo(DisposablePtr subscription, GameObject& object) {
    if (!subscription) return subscription;
    SubscriptionKeeper* keeper = nullptr;
    // Also a keeper already marked for destruction: it still disposes when the object goes.
    for (const auto& c : object.components())
        if ((keeper = dynamic_cast<SubscriptionKeeper*>(c.get()))) break;
    if (!keeper) keeper = object.AddComponent<SubscriptionKeeper>();
    keeper->Add(subscription);
    return subscription;
}

DisposablePtr AddTo(DisposablePtr subscription, Component& component) {
    return AddTo(std::move(subscription), component.gameObject());
}

DisposablePtr AddTo(DisposablePtr subscription, CompositeDisposable& bag) {
    bag.Add(subscription);
    return subscription;
}

}  // namespace engine
