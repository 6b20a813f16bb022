#pragma once
// What each country looks like on the map: its ground colour and the landmark that grows out of it once
// the country is populated, built from simple solids the way an editor would place them.

#include <string>

#include "engine/core/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace game::Landmarks {

/// Ground colour of a country; an unknown id gets a colour of its own from the id.
engine::Color CountryColor(const std::string& areaId);

/// Builds the landmark of `areaId` under `parent`, its base at `at` (local to the parent), and returns
/// its root. Every country of the map has its own model; an unknown id gets a plain obelisk.
engine::GameObject* Build(const std::string& areaId, engine::Transform* parent, engine::Vec3 at);

/// The same landmark as a pale, see-through outline (the promise of what the country will build), for
/// game::LandmarkPresenter to show until the landmark itself rises.
engine::GameObject* BuildOutline(const std::string& areaId, engine::Transform* parent, engine::Vec3 at);

/// [Units: 0..1] Opacity of an outline's parts.
inline constexpr float kOutlineAlpha = 0.4f;

}  // namespace game::Landmarks
