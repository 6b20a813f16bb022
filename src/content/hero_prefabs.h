#pragma once
// The flying heroes of a map area as an editor would hold them: cupid, the bat and the super hero, each a
// figure with its bubble, its field and that field's look (cupid's hearts, the bat's and the super hero's
// beams), and the patrol point they ride when called. All are children of the area's hero-field holder.

namespace engine {
class Transform;
}

namespace game {

/// Builds the flying heroes into the current loop's scene.
struct HeroPrefabs {
    /// The heroes' names: the ad offer's text and the name of its picture in the pop-up.
    static constexpr const char* kCupid = "Cupid";
    static constexpr const char* kBat = "Bat";
    static constexpr const char* kSuperHero = "Super hero";

    /// The heroes (the holder's direct children) and the patrol point under `holder`, which stands at the
    /// country's centre at flight height.
    static void Build(engine::Transform& holder);
};

}  // namespace game
