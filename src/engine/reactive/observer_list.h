#pragma once
// The subscriber list behind subjects and reactive values. Notifying is safe against subscribing and
// disposing from inside a notification: removals are deferred until the outermost notification ends, and
// observers added during one wait for the next value.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/reactive/observer.h"

namespace engine::detail {

/// Ordered observers of one source. Shared by the source and, weakly, by the subscriptions it handed out,
/// so a subscription disposed after its source died does nothing.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
public:
    /// Adds an observer; the returned subscription removes it (any number of Dispose calls, at any time).
    DisposablePtr Add(ObserverPtr<T> observer) {
        uint64_t id = nextId_++;
        entries_.push_back({id, std::move(observer)});
        return std::make_shared<Subscription>(this->weak_from_this(), id);
    }

    void Remove(uint64_t id) {
        // Ids grow with every Add and removal keeps the order, so the list is sorted by id.
        auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                                   [](const Entry& e, uint64_t v) { return e.id < v; });
        if (it == entries_.end() || it->id != id || !it->observer) return;
        if (depth_ > 0) {
            it->observer.reset();
            holes_ = true;
        } else {
            entries_.erase(it);
        }
    }

    void OnNext(const T& value) {
        Notify(value, [] { return false; });
    }

    /// Delivers `value` to the observers present now, in subscription order, until `superseded()` turns
    /// true (a newer value was delivered from inside this notification).
    template <class Superseded>
    void Notify(const T& value, Superseded superseded) {
        NotifyScope scope(*this);
        // Only the observers present when the notification began; later ones wait for the next value.
        const size_t n = entries_.size();
        for (size_t i = 0; i < n && i < entries_.size(); ++i) {
            ObserverPtr<T> o = entries_[i].observer;  // a copy: the observer may dispose itself while called
            if (!o) continue;
            o->OnNext(value);
            if (superseded()) break;
        }
    }

    /// Completes every observer and drops them all; later subscribers complete at once.
    void OnCompleted() {
        if (completed_) return;
        completed_ = true;
        std::vector<Entry> taken;
        taken.swap(entries_);
        for (Entry& e : taken)
            if (e.observer) e.observer->OnCompleted();
    }
    bool completed() const { return completed_; }

    size_t count() const {
        size_t n = 0;
        for (const Entry& e : entries_)
            if (e.observer) ++n;
        return n;
    }

private:
    struct Entry {
        uint64_t id;
        ObserverPtr<T> observer;  // empty once disposed during a notification
    };

    /// Ties one observer to the list without keeping the list alive.
    class Subscription final : public IDisposable {
    public:
        Subscription(std::weak_ptr<ObserverList> list, uint64_t id) : list_(std::move(list)), id_(id) {}
        void Dispose() override {
            if (auto list = list_.lock()) list->Remove(id_);
            list_.reset();
        }

    private:
        std::weak_ptr<ObserverList> list_;
        uint64_t id_;
    };

    /// Counts nested notifications and compacts the list when the outermost one ends (also on a throw).
    struct NotifyScope {
        ObserverList& list;
        explicit NotifyScope(ObserverList& l) : list(l) { ++list.depth_; }
        ~NotifyScope() {
            if (--list.depth_ == 0 && list.holes_) {
                auto& v = list.entries_;
                v.erase(std::remove_if(v.begin(), v.end(), [](const Entry& e) { return !e.observer; }),
                        v.end());
                list.holes_ = false;
            }
        }
    };

    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool holes_ = false;
    bool completed_ = false;
};

}  // namespace engine::detail
