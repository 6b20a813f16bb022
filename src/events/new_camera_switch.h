#pragma once
// The A/B feature "NewMechanic" replaces the player's touch camera with the framing camera during play:
// the area start-up then leaves the touch camera alone (it would still stand over the previous area), so
// without this switch the new areas would rise out of sight. Once the "features" text is known, the
// virtual camera on this object takes `featurePriority` if it contains "NewMechanic"; otherwise it keeps
// the priority it was given, below the touch camera's.

#include "engine/core/component.h"

namespace game {

class ABManager;

/// Raises the virtual camera on its object above the touch camera when "NewMechanic" is on.
class NewCameraSwitch : public engine::Component {
public:
    static constexpr const char* kFeature = "NewMechanic";

    /// Priority the camera takes with the feature on (editor-set).
    int featurePriority = 20;

    void Inject(engine::Container& container) override;
    /// Asks for "features" (default ""); the answer may come at once or when the remote values arrive.
    void Construct(ABManager& abManager);

    /// Whether the answer has come and named the feature.
    bool featureOn() const { return featureOn_; }

private:
    bool featureOn_ = false;
};

}  // namespace game
