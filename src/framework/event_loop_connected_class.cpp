#include "framework/event_loop_connected_class.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"

namespace game {

engine::Ref<engine::GameObject> EventLoopConnectedClass::hookObject_;
std::array<engine::Ref<EventLoopConnectedClass::HookBase>, 3> EventLoopConnectedClass::hookComponents_;

namespace {
// An object or hook that is gone, or on its way out at the end of this frame, is never reused.
template <class T>
T* Live(const engine::Ref<T>& ref) {
    T* target = ref.Get();
    return target && !target->destroyRequested() ? target : nullptr;
}
}  // namespace

engine::GameObject* EventLoopConnectedClass::hookObject() {
    // Held by Ref: when the loop that owned the object is gone (tests make one loop each), the Ref reads
    // empty and the next use builds a fresh host in the current loop.
    if (engine::GameObject* live = Live(hookObject_)) return live;
    engine::GameObject* object = engine::GameObject::Create("EventLoopHooks");
    object->SetHideInHierarchy(true);
    object->DontDestroyOnLoad();
    hookObject_ = object;
    hookComponents_ = {};
    return object;
}

EventLoopConnectedClass::DisconnectHandlePtr EventLoopConnectedClass::ConnectToEngineEvent(
    EventType eventType, std::function<void()> action) {
    const auto index = static_cast<size_t>(eventType);
    if (index >= hookComponents_.size()) throw std::invalid_argument("Unknown engine event type");
    HookBase* hook = Live(hookComponents_[index]);
    if (!hook) {
        hook = AddHook(eventType);
        hookComponents_[index] = hook;
    }
    return hook->Connect(std::move(action));
}

EventLoopConnectedClass::HookBase* EventLoopConnectedClass::AddHook(EventType eventType) {
    engine::GameObject* host = hookObject();
    switch (eventType) {
        case EventType::Frame:
            return host->AddComponent<FrameHook>();
        case EventType::FixedStep:
            return host->AddComponent<FixedStepHook>();
        case EventType::LateFrame:
            return host->AddComponent<LateFrameHook>();
    }
    throw std::invalid_argument("Unknown engine event type");
}

// --- HookBase ------------------------------------------------------------------------------------------

void EventLoopConnectedClass::HookBase::Awake() {
    gameObject().DontDestroyOnLoad();
}

EventLoopConnectedClass::DisconnectHandlePtr EventLoopConnectedClass::HookBase::Connect(
    std::function<void()> action) {
    const uint64_t id = nextId_++;
    actions.push_back(std::make_shared<Connection>(Connection{id, std::move(action)}));
    engine::Ref<HookBase> self(this);
    return std::make_unique<DisconnectHandle>([self, id] {
        if (HookBase* hook = self.Get()) hook->Remove(id);
    });
}

void EventLoopConnectedClass::HookBase::Remove(uint64_t id) {
    auto it = std::find_if(actions.begin(), actions.end(), [id](const auto& c) { return c->id == id; });
    if (it == actions.end()) return;
    actions.erase(it);
    // An empty hook goes away; the next connection to its event gets a fresh one, even in this frame.
    if (actions.empty()) engine::Destroy(this);
}

void EventLoopConnectedClass::HookBase::Run() {
    // The snapshot keeps each callback alive through its own call even if it disconnects itself.
    pass_.assign(actions.begin(), actions.end());
    for (const auto& connection : pass_)
        engine::EngineLoop::Guard(this, "hook callback", [&connection] { connection->action(); });
    pass_.clear();
}

}  // namespace game
