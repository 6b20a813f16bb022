#pragma once
// Per-frame hooks for plain classes. Callbacks are served by hidden hook components on one hidden object
// that survives scene loads; a hook component exists only while it has callbacks.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace game {

/// Base of plain (non-component) classes that need to run code in the frame loop.
class EventLoopConnectedClass {
public:
    /// The engine events a callback can follow.
    enum class EventType : int32_t { Frame = 0, FixedStep = 1, LateFrame = 2 };

    /// Undoes one connection.
    class IHookDisconnectHandle {
    public:
        virtual ~IHookDisconnectHandle() = default;
        /// Removes this handle's connection; later calls remove nothing.
        virtual void Disconnect() = 0;
    };
    using DisconnectHandlePtr = std::unique_ptr<IHookDisconnectHandle>;

    /// The disconnect handle handed out by the hooks: runs its removal callback.
    class DisconnectHandle final : public IHookDisconnectHandle {
    public:
        explicit DisconnectHandle(std::function<void()> removal) : _removal(std::move(removal)) {}
        void Disconnect() override {
            if (_removal) _removal();
        }

    private:
        std::function<void()> _removal;
    };

    /// A hidden component that runs the callbacks connected to one engine event, in connection order.
    class HookBase : public engine::Component {
    public:
        /// Appends a callback; it runs from the next pass on until its handle disconnects it.
        DisconnectHandlePtr Connect(std::function<void()> action);
        /// Runs the callbacks connected when the pass began; each is guarded, so a failing one is logged
        /// and the pass goes on.
        void Run();
        size_t actionCount() const { return actions.size(); }

    protected:
        void Awake() override;

    private:
        // A connection is its own identity: a std::function cannot be compared, so the handle names the
        // entry it made rather than "the first equal callback".
        struct Connection {
            uint64_t id;
            std::function<void()> action;
        };
        void Remove(uint64_t id);

        std::vector<std::shared_ptr<Connection>> actions;
        std::vector<std::shared_ptr<Connection>> pass_;  // snapshot of the running pass, capacity reused
        uint64_t nextId_ = 1;
    };

    /// Serves EventType::Frame in the update phase.
    class FrameHook : public HookBase {
    protected:
        void Update() override { Run(); }
    };
    /// Serves EventType::LateFrame after all updates.
    class LateFrameHook : public HookBase {
    protected:
        void LateUpdate() override { Run(); }
    };
    /// Serves EventType::FixedStep at every fixed physics step.
    class FixedStepHook : public HookBase {
    protected:
        void FixedUpdate() override { Run(); }
    };

    /// The hidden, scene-load-surviving host of the hook components. Made in the current loop's scene on
    /// first use, and made again when the loop that held the previous one has gone.
    static engine::GameObject* hookObject();

protected:
    EventLoopConnectedClass() = default;
    ~EventLoopConnectedClass() = default;

    /// Connects `action` to an engine event; it is called at every occurrence until disconnected.
    static DisconnectHandlePtr ConnectToEngineEvent(EventType eventType, std::function<void()> action);

private:
    static HookBase* AddHook(EventType eventType);

    static engine::Ref<engine::GameObject> hookObject_;
    static std::array<engine::Ref<HookBase>, 3> hookComponents_;
};

}  // namespace game
