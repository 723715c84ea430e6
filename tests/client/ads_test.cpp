/*
 * Checks that a rewarded video's card holds the game, reports the right code and covers the
 * picture. The fixture opens a hidden client, listens for codes and asks for a video; each test
 * then steps time by hand or pushes a click. Code "1" follows a video watched to its end and "0"
 * one closed early.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "ClientScene.h"
#include "client/AdCard.h"
#include "engine/ads/AdServiceSlot.h"

namespace {

using client_testing::ClientScene;
using client_testing::kScreen;
using client_testing::OpenClient;

class RewardLog : public engine::AdListener {
public:
    std::vector<std::string> codes;
    void OnRewardResult(const std::string& code) override { codes.push_back(code); }
    void OnSignIn(bool) override {}
    void OnSignOut() override {}
};

struct AdFixture {
    // Order matters: the client is built on the scene's world, so the scene must come first and be
    // destroyed last.
    ClientScene scene;
    OpenClient open{scene.world};
    RewardLog log;
    engine::AdServiceSlot& ads = scene.world.GetService<engine::AdServiceSlot>();

    AdFixture() {
        ads.current().SetListener(&log);
        Step();
        ads.current().ShowRewarded("boost");
    }
    // The log is a member and dies with the fixture, so the service must let go of it before the
    // members are destroyed.
    ~AdFixture() { ads.current().SetListener(nullptr); }
    void Step(double seconds = 1.0 / 60.0) {
        open.client.HandleEvents();
        open.client.Advance(static_cast<float>(seconds), seconds);
    }
};

TEST(ClientAds, AVideoWatchedToTheEndRewardsAndThePauseHoldsTheGame) {
    AdFixture ad;
    ASSERT_TRUE(ad.open.client.adShowing());
    const double paused = ad.scene.world.time().time;
    for (int i = 0; i < 10; ++i) {
        ad.Step(0.25);
    }
    EXPECT_TRUE(ad.open.client.adShowing()) << "2.5 s of a 3 s card";
    EXPECT_EQ(ad.scene.world.time().time, paused) << "no frames while the card shows";
    // This brings the total to 3.1 s, just past the card's length.
    ad.Step(0.6);
    EXPECT_FALSE(ad.open.client.adShowing());
    // One more step lets the result arrive and the game clock move on again.
    ad.Step();
    EXPECT_EQ(ad.log.codes, std::vector<std::string>{"1"});
    EXPECT_GT(ad.scene.world.time().time, paused);
}

TEST(ClientAds, ClosingEarlyReportsNoReward) {
    AdFixture ad;
    ad.Step(0.5);
    const glm::vec2 close = client::AdCard::CloseButton(glm::vec2(kScreen)).center();
    // The button's centre counts y up and SDL counts y down, so y 900 would be pushed as 60.
    client_testing::PushMouse(SDL_MOUSEBUTTONDOWN, {close.x, kScreen.y - close.y});
    client_testing::PushMouse(SDL_MOUSEBUTTONUP, {close.x, kScreen.y - close.y});
    ad.Step();
    EXPECT_FALSE(ad.open.client.adShowing());
    ad.Step();
    EXPECT_EQ(ad.log.codes, std::vector<std::string>{"0"});
    EXPECT_TRUE(ad.scene.probe->events.empty()) << "the press was the card's";
}

TEST(ClientAds, TheCardIsDrawnOverTheGame) {
    AdFixture ad;
    const client::Picture picture = ad.open.client.RenderOffscreen(kScreen);
    const engine::PixelRect panel = client::AdCard::Panel(glm::vec2(kScreen));
    // A third of the panel is enough, which leaves room for whatever else is drawn on it.
    EXPECT_GT(client_testing::CountNear(picture, panel, {250, 248, 240, 255}),
              static_cast<int>(panel.size().x * panel.size().y / 3));
    EXPECT_EQ(client_testing::CountNear(picture, ad.scene.digits->ScreenRect(),
                                        client_testing::kDigitsColour),
              0)
        << "the labels are dimmed under it";
}

}  // namespace
