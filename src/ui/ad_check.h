#pragma once
// The modal "watch an advertisement for this?" pop-up. While it is open the game is paused; the player
// accepts (a rewarded advertisement plays, the pop-up staying open under it) or declines. The caller's
// callback hears once whether the reward was earned. A Show while the pop-up is open or still shrinking
// away is ignored, and its callback never called.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "events/hero_offer.h"

namespace engine {
class GameObject;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class TimeHandle;

/// The ad-offer pop-up other parts of the game open with Show.
class AdCheck : public engine::Component, public IHeroAdOffer {
public:
    using Callback = std::function<void(bool rewarded)>;

    static constexpr float kTweenSeconds = 0.5f;

    /// Editor fields: the message label, one picture per kind of offer, the panel that is shown and
    /// hidden, and the card inside it that grows and shrinks (the panel itself when unset).
    engine::Ref<engine::UIText> text;
    std::vector<engine::Ref<engine::UIImage>> sprites;
    /// The name of each picture of `sprites` (same order), by which callers such as the heroes ask for one.
    std::vector<std::string> spriteNames;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> popUp;

    /// The pop-up of the scene (the last one awoken that still exists), or null.
    static AdCheck* Instance() { return instance_.Get(); }

    /// Opens the pop-up with `message` and the picture `sprites[image]`, pausing the game; `callback` later
    /// hears true when an advertisement was watched to its reward, false otherwise. Ignored while open.
    /// An `image` outside `sprites` shows no picture (and logs an error).
    void Show(const std::string& message, size_t image, Callback callback);
    /// The index of the picture named `name`, or sprites.size() (no picture) when none has that name.
    size_t PictureIndex(const std::string& name) const;
    /// Show with the picture named `picture`.
    void ShowHeroOffer(const std::string& message, const std::string& picture,
                       std::function<void(bool)> callback) override;
    /// The watch button: plays a rewarded advertisement, or declines when none is ready.
    void Accept();
    /// The no-thanks button: the callback hears false and the pop-up closes.
    void Decline();
    /// Ends the pause at once; fast: closes at once, else shrinks away on real time first.
    void Hide(bool fast);

    /// True from Show until the pop-up has finished closing.
    bool visible() const { return visible_; }
    /// Open and not yet answered (neither accepted nor declined).
    bool awaitingAnswer() const { return visible_ && !answered_; }
    /// True while the advertisement started by Accept runs.
    bool adInProgress() const { return adRequest_ != 0; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnRewardedAdReceivedRewardEvent(const std::string& status);
    void Answer(bool rewarded);
    void EaseOutPause();
    engine::GameObject* Panel();
    engine::Transform& PopUpTransform();

    static inline engine::Ref<AdCheck> instance_;

    std::shared_ptr<TimeHandle> timeHandle_;
    Callback callback_;
    bool visible_ = false;
    // A choice (accept or decline) was made for the pop-up now open: later taps are ignored, so the
    // callback is called once only.
    bool answered_ = false;
    // Id of the running advertisement's request (0: none); a result for an older request is dropped.
    int adRequest_ = 0;
    int nextRequest_ = 1;
    engine::tween::TweenHandle tween_;
};

}  // namespace game
