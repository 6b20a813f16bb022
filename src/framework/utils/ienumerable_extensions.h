#pragma once
// Lazy sequence operations over C++ ranges. Results are views: nothing is drawn or walked until the
// result is enumerated, and every enumeration starts afresh (RandomOrder draws new keys each time,
// which is what Repeat(RandomOrder(cells)) relies on to reshuffle at every pass).

#include <algorithm>
#include <climits>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "framework/utils/single_concattable_ienumerable.h"

namespace game::IEnumerableExtensions {

/// The generator RandomOrder draws its keys from; fixed seed, so a run is reproducible. Reseed it for a
/// different but still repeatable order.
engine::Random& Generator();

// --- RandomOrder -------------------------------------------------------------------------------------

/// The elements of a view in an order drawn anew at every begin(): each element gets a random key in
/// [0, 2^31 - 2], the pairs are stably sorted by key (equal keys keep source order).
template <std::ranges::view V>
class RandomOrderView : public std::ranges::view_interface<RandomOrderView<V>> {
    using Value = std::ranges::range_value_t<V>;
    using Shuffled = std::vector<std::pair<int, Value>>;

public:
    /// Walks one drawn order; copies share it, so the view is multi-pass within one enumeration.
    class iterator {
    public:
        using value_type = Value;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::forward_iterator_tag;

        iterator() = default;
        explicit iterator(std::shared_ptr<const Shuffled> items) : items_(std::move(items)) {}
        const Value& operator*() const { return (*items_)[i_].second; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const iterator& o) const { return items_ == o.items_ && i_ == o.i_; }
        bool operator==(std::default_sentinel_t) const { return !items_ || i_ >= items_->size(); }

    private:
        std::shared_ptr<const Shuffled> items_;
        size_t i_ = 0;
    };

    RandomOrderView() = default;
    explicit RandomOrderView(V base) : base_(std::move(base)) {}

    iterator begin() { return Draw(base_); }
    iterator begin() const requires std::ranges::range<const V> { return Draw(base_); }
    std::default_sentinel_t end() const { return {}; }

private:
    template <class B>
    static iterator Draw(B& base) {
        auto items = std::make_shared<Shuffled>();
        if constexpr (std::ranges::sized_range<B>) items->reserve(std::ranges::size(base));
        engine::Random& random = Generator();
        for (auto&& x : base) items->emplace_back(random.Range(0, INT_MAX), x);
        std::stable_sort(items->begin(), items->end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return iterator(std::move(items));
    }

    V base_;
};

/// A lazy shuffle: see RandomOrderView. Enumerating the result twice may give two different orders.
template <std::ranges::viewable_range R>
auto RandomOrder(R&& source) {
    return RandomOrderView<std::views::all_t<R>>(std::views::all(std::forward<R>(source)));
}

// --- ConcatOne ---------------------------------------------------------------------------------------

/// Appends `item` in place to an existing wrapper and returns that same object.
template <class V>
SingleConcattableIEnumerable<V>& ConcatOne(SingleConcattableIEnumerable<V>& sequence,
                                           std::ranges::range_value_t<V> item) {
    return sequence.AddItem(std::move(item));
}
/// A temporary wrapper: appended in place, then handed on (moved, not wrapped again).
template <class V>
SingleConcattableIEnumerable<V> ConcatOne(SingleConcattableIEnumerable<V>&& sequence,
                                          std::ranges::range_value_t<V> item) {
    sequence.AddItem(std::move(item));
    return std::move(sequence);
}
/// Any other sequence: a new wrapper holding it and the one item.
template <std::ranges::viewable_range R>
requires(!kIsSingleConcattable<std::remove_cvref_t<R>>) auto ConcatOne(R&& sequence,
                                                                       std::ranges::range_value_t<R> item) {
    return SingleConcattableIEnumerable<std::views::all_t<R>>(std::views::all(std::forward<R>(sequence)),
                                                              std::move(item));
}

// --- Repeat ------------------------------------------------------------------------------------------

/// The source's elements in order, for ever: when the source is exhausted a fresh enumeration of it
/// starts (so a RandomOrder source is reshuffled at every pass). Take a bounded number of elements.
/// A source that turns out empty throws std::invalid_argument instead of spinning for ever.
template <std::ranges::view V>
class RepeatView : public std::ranges::view_interface<RepeatView<V>> {
    using BaseIt = std::ranges::iterator_t<V>;
    using BaseEnd = std::ranges::sentinel_t<V>;

public:
    /// The end that is never reached (std::unreachable_sentinel_t, which the browser build's library lacks).
    struct Endless {};

    /// Single pass. The next enumeration of the source starts only when an element past the end of the
    /// current one is asked for, so taking exactly one pass never starts a second.
    class iterator {
    public:
        using value_type = std::ranges::range_value_t<V>;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        explicit iterator(RepeatView* parent) : parent_(parent) {}
        decltype(auto) operator*() const {
            Settle();
            return **it_;
        }
        iterator& operator++() {
            Settle();
            ++*it_;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(Endless) const { return false; }

    private:
        void Settle() const {
            if (it_ && *it_ != end_) return;
            it_ = std::ranges::begin(parent_->base_);
            end_ = std::ranges::end(parent_->base_);
            if (*it_ == end_) throw std::invalid_argument("Repeat needs a non-empty sequence");
        }
        RepeatView* parent_ = nullptr;
        mutable std::optional<BaseIt> it_;
        mutable BaseEnd end_{};
    };

    RepeatView() = default;
    explicit RepeatView(V base) : base_(std::move(base)) {}
    iterator begin() { return iterator(this); }
    Endless end() const { return {}; }

private:
    V base_;
};

/// The endless repetition of a sequence; see RepeatView.
template <std::ranges::viewable_range R>
auto Repeat(R&& source) {
    return RepeatView<std::views::all_t<R>>(std::views::all(std::forward<R>(source)));
}

// --- MinBy, NextFrom ---------------------------------------------------------------------------------

/// Pairwise fold keeping the running winner a only while key(a) < key(b): among equal minimal keys the
/// last one wins. Evaluates the key of both elements at every comparison. Throws std::logic_error on an
/// empty sequence.
template <std::ranges::input_range R, class Key>
std::ranges::range_value_t<R> MinBy(R&& source, Key&& key) {
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    if (it == end) throw std::logic_error("Sequence contains no elements");
    std::ranges::range_value_t<R> winner = *it;
    for (++it; it != end; ++it) {
        std::ranges::range_value_t<R> next = *it;
        if (!(std::invoke(key, winner) < std::invoke(key, next))) winner = std::move(next);
    }
    return winner;
}

/// The element right after the first one the predicate accepts. Nothing, with an error line, when the
/// match is the last element or nothing matches.
template <std::ranges::input_range R, class Pred>
std::optional<std::ranges::range_value_t<R>> NextFrom(R&& source, Pred&& predicate) {
    auto it = std::ranges::begin(source);
    const auto end = std::ranges::end(source);
    for (; it != end; ++it) {
        if (!std::invoke(predicate, *it)) continue;
        if (++it == end) {
            engine::Log::Error("Match was last item! Returning default");
            return std::nullopt;
        }
        return std::ranges::range_value_t<R>(*it);
    }
    engine::Log::Error("No match! Returning default");
    return std::nullopt;
}

// --- Recurse -----------------------------------------------------------------------------------------

/// Lazy depth-first pre-order walk: the initial element, then for each of its children in order the
/// whole walk of that child. The child function of an element is called when the walk moves past it.
template <class T, class ChildFn>
class RecurseView : public std::ranges::view_interface<RecurseView<T, ChildFn>> {
public:
    /// Single pass; holds the path from the initial element down to the current one.
    class iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using iterator_concept = std::input_iterator_tag;

        iterator() = default;
        iterator(T initial, std::shared_ptr<ChildFn> children)
            : children_(std::move(children)), current_(std::move(initial)), done_(false) {}
        const T& operator*() const {
            Settle();
            return current_;
        }
        // Moving past an element only marks it; its children are asked for when the next element is
        // looked at, so a walk cut short (take(n)) never expands the last element it yielded.
        iterator& operator++() {
            Settle();
            pending_ = true;
            return *this;
        }
        void operator++(int) { ++*this; }
        bool operator==(std::default_sentinel_t) const {
            Settle();
            return done_;
        }

    private:
        struct Frame {
            std::vector<T> children;
            size_t next = 0;
        };
        void Settle() const {
            if (!pending_) return;
            pending_ = false;
            Frame frame;
            for (auto&& child : std::invoke(*children_, current_)) frame.children.emplace_back(child);
            if (!frame.children.empty()) stack_.push_back(std::move(frame));
            while (!stack_.empty() && stack_.back().next >= stack_.back().children.size()) stack_.pop_back();
            if (stack_.empty()) {
                done_ = true;
                return;
            }
            Frame& top = stack_.back();
            current_ = top.children[top.next++];
        }

        std::shared_ptr<ChildFn> children_;
        mutable T current_{};
        mutable std::vector<Frame> stack_;
        mutable bool done_ = true;
        mutable bool pending_ = false;
    };

    RecurseView() = default;
    RecurseView(T initial, ChildFn children)
        : initial_(std::move(initial)), children_(std::make_shared<ChildFn>(std::move(children))) {}
    iterator begin() const { return iterator(initial_, children_); }
    std::default_sentinel_t end() const { return {}; }

private:
    T initial_{};
    std::shared_ptr<ChildFn> children_;  // shared: keeps the view assignable whatever the callable is
};

/// The depth-first pre-order walk from `initial` through `children(element)`; see RecurseView.
template <class T, class ChildFn>
auto Recurse(T initial, ChildFn children) {
    return RecurseView<T, ChildFn>(std::move(initial), std::move(children));
}

}  // namespace game::IEnumerableExtensions
