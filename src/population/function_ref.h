#pragma once
// A non-owning reference to a callable, for predicates handed to hot queries: unlike std::function it
// never allocates, and it must not outlive the callable it refers to.

#include <functional>
#include <type_traits>
#include <utility>

namespace game {

template <class Signature>
class FunctionRef;

/// Calls a callable it does not own; empty when default-made.
template <class R, class... Args>
class FunctionRef<R(Args...)> {
public:
    FunctionRef() = default;
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, FunctionRef> && std::is_invocable_r_v<R, F&, Args...>)
        FunctionRef(F&& f)  // NOLINT(google-explicit-constructor): passed like a lambda
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* o, Args... args) -> R {
              return std::invoke(*static_cast<std::add_pointer_t<std::remove_reference_t<F>>>(o),
                                 std::forward<Args>(args)...);
          }) {}

    explicit operator bool() const { return call_ != nullptr; }
    R operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

private:
    void* object_ = nullptr;
    R (*call_)(void*, Args...) = nullptr;
};

}  // namespace game
