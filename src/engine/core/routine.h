#pragma once
// A frame-stepped routine run by a host object (see Component::StartRoutine).

#include <utility>

namespace engine {

/// One routine: Step() runs once when started and then once per frame; returning false ends it.
class Routine {
public:
    virtual ~Routine() = default;
    virtual bool Step() = 0;
};

/// A routine made of a callable; handy for small one-off waits.
template <class F>
class LambdaRoutine final : public Routine {
public:
    explicit LambdaRoutine(F f) : f_(std::move(f)) {}
    bool Step() override { return f_(); }

private:
    F f_;
};

}  // namespace engine
