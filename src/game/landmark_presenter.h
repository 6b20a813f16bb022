#pragma once
// How an area's landmark presents itself beside what MapArea does with it (hidden until the win, then
// grown out of the ground). While the area is being played (the state is Game) and its landmark has not
// risen yet, a pale
// outline of the landmark stands where it will rise, so that from the start the player sees what the
// country is building; the outline goes as soon as the landmark shows, and for every area that is not the
// current one. While the outline shows, and while the win screen shows the risen landmark, a point at
// the landmark's mid-height is one of the camera's targets, so the framers keep it in view with the crowd
// (the play framer with "NewMechanic", the win framer on every win).

#include <functional>
#include <utility>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class GameplayService;
class GameStateService;
class MapArea;

/// The landmark's outline before the win and its framing (see above).
class LandmarkPresenter : public engine::Component {
public:
    /// [Units: wu] Height of the point framed on the win screen (about the middle of a landmark).
    static constexpr float kFrameHeight = 12;

    /// The area it belongs to and the outline object it shows and hides (both must outlive it or go with
    /// it). The frame point is made under the area, over its landmark, if it has one.
    void Setup(MapArea* area, engine::GameObject* outline);
    void Inject(engine::Container& container) override;
    void Construct(GameplayService& gameplay, GameStateService& gameState);

    /// Whether the landmark is among the camera's targets now.
    bool framed() const { return static_cast<bool>(removeTarget_); }
    const char* TypeName() const override { return "LandmarkPresenter"; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::Ref<MapArea> area_;
    engine::Ref<engine::GameObject> outline_;
    engine::Ref<engine::GameObject> framePoint_;
    GameplayService* gameplay_ = nullptr;
    GameStateService* gameState_ = nullptr;
    std::function<void()> removeTarget_;
};

}  // namespace game
