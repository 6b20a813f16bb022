#pragma once
// A bag of subscriptions released together, and the do-nothing subscription.

#include <memory>
#include <utility>
#include <vector>

#include "engine/reactive/observer.h"

namespace engine {

/// A subscription that holds nothing (a completed source, a stream that never emits).
inline DisposablePtr EmptyDisposable() {
    struct Empty final : IDisposable {
        void Dispose() override {}
    };
    return std::make_shared<Empty>();
}

/// Disposes everything added to it at once; anything added after that is disposed on the spot.
class CompositeDisposable final : public IDisposable {
public:
    CompositeDisposable() = default;
    ~CompositeDisposable() override = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;

    void Add(DisposablePtr item) {
        if (!item) return;
        if (disposed_) {
            item->Dispose();
            return;
        }
        items_.push_back(std::move(item));
    }
    /// Disposes the items in the order they were added.
    void Dispose() override {
        disposed_ = true;
        std::vector<DisposablePtr> taken;
        taken.swap(items_);  // an item's Dispose may add to this bag
        for (auto& item : taken) item->Dispose();
    }
    /// Disposes the current items but keeps accepting new ones.
    void Clear() {
        std::vector<DisposablePtr> taken;
        taken.swap(items_);
        for (auto& item : taken) item->Dispose();
    }
    bool disposed() const { return disposed_; }
    size_t count() const { return items_.size(); }

private:
    std::vector<DisposablePtr> items_;
    bool disposed_ = false;
};

}  // namespace engine
