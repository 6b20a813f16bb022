#pragma once
// A sequence with items appended after it. ConcatOne appends to an existing one in place instead of
// wrapping it again, so a long run of ConcatOne calls stays one flat wrapper, not a chain of them.

#include <cstddef>
#include <iterator>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

namespace game {

/// `source`, then the appended `concattedItems` in the order they were appended (never empty).
template <std::ranges::view V>
class SingleConcattableIEnumerable : public std::ranges::view_interface<SingleConcattableIEnumerable<V>> {
public:
    using value_type = std::ranges::range_value_t<V>;

    SingleConcattableIEnumerable(V source, value_type item) : source(std::move(source)) {
        concattedItems.push_back(std::move(item));
    }

    /// Appends in place and returns this same object.
    SingleConcattableIEnumerable& AddItem(value_type item) {
        concattedItems.push_back(std::move(item));
        return *this;
    }

    class iterator;
    iterator begin() { return iterator(this, std::ranges::begin(source)); }
    std::default_sentinel_t end() { return {}; }

    V source;
    std::vector<value_type> concattedItems;
};

template <std::ranges::view V>
class SingleConcattableIEnumerable<V>::iterator {
    using Parent = SingleConcattableIEnumerable<V>;
    using BaseIt = std::ranges::iterator_t<V>;

public:
    using value_type = Parent::value_type;
    using difference_type = std::ptrdiff_t;
    using reference = std::common_reference_t<std::ranges::range_reference_t<V>, const value_type&>;
    using iterator_concept =
        std::conditional_t<std::ranges::forward_range<V>, std::forward_iterator_tag, std::input_iterator_tag>;

    iterator() = default;
    iterator(Parent* parent, BaseIt it) : parent_(parent), it_(std::move(it)) {}

    reference operator*() const {
        if (it_ != std::ranges::end(parent_->source)) return *it_;
        return parent_->concattedItems[index_];
    }
    iterator& operator++() {
        if (it_ != std::ranges::end(parent_->source))
            ++it_;
        else
            ++index_;
        return *this;
    }
    iterator operator++(int) requires std::ranges::forward_range<V> {
        iterator old = *this;
        ++*this;
        return old;
    }
    void operator++(int) requires(!std::ranges::forward_range<V>) { ++*this; }

    bool operator==(const iterator& o) const requires std::ranges::forward_range<V> {
        return it_ == o.it_ && index_ == o.index_;
    }
    bool operator==(std::default_sentinel_t) const {
        return it_ == std::ranges::end(parent_->source) && index_ >= parent_->concattedItems.size();
    }

private:
    Parent* parent_ = nullptr;
    BaseIt it_{};
    size_t index_ = 0;
};

template <class T>
inline constexpr bool kIsSingleConcattable = false;
template <class V>
inline constexpr bool kIsSingleConcattable<SingleConcattableIEnumerable<V>> = true;

}  // namespace game
