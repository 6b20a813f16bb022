#pragma once
// The executable's scene list for the bootstrap: build index 1 is the game scene. Its background load reads
// and parses the level outlines on a worker thread; letting it in builds the scene's objects on the main
// thread, outside the loop's callbacks, so that bad content still ends the run with its one-line reason.

#include <functional>
#include <future>
#include <memory>
#include <vector>

#include "engine/nav/level_ground.h"
#include "framework/load_game_scene.h"

namespace game {

/// Loads the game scene for LoadGameScene; the app calls Poll after every frame.
class GameSceneLoader : public ISceneLoader {
public:
    static constexpr int kGameSceneIndex = 1;
    /// What the background load does (off the main thread).
    using Prepare = std::function<std::vector<engine::LevelGround>()>;
    /// Builds the scene from what was prepared; `replace` (single mode) removes the bootstrap scene too.
    using LetIn = std::function<void(std::vector<engine::LevelGround>, bool replace)>;

    GameSceneLoader(Prepare prepare, LetIn letIn);
    ~GameSceneLoader() override;

    /// Throws std::invalid_argument for any index but kGameSceneIndex, std::logic_error for a second load.
    void LoadScene(int buildIndex, LoadSceneMode mode) override;
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex, LoadSceneMode mode) override;
    void SetActiveScene(int buildIndex) override {}

    /// Lets the game scene in when it is loaded and allowed to come; rethrows what the load threw.
    void Poll();
    bool letIn() const { return letIn_done_; }

private:
    class Load;
    void Start(int buildIndex, LoadSceneMode mode);

    Prepare prepare_;
    LetIn letIn_;
    std::shared_ptr<Load> load_;
    bool letIn_done_ = false;
};

}  // namespace game
