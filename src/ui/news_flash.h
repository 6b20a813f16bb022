#pragma once
// The breaking-news panel that announces each hazard: it shows the queued message with the hazard's
// picture, pauses the game, and offers the hazard's counter hero on its own summon button. A summon
// creates the hero near the announced spot before the hazard arrives; either way the close control
// resumes play. A message queued while one is shown waits for the next announcement.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/tween/tween_handle.h"
#include "events/news_queue.h"

namespace engine {
class GameObject;
class Container;
class Transform;
class UIImage;
class UIText;
}  // namespace engine

namespace game {

class SummonHeroButton;
class TimeHandle;

/// The scene's news-flash panel (see above).
class NewsFlash : public engine::Component, public INewsDisplay {
public:
    static constexpr float kPauseEase = 0.1f;     ///< [Units: s, real time]
    static constexpr float kTweenSeconds = 0.5f;  ///< [Units: s, real time]

    /// Editor fields.
    engine::Ref<engine::UIText> topText;
    engine::Ref<engine::UIText> bottomText;
    engine::Ref<engine::GameObject> textContainer;
    engine::Ref<engine::UIImage> image;
    engine::Ref<SummonHeroButton> heroButton;

    /// The live panel, or null.
    static NewsFlash* instance() { return instance_.Get(); }

    void Inject(engine::Container& container) override;
    /// The close control; also follows every summon.
    void OnClick();
    bool displaying() const override { return displaying_; }
    void DisplayNext() override;
    const NewsMessage& currentMessage() const { return current_; }

    const char* TypeName() const override { return "NewsFlash"; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Summoned(bool granted);

    static inline engine::Ref<NewsFlash> instance_;
    bool displaying_ = false;
    NewsMessage current_;
    std::shared_ptr<TimeHandle> timeHandle_;
    engine::Container* container_ = nullptr;
    engine::tween::TweenHandle tween_;
};

}  // namespace game
