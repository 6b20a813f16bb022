#pragma once
// While an area is being played and its landmark has not risen yet, a pale outline of that landmark
// stands where it will rise, so that from the start the player sees what the country is building. The
// landmark itself (MapArea's sight) keeps its own life: hidden until the win, then grown out of the ground.
// The outline goes as soon as the landmark shows, and for every area that is not the current one.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class GameplayService;
class MapArea;

/// Shows an area's landmark outline while the area is played and its landmark is not up (see above).
class LandmarkPreview : public engine::Component {
public:
    /// The area it belongs to and the outline object it shows and hides (both must outlive it or go with it).
    void Setup(MapArea* area, engine::GameObject* outline);
    void Inject(engine::Container& container) override;
    void Construct(GameplayService& gameplay);

    const char* TypeName() const override { return "LandmarkPreview"; }

protected:
    void LateUpdate() override;

private:
    engine::Ref<MapArea> area_;
    engine::Ref<engine::GameObject> outline_;
    GameplayService* gameplay_ = nullptr;
};

}  // namespace game
