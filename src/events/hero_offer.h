#pragma once
// The ad-offer pop-up as the flying heroes see it. The pop-up sits above in the interface layer and signs
// up here, so the heroes never include the interface.

#include <functional>
#include <string>

namespace game {

/// Whatever asks the player to watch an advertisement for a hero (the ad-offer pop-up).
class IHeroAdOffer {
public:
    virtual ~IHeroAdOffer() = default;
    /// Shows `message` with the picture named `picture`; `callback` later hears whether the advertisement
    /// was watched to its reward (and is never called when the offer could not be shown).
    virtual void ShowHeroOffer(const std::string& message, const std::string& picture,
                               std::function<void(bool)> callback) = 0;

    /// The signed-up pop-up, or null.
    static IHeroAdOffer* Current();
    static void SetCurrent(IHeroAdOffer* offer);
    /// Signs `offer` off if it is the one signed up.
    static void ClearCurrent(const IHeroAdOffer* offer);
};

}  // namespace game
