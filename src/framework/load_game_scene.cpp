/*
 * Starts the intro, then polls two game-time deadlines in Update: one set when the intro ends, one
 * set at start as a fallback. The background load begins on the first frame the intro is seen
 * playing, and whichever deadline comes first lets the scene in.
 */
#include "framework/load_game_scene.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"

namespace game {

void LoadGameScene::Start() {
    if (!_videoPlayer || !_sceneLoader) throw std::logic_error("LoadGameScene needs its intro player and scene loader");
    // The player outlives this component, so its callback holds a handle that is checked before
    // use.
    engine::Ref<LoadGameScene> self(this);
    _videoPlayer->SetEndReached([self] {
        if (LoadGameScene* s = self.Get()) s->EndReached();
    });
    _videoPlayer->Play();
    forceAt_ = engine::Time::timeAsDouble() + _forceLoadTime;
}

void LoadGameScene::Update() {
    if (!_sceneLoad && !loadedAtOnce_ && _videoPlayer && _videoPlayer->isPlaying()) LoadScene(true);
    const double now = engine::Time::timeAsDouble();
    // With the default delays and a start at 0 s, an intro ending at 3 s lets the scene in at 3.1
    // s.
    if (activateAt_ >= 0 && now >= activateAt_) {
        activateAt_ = -1;
        ActivateScene();
    }
    if (forceAt_ >= 0 && now >= forceAt_) {
        forceAt_ = -1;
        ForceLoadScene();
    }
}

void LoadGameScene::LoadScene(bool loadAsync) {
    if (!loadAsync) {
        loadedAtOnce_ = true;
        _sceneLoader->LoadScene(_sceneToLoad, _loadSceneMode);
        return;
    }
    _sceneLoad = _sceneLoader->LoadSceneAsync(_sceneToLoad, _loadSceneMode);
    // The flag starts out true, so it is cleared at once to keep the scene from coming in over the
    // intro.
    _sceneLoad->allowSceneActivation = false;
    if (_loadSceneMode == LoadSceneMode::Additive) {
        ISceneLoader* loader = _sceneLoader;
        const int index = _sceneToLoad;
        _sceneLoad->OnCompleted([loader, index] { loader->SetActiveScene(index); });
    }
}

void LoadGameScene::EndReached() {
    activateAt_ = engine::Time::timeAsDouble() + _waitTimeAfterVideoHasEnded;
}

void LoadGameScene::ActivateScene() {
    if (!_sceneLoad) return;
    _sceneLoad->allowSceneActivation = true;
    forceAt_ = -1;
}

void LoadGameScene::ForceLoadScene() {
    activateAt_ = -1;
    if (_sceneLoad) {
        _sceneLoad->allowSceneActivation = true;
        return;
    }
    if (!loadedAtOnce_) {
        engine::Log::Warning("VANDREL LITE: the intro never played; loading the game scene at once");
        LoadScene(false);
    }
}

}  // namespace game
