// The bootstrap: the game scene is let in 0.1 s after the intro ends or at 5 s, whichever comes first, and
// also when the intro never plays; the build number comes from the program's resources, or is 0.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/engine_loop.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "framework/build_number_container.h"
#include "framework/load_game_scene.h"
#include "framework/resources.h"

namespace game {
namespace {

// Twenty frames make one second of game time. The 2 * kDt tolerances below allow 0.1 s, since the
// intro's end and the scene's activation are noticed only on frame boundaries.
constexpr float kDt = 0.05f;

/// An intro of a set length that starts playing `startDelay` seconds after Play (never, when negative).
class FakeIntro : public IIntroPlayer {
public:
    FakeIntro(double length, double startDelay = 0) : length_(length), startDelay_(startDelay) {}
    void Play() override { playedAt_ = engine::Time::timeAsDouble(); }
    bool isPlaying() const override {
        // A negative delay answers false even after Play, which is how a test models an intro that
        // was started but never shows a picture.
        if (!playedAt_ || startDelay_ < 0) return false;
        const double t = engine::Time::timeAsDouble() - *playedAt_;
        return t >= startDelay_ && t < startDelay_ + length_;
    }
    // Replaces the callback held before; Tick calls it at most once and skips it when it is empty.
    void SetEndReached(std::function<void()> endReached) override { endReached_ = std::move(endReached); }
    /// Called each frame by the test: reports the end once it has passed.
    void Tick() {
        // ended_ keeps the callback to a single call, and an intro that never starts never reports
        // an end either.
        if (ended_ || !playedAt_ || startDelay_ < 0) return;
        // Measured from Play, so the start delay counts too: a delay of 1 and a length of 3 would
        // report the end 4 s after Play.
        if (engine::Time::timeAsDouble() - *playedAt_ >= startDelay_ + length_) {
            ended_ = true;
            if (endReached_) endReached_();
        }
    }

private:
    double length_, startDelay_;
    std::optional<double> playedAt_;
    bool ended_ = false;
    std::function<void()> endReached_;
};

/// Records loads; a background load comes in at the first frame it is allowed to.
class FakeLoader : public ISceneLoader {
public:
    class Load : public AsyncSceneLoad {
    public:
        bool isDone() const override { return done; }
        void OnCompleted(std::function<void()> c) override { callbacks.push_back(std::move(c)); }
        bool done = false;
        std::vector<std::function<void()>> callbacks;
    };
    // An immediate load has no waiting phase, so it counts as let in at the moment of the call.
    // letInAt therefore means the same for both kinds of load.
    void LoadScene(int index, LoadSceneMode) override {
        loadedAtOnce = index;
        letInAt = engine::Time::timeAsDouble();
    }
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int index, LoadSceneMode) override {
        asyncIndex = index;
        startedAt = engine::Time::timeAsDouble();
        load = std::make_shared<Load>();
        return load;
    }
    void SetActiveScene(int index) override { activeScene = index; }
    void Poll() {
        // Nothing comes in while allowSceneActivation is false, and a finished load is not
        // completed again, so letInAt keeps the first activation time.
        if (!load || load->done || !load->allowSceneActivation) return;
        load->done = true;
        // The time is stored and done is set before the callbacks run, so a callback that asks
        // isDone gets true.
        letInAt = engine::Time::timeAsDouble();
        for (auto& c : load->callbacks) c();
    }

    std::shared_ptr<Load> load;
    std::optional<int> loadedAtOnce, asyncIndex, activeScene;
    std::optional<double> startedAt, letInAt;
};

class BootstrapTest : public ::testing::Test {
protected:
    /// Plays the bootstrap with `intro` for `seconds` of game time.
    void Play(FakeIntro& intro, double seconds, LoadSceneMode mode = LoadSceneMode::Single) {
        // The three fields are filled in after AddComponent and before the first Step, so the
        // component must not need them any earlier than that.
        auto* component = engine::GameObject::Create("Bootstrap")->AddComponent<LoadGameScene>();
        component->_videoPlayer = &intro;
        component->_sceneLoader = &loader;
        component->_loadSceneMode = mode;
        for (double t = 0; t < seconds; t += kDt) {
            // The order within a frame matters: the intro reports its end first, the component
            // reacts to it in Step, and Poll then lets the scene in during the same frame if Step
            // allowed it.
            intro.Tick();
            loop.Step(kDt);
            loader.Poll();
        }
    }
    engine::EngineLoop loop;
    FakeLoader loader;
};

TEST_F(BootstrapTest, AnIntroEndingAtThreeSecondsLetsTheSceneInAtAboutThreePointOne) {
    FakeIntro intro(3.0);
    Play(intro, 8);
    EXPECT_EQ(loader.asyncIndex, 1);
    ASSERT_TRUE(loader.startedAt);
    EXPECT_LE(*loader.startedAt, 2 * kDt) << "the background load starts with the intro";
    ASSERT_TRUE(loader.letInAt);
    // 3.0 s of intro plus the 0.1 s wait gives 3.1; anything from 3.0 to 3.2 passes.
    EXPECT_NEAR(*loader.letInAt, 3.1, 2 * kDt);
    EXPECT_FALSE(loader.loadedAtOnce);
}

TEST_F(BootstrapTest, AnIntroLongerThanTheForceTimeIsCutOffAtFiveSeconds) {
    FakeIntro intro(9.0);
    // Twelve seconds run past the intro's own end at 9 s, so its callback arrives long after the
    // scene came in at 5 s.
    Play(intro, 12);
    ASSERT_TRUE(loader.letInAt);
    EXPECT_NEAR(*loader.letInAt, 5.0, 2 * kDt);
    EXPECT_TRUE(loader.load->isDone());
    EXPECT_FALSE(loader.loadedAtOnce) << "the late end of the intro changes nothing";
}

TEST_F(BootstrapTest, AnIntroThatNeverPlaysStillLoadsTheGameAtFiveSeconds) {
    // With a delay of -1 isPlaying stays false and Tick never reports an end, so only the 5 s
    // limit can bring the game in.
    FakeIntro intro(3.0, -1);
    engine::LogCapture log;
    Play(intro, 8);
    // No background load was begun, so the scene has to come through the immediate LoadScene call.
    EXPECT_FALSE(loader.asyncIndex);
    EXPECT_EQ(loader.loadedAtOnce, 1);
    ASSERT_TRUE(loader.letInAt);
    EXPECT_NEAR(*loader.letInAt, 5.0, 2 * kDt);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "the intro never played"), 1);
}

TEST_F(BootstrapTest, AdditiveModeMakesTheLoadedSceneActiveWhenItComesIn) {
    FakeIntro intro(1.0);
    // The scene is due at about 1.1 s, so three seconds leave ample room for the completion
    // callback that makes it active.
    Play(intro, 3, LoadSceneMode::Additive);
    EXPECT_EQ(loader.activeScene, 1);
}

TEST(BuildNumberContainerTest, ReadsTheProgramsResourceOrMakesAnEmptyOneOnce) {
    engine::Context::ResetForTests();
    {
        engine::LogCapture log;
        EXPECT_EQ(BuildNumberContainer::Instance().BuildNumber(), 0);
        // The second call must find the container made by the first: the value is the same and the
        // creation message is still counted once.
        EXPECT_EQ(BuildNumberContainer::Instance().BuildNumber(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Info,
                            "VANDREL LITE: There's no build number container. Creating a new one."),
                  1);
    }
    // Drops the empty container made above; otherwise Instance would go on answering 0 and never
    // look at the text registered next.
    BuildNumberContainer::ResetForTests();
    Resources::Register(BuildNumberContainer::kResourcePath, BuildNumberContainer::ResourceText(321));
    {
        engine::LogCapture log;
        EXPECT_EQ(BuildNumberContainer::Instance().BuildNumber(), 321);
        // These words are part of the creation message checked above, so a count of 0 means the
        // resource was found.
        EXPECT_EQ(log.Count(engine::LogLevel::Info, "no build number"), 0);
    }
    BuildNumberContainer::ResetForTests();
    // A string where a number belongs: the result falls back to 0 with one warning instead of an
    // exception.
    Resources::Register(BuildNumberContainer::kResourcePath, "{\"buildNumber\": \"many\"}");
    {
        engine::LogCapture log;
        EXPECT_EQ(BuildNumberContainer::Instance().BuildNumber(), 0);
        EXPECT_EQ(log.Count(engine::LogLevel::Warning, "cannot be read"), 1);
    }
    engine::Context::ResetForTests();
}

}  // namespace
}  // namespace game
