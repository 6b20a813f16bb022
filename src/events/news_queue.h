#pragma once
// The announcements of the world events and the global hero offer, as the events see them. The panel and
// the buttons that show them sit above in the interface layer and sign up here, so the scheduler and
// the markers never include the interface.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "events/hazard_template.h"

namespace game {

/// One announcement: two lines, where the hazard will be, its counter hero and its template.
struct NewsMessage {
    std::string topText;
    std::string bottomText;
    engine::Vec3 point;
    std::shared_ptr<const HeroTemplate> heroInfo;
    const HazardTemplate* hazardInfo = nullptr;
};

/// Whatever shows announcements (the news flash) implements this and signs up with NewsQueue.
class INewsDisplay {
public:
    virtual ~INewsDisplay() = default;
    virtual bool displaying() const = 0;
    virtual void DisplayNext() = 0;
};

/// The announcements waiting to be shown; it outlives scenes, so a message queued while no panel exists is
/// shown by the next panel.
class NewsQueue {
public:
    /// Appends the message; the signed-up display shows the oldest one if it is not showing one now.
    static void Enqueue(NewsMessage message);
    static std::deque<NewsMessage>& Messages();
    static INewsDisplay* display();
    static void SetDisplay(INewsDisplay* display);
    /// Signs `display` off if it is the one signed up.
    static void ClearDisplay(const INewsDisplay* display);
};

/// The global summon-hero button as the hazards see it: it offers a hero with a callback that hears
/// whether the summon was granted.
class IHeroOffers {
public:
    virtual ~IHeroOffers() = default;
    virtual void SetData(std::shared_ptr<const HeroTemplate> hero, std::function<void(bool)> callback) = 0;

    /// The signed-up global button, or null.
    static IHeroOffers* global();
    static void SetGlobal(IHeroOffers* offers);
    static void ClearGlobal(const IHeroOffers* offers);
};

}  // namespace game
