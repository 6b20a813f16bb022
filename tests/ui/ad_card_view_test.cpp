// The local ad service's card and banner on screen: the card mirrors what plays, counts down to the
// reward, and its close button ends a rewarded advertisement early without reward.

#include "ui/ad_card_view.h"

#include <gtest/gtest.h>

#include "ui/hud_fixture.h"

namespace game::testing {
namespace {

class AdCardViewTest : public ::testing::Test {
protected:
    // A tenth of a second per frame, so ten frames make one second of countdown.
    static constexpr float kDt = 0.1f;
    AdCardViewTest() : ads(loop, LocalAdMode::Ready) {
        engine::GameObject* canvas = engine::GameObject::Create("Ads");
        canvas->AddComponent<engine::Canvas>();
        engine::GameObject* root = UiChild("AdCard", &canvas->transform());
        view = root->AddComponent<AdCardView>();
        // The view is given its service and its parts here, before the first frame runs.
        view->SetService(&ads);
        card = UiChild("Card", &root->transform());
        view->card = card;
        view->title = UiChild("Title", &card->transform())->AddComponent<engine::UIText>();
        view->countdown = UiChild("Countdown", &card->transform())->AddComponent<engine::UIText>();
        close = UiChild("Close", &card->transform())->AddComponent<engine::UIButton>();
        view->closeButton = close;
        banner = UiChild("Banner", &root->transform());
        view->banner = banner;
    }
    void Step(int frames = 1) { loop.Run(frames, kDt); }

    // Must stay above the service, whose constructor takes it: members are built in this order and
    // destroyed in reverse.
    engine::EngineLoop loop;
    LocalAdService ads;
    AdCardView* view = nullptr;
    engine::GameObject* card = nullptr;
    engine::GameObject* banner = nullptr;
    engine::UIButton* close = nullptr;
    // Holds each status in the order it came, so an extra or missing answer shows in the
    // comparison.
    std::vector<std::string> statuses;
};

TEST_F(AdCardViewTest, CountsDownTheRewardedCardAndClosingEarlyDeclines) {
    Step();
    EXPECT_FALSE(card->activeSelf());
    EXPECT_FALSE(banner->activeSelf());
    ads.ShowRewarded([this](const std::string& s, const std::string&, int) { statuses.push_back(s); }, "", 0);
    Step();
    ASSERT_TRUE(card->activeSelf());
    EXPECT_EQ(view->shownKind(), AdCard::Kind::Rewarded);
    EXPECT_EQ(view->countdown->text(), "Reward in 5");
    // Eleven frames take 1.1 s off the 5 s. That leaves 3.9 s, or 3.8 s if the frame before
    // counted too, and both round up to 4.
    Step(11);
    EXPECT_EQ(view->countdown->text(), "Reward in 4");
    close->OnPointerClick({});
    Step(2);
    EXPECT_FALSE(card->activeSelf());
    // "succeeded" reports that the advertisement started and "fail" that it paid nothing. The
    // start alone must not be taken for a reward.
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "fail"}));
}

TEST_F(AdCardViewTest, ARewardedCardLeftAlonePaysAndAnInterstitialIsTitledAsSuch) {
    ads.ShowRewarded([this](const std::string& s, const std::string&, int) { statuses.push_back(s); }, "", 0);
    // 5.3 s, just past the 5 s countdown, so the reward is paid and the card is gone without a
    // click.
    Step(53);
    EXPECT_FALSE(card->activeSelf());
    EXPECT_EQ(statuses, (std::vector<std::string>{"succeeded", "success"}));

    ads.ShowInterstitial([this](const std::string& s, const std::string&, int) { statuses.push_back(s); }, "", 0);
    Step();
    EXPECT_TRUE(card->activeSelf());
    EXPECT_EQ(view->title->plainText(), "Advertisement");
    // An interstitial pays nothing, so there is no reward to count down to and the text is empty.
    EXPECT_EQ(view->countdown->text(), "");
}

TEST_F(AdCardViewTest, TheBannerShowsOnceRequested) {
    ads.ShowBannerAd();
    Step();
    EXPECT_TRUE(banner->activeSelf());
}

TEST(AdCardViewText, CountdownRoundsUpWholeSeconds) {
    EXPECT_EQ(AdCardView::CountdownText(5.0f), "Reward in 5");
    EXPECT_EQ(AdCardView::CountdownText(4.99990f), "Reward in 5");
    EXPECT_EQ(AdCardView::CountdownText(4.2f), "Reward in 5");
    // Rounding up means that 0 is not shown while time is left. A time already past the end, as in
    // the next line, reads 0 and not a negative number.
    EXPECT_EQ(AdCardView::CountdownText(0.01f), "Reward in 1");
    EXPECT_EQ(AdCardView::CountdownText(-0.5f), "Reward in 0");
}

}  // namespace
}  // namespace game::testing
