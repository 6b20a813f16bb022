#include "app/game_scene_loader.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>

namespace game {

class GameSceneLoader::Load : public AsyncSceneLoad {
public:
    bool isDone() const override { return done; }
    void OnCompleted(std::function<void()> completed) override {
        if (done) {
            if (completed) completed();
            return;
        }
        callbacks.push_back(std::move(completed));
    }

    std::future<std::vector<engine::LevelGround>> work;
    bool replace = true;
    bool done = false;
    std::vector<std::function<void()>> callbacks;
};

GameSceneLoader::GameSceneLoader(Prepare prepare, LetIn letIn)
    : prepare_(std::move(prepare)), letIn_(std::move(letIn)) {}

GameSceneLoader::~GameSceneLoader() {
    // A run that ends during the intro waits for the reading to finish rather than leave it running.
    if (load_ && load_->work.valid()) load_->work.wait();
}

void GameSceneLoader::Start(int buildIndex, LoadSceneMode mode) {
    if (buildIndex != kGameSceneIndex)
        throw std::invalid_argument("no scene with build index " + std::to_string(buildIndex));
    if (load_) throw std::logic_error("the game scene is loaded already");
    load_ = std::make_shared<Load>();
    load_->replace = mode == LoadSceneMode::Single;
#ifdef __EMSCRIPTEN__
    // A page's worker reaches the files through the main thread, which would be waiting for it when the
    // scene is let in: the page reads them then, on the main thread.
    load_->work = std::async(std::launch::deferred, prepare_);
#else
    load_->work = std::async(std::launch::async, prepare_);
#endif
}

void GameSceneLoader::LoadScene(int buildIndex, LoadSceneMode mode) {
    Start(buildIndex, mode);
    load_->allowSceneActivation = true;  // comes in at the end of this frame
}

std::shared_ptr<AsyncSceneLoad> GameSceneLoader::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    Start(buildIndex, mode);
    return load_;
}

void GameSceneLoader::Poll() {
    if (!load_ || load_->done || !load_->allowSceneActivation) return;
    // Allowed in: a load still reading is waited for (it is at most the level files).
    std::vector<engine::LevelGround> grounds = load_->work.get();
    load_->done = true;
    letIn_done_ = true;
    letIn_(std::move(grounds), load_->replace);
    for (auto& callback : load_->callbacks)
        if (callback) callback();
    load_->callbacks.clear();
}

}  // namespace game
