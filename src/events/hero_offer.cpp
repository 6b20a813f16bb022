/*
 * Holds the one signed-up ad offer in the engine's context; a newer sign-up replaces it, and a
 * late sign-off by the older one changes nothing.
 */
#include "events/hero_offer.h"

#include "engine/core/context.h"

namespace game {
namespace {
struct HeroOfferState {
    IHeroAdOffer* current = nullptr;
};
HeroOfferState& State() { return engine::Context::Get<HeroOfferState>(); }
}  // namespace

IHeroAdOffer* IHeroAdOffer::Current() { return State().current; }
void IHeroAdOffer::SetCurrent(IHeroAdOffer* offer) { State().current = offer; }
void IHeroAdOffer::ClearCurrent(const IHeroAdOffer* offer) {
    if (State().current == offer) State().current = nullptr;
}

}  // namespace game
