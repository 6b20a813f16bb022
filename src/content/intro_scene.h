#pragma once
// The bootstrap scene: a short intro (the globe and the game's name growing in over the sea) played by
// IntroClip, and the LoadGameScene that loads the game scene behind it.

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/load_game_scene.h"

namespace engine {
class GameObject;
class UIText;
}  // namespace engine

namespace game {

/// The intro as a player: it runs for `duration` seconds of game time once played, or until a tap.
class IntroClip : public engine::Component, public IIntroPlayer {
public:
    static constexpr float kDuration = 2.5f;  ///< [Units: game s]
    static constexpr float kGrowSeconds = 0.8f;

    float duration = kDuration;
    /// Editor fields: what grows in.
    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::UIText> title;

    void Play() override;
    bool isPlaying() const override { return playing_; }
    void SetEndReached(std::function<void()> endReached) override;
    bool ended() const { return ended_; }

protected:
    void Update() override;

private:
    void End();
    std::function<void()> endReached_;
    double startedAt_ = 0;
    bool playing_ = false;
    bool ended_ = false;
};

/// The built bootstrap scene.
struct IntroScene {
    /// In front of everything the game scene may have built so far.
    static constexpr int kCanvasOrder = 1000;

    /// Every root object of the scene: what goes away when the game scene replaces it.
    std::vector<engine::GameObject*> roots;
    IntroClip* clip = nullptr;
    LoadGameScene* loader = nullptr;

    /// Builds it into the current loop's scene; the game scene comes from `sceneLoader`.
    static IntroScene Build(ISceneLoader& sceneLoader);
};

}  // namespace game
