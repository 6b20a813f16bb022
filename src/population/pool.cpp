/*
 * Switches a leased scene object on and recentres it, and switches it off on return.
 */
#include "population/pool.h"

namespace game {

void SceneObjectPool::OnLease(engine::GameObject& item) {
    item.SetActive(true);
    item.transform().SetLocalPosition({0, 0, 0});
}

void SceneObjectPool::OnReturn(engine::GameObject& item) {
    item.SetActive(false);
}

}  // namespace game
