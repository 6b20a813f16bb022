#pragma once
// The bootstrap scene's loader: plays the intro while the game scene loads in the background, holds the
// loaded scene back until the intro has ended (plus a short wait), and lets it in after a fixed time even
// if the intro has not ended. Delays are counted in game time.

#include <functional>
#include <memory>

#include "engine/core/component.h"

namespace game {

/// How a loaded scene joins: replacing the current one, or beside it.
enum class LoadSceneMode { Single, Additive };

/// The intro's player (a video in a phone build; the window shows a short animated title).
class IIntroPlayer {
public:
    virtual ~IIntroPlayer() = default;
    virtual void Play() = 0;
    virtual bool isPlaying() const = 0;
    /// Called once when the intro has ended (played out, or skipped).
    virtual void SetEndReached(std::function<void()> endReached) = 0;
};

/// A scene loading in the background; it comes in once it is loaded and its activation is allowed.
class AsyncSceneLoad {
public:
    virtual ~AsyncSceneLoad() = default;
    bool allowSceneActivation = true;
    /// Loaded and let in.
    virtual bool isDone() const = 0;
    /// Runs once, when the scene has come in (at once when it already has).
    virtual void OnCompleted(std::function<void()> completed) = 0;
};

/// Loads scenes by build index.
class ISceneLoader {
public:
    virtual ~ISceneLoader() = default;
    /// Loads the scene now.
    virtual void LoadScene(int buildIndex, LoadSceneMode mode) = 0;
    /// Starts loading it in the background.
    virtual std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex, LoadSceneMode mode) = 0;
    /// Makes the loaded scene the one new objects go to.
    virtual void SetActiveScene(int buildIndex) = 0;
};

/// Starts the intro and the background load of the game scene, and lets the scene in when it should.
class LoadGameScene : public engine::Component {
public:
    /// Editor fields; the player and the loader must outlive the component.
    IIntroPlayer* _videoPlayer = nullptr;
    ISceneLoader* _sceneLoader = nullptr;
    LoadSceneMode _loadSceneMode = LoadSceneMode::Single;
    int _sceneToLoad = 1;
    float _waitTimeAfterVideoHasEnded = 0.1f;  ///< [Units: game s]
    float _forceLoadTime = 5;                  ///< [Units: game s] after start

    /// With `loadAsync` false, loads the scene at once; otherwise starts the background load with the
    /// activation held back.
    void LoadScene(bool loadAsync);
    void EndReached();
    /// Lets a load under way in and cancels the forced one.
    void ActivateScene();
    /// Lets a load under way in and cancels the scheduled activation. When the intro never played there is
    /// no load to let in: then the scene is loaded at once, so the game always starts.
    void ForceLoadScene();

    const std::shared_ptr<AsyncSceneLoad>& sceneLoad() const { return _sceneLoad; }

protected:
    void Start() override;
    void Update() override;

private:
    std::shared_ptr<AsyncSceneLoad> _sceneLoad;
    // Game times the scheduled calls run at; negative when not scheduled.
    double activateAt_ = -1;
    double forceAt_ = -1;
    bool loadedAtOnce_ = false;
};

}  // namespace game
