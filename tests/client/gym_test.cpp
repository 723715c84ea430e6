/*
 * Plays the real gym through a hidden client and checks both the game's state and the pixels
 * drawn. A Gym opens a fresh session and then a client on its world; tests push SDL events, run
 * whole frames so that they take effect, and read components or an offscreen picture. The panel
 * tests share a helper that fills the gym, sets the wallet and walks the avatar onto an upgrade
 * pad. Drawing does not advance the game, which lets two pictures of the same moment be compared.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ClientScene.h"
#include "engine/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiService.h"
#include "game/boosts/PropManager.h"
#include "game/core/MoneyText.h"
#include "game/core/PlayerBehaviour.h"
#include "game/core/PlayerMoney.h"
#include "game/core/SavedKeys.h"
#include "game/core/SinglePlayerMoneyManager.h"
#include "game/guide/GymCatalog.h"
#include "game/guide/NextGoal.h"
#include "game/guide/PriceTint.h"
#include "game/people/Client.h"
#include "game/presentation/OffsetTex.h"
#include "game/upgrades/EquipamentLevel.h"
#include "sim/FullGym.h"
#include "sim/GameSession.h"

namespace {

using client_testing::CountNear;
using client_testing::kScreen;
using client_testing::PushMouse;

constexpr float kFrame = 1.0f / 60.0f;

// The real gym from a fresh save, drawn by a hidden client and played through the
// window's own events. Videos finish at once, as in the headless game.
struct Gym {
    GameSession session;
    client::FrontEnd client;

    // The session must be opened before the client gets its world, so Opened does it inside the
    // initializer. This also needs session to be declared before client.
    Gym() : session(Fresh()), client(Opened(session)) {
        client::FrontEndOptions options;
        options.size = kScreen;
        options.hidden = true;
        options.sound = false;
        options.adCards = false;
        std::string error;
        EXPECT_TRUE(client.Open(options, &error)) << error;
    }

    static SessionOptions Fresh() {
        engine::SetLogEcho(false, true);
        SessionOptions options;
        options.fresh = true;
        return options;
    }
    static engine::World& Opened(GameSession& session) {
        std::string error;
        // A function that returns a value cannot use a fatal gtest assertion, so a failed opening
        // is recorded and the code carries on to world().
        EXPECT_TRUE(session.Open(&error)) << error;
        return session.world();
    }

    engine::World& world() { return session.world(); }
    void Run(double seconds) {
        // Time is rounded up to whole frames: 0.25 s runs 15 and kFrame runs exactly one. Events
        // are handled before each advance, so input pushed beforehand is taken in by the first
        // frame.
        for (double t = 0; t < seconds; t += kFrame) {
            client.HandleEvents();
            client.Advance(kFrame, kFrame);
        }
    }
    client::Picture Draw() { return client.RenderOffscreen(kScreen); }
    glm::vec3 avatar() const { return PlayerBehaviour::Instance()->transform().position(); }
    // Interface pixels (y up) to window points (y down), at this window's scale of 1.
    static glm::vec2 WindowPoint(glm::vec2 ui) {
        return {ui.x, static_cast<float>(kScreen.y) - ui.y};
    }
};

bool IsChinese(const std::string& text) {
    for (const char c : text) {
        // In UTF-8 the common Chinese characters start with a byte of 0xE4 or more (已 is E5 B7
        // B2), while continuation bytes stop at 0xBF. The cast is needed because char may be
        // signed, and such a byte would then be negative and never match. Other scripts with high
        // lead bytes pass as well.
        if (static_cast<unsigned char>(c) >= 0xE4) {
            return true;
        }
    }
    return false;
}

TEST(ClientGym, AFrameShowsTheGymTheMoneyCounterAndAChineseLabelInTheirPlaces) {
    Gym gym;
    gym.Run(0.5);
    const client::Picture picture = gym.Draw();

    std::set<uint32_t> colours;
    // Looks at every 97th pixel, three bytes each. As 540 is no multiple of 97, the samples shift
    // sideways from row to row instead of staying in the same columns.
    for (size_t i = 0; i < picture.rgb.size(); i += 3 * 97) {
        colours.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
    }
    EXPECT_GT(colours.size(), 30u) << "not a blank frame";

    const engine::Text* money =
        PlayerBehaviour::Instance()->PlayerMoney()->SP_MoneyManager.get()->moneyText.get();
    ASSERT_NE(money, nullptr);
    ASSERT_EQ(money->text.find_first_not_of("0123456789"), std::string::npos) << money->text;
    const engine::Text* chinese = nullptr;
    for (const engine::Text* text : gym.world().FindObjectsOfType<engine::Text>()) {
        // Chinese characters mostly take three bytes each, so more than 9 bytes means at least
        // four of them. The last match is the one kept.
        if (text->gameObject().activeInHierarchy() && IsChinese(text->text) &&
            text->text.size() > 9) {
            chinese = text;
        }
    }
    ASSERT_NE(chinese, nullptr) << "a Chinese label on screen";
    for (const engine::Text* label : {money, chinese}) {
        const engine::PixelRect rect = label->GetComponent<engine::Widget>()->ScreenRect();
        const int ink = CountNear(picture, rect, label->color);
        // The least ink grows with the text, at about three bytes a character: 12 bytes need more
        // than 40 * 5 = 200 pixels, and a three-digit amount more than 80.
        EXPECT_GT(ink, 40 * static_cast<int>(label->text.size() / 3 + 1)) << label->text;
        EXPECT_LT(ink, rect.size().x * rect.size().y / 2) << label->text << ": glyphs, not a block";
    }
}

TEST(ClientGym, ADragOnTheJoystickAreaWalksTheAvatarThatWayAndLettingGoStopsIt) {
    Gym gym;
    gym.Run(0.5);
    const glm::vec3 start = gym.avatar();
    const glm::vec2 touch = Gym::WindowPoint({270, 300});
    PushMouse(SDL_MOUSEBUTTONDOWN, touch);
    // One motion is enough: the finger stays down and off its starting point, so the avatar keeps
    // walking through the whole second without further events.
    PushMouse(SDL_MOUSEMOTION, touch + glm::vec2(150, 0));
    gym.Run(1.0);
    const glm::vec3 walked = gym.avatar();
    PushMouse(SDL_MOUSEBUTTONUP, touch + glm::vec2(150, 0));
    // The avatar gets half a second to come to rest before its place is noted; the next half
    // second must then leave it there.
    gym.Run(0.5);
    const glm::vec3 stopped = gym.avatar();
    gym.Run(0.5);

    EXPECT_GT(walked.x - start.x, 2.0f) << "screen right is world east";
    EXPECT_NEAR(walked.z, start.z, 0.3f);
    EXPECT_NEAR(gym.avatar().x, stopped.x, 1e-3f) << "standing still once let go";
}

// In the full gym, the avatar walks onto an equipment's upgrade pad with `money` in the
// wallet and waits for the panel; null (with a failure) when no pad is left to try.
EquipamentLevel* OpenEquipmentPanel(Gym& gym, int money) {
    std::string error;
    EXPECT_TRUE(BuildFullGym(gym.session, FullGymOptions{0, 0}, &error)) << error;
    EquipamentLevel* pad = nullptr;
    for (EquipamentLevel* candidate : gym.world().FindObjectsOfType<EquipamentLevel>()) {
        // No speed level bought yet means the first one is still for sale, which the callers count
        // on when they expect 0 or 1 afterwards.
        if (candidate->gameObject().activeInHierarchy() && candidate->qtdSpeed == 0) {
            pad = candidate;
            break;
        }
    }
    EXPECT_NE(pad, nullptr) << "an equipment with its speed row to buy";
    if (pad == nullptr) {
        return nullptr;
    }
    PlayerMoney& wallet = *PlayerBehaviour::Instance()->PlayerMoney();
    // Adding the difference leaves exactly the wanted sum, whatever the wallet held: with 500 in
    // it and 1 wanted, this adds -499.
    wallet.AddMoney(money - wallet.currentMoney);
    // Set down beside the pad, the avatar walks onto it as a player would.
    PlayerBehaviour::Instance()->transform().SetPosition(pad->transform().position() -
                                                         glm::vec3(3, 0, 0));
    // A few frames at the new place come before the drag, which then walks the avatar east, back
    // toward the pad three units away.
    gym.Run(0.2);
    const glm::vec2 touch = Gym::WindowPoint({270, 300});
    PushMouse(SDL_MOUSEBUTTONDOWN, touch);
    PushMouse(SDL_MOUSEMOTION, touch + glm::vec2(150, 0));
    gym.Run(0.75);
    PushMouse(SDL_MOUSEBUTTONUP, touch + glm::vec2(150, 0));
    // The pad opens its panel only after its own delay, so the wait is taken from the pad, with a
    // second to spare.
    gym.Run(pad->_timeToOpen + 1.0);
    const engine::SceneObject* panel = pad->upgradeuiPanel.get();
    EXPECT_TRUE(panel != nullptr && panel->activeInHierarchy()) << "the panel is open";
    return pad;
}

// Takes a point with y up, as ScreenRect gives it. Press and release fall in separate frames, so
// the button is seen held for one frame before it is let go.
void ClickAt(Gym& gym, glm::vec2 ui) {
    PushMouse(SDL_MOUSEBUTTONDOWN, Gym::WindowPoint(ui));
    gym.Run(kFrame);
    PushMouse(SDL_MOUSEBUTTONUP, Gym::WindowPoint(ui));
    gym.Run(kFrame);
}

engine::PixelRect RectOf(const engine::SceneObject& panel, const std::string& child) {
    const engine::Transform* found = panel.transform().Find(child);
    EXPECT_NE(found, nullptr) << child;
    // A missing child has already failed the test; the default rectangle lets the caller go on
    // without following a null pointer.
    return found != nullptr ? found->gameObject().GetComponent<engine::Widget>()->ScreenRect()
                            : engine::PixelRect{};
}

TEST(ClientGym, AClickOnAnUpgradePanelButtonBuysTheLevel) {
    Gym gym;
    EquipamentLevel* pad = OpenEquipmentPanel(gym, 100000);
    ASSERT_NE(pad, nullptr);
    // Read after the panel has opened, so that only what happens from the click onward is
    // compared.
    const int money = PlayerBehaviour::Instance()->PlayerMoney()->currentMoney;

    ClickAt(gym, pad->speedButton.get()->GetComponent<engine::Widget>()->ScreenRect().center());

    EXPECT_EQ(pad->qtdSpeed, 1);
    // Checks only that money went down, so the test does not depend on the level's price.
    EXPECT_LT(PlayerBehaviour::Instance()->PlayerMoney()->currentMoney, money)
        << "the level was paid for";
}

TEST(ClientGym, ARowTheWalletCannotCoverShowsItsPriceInRedAndAPressOffersMoney) {
    Gym gym;
    // With a single coin in the wallet, the first speed level is out of reach.
    EquipamentLevel* pad = OpenEquipmentPanel(gym, 1);
    ASSERT_NE(pad, nullptr);
    const engine::Text* price = pad->speedText.get();
    // The red is read from the component that tints prices, so the test follows that setting. At
    // least one must exist in the world for front() to be valid.
    const engine::Color red = gym.world().FindObjectsOfType<PriceTint>().front()->shortPrice;
    EXPECT_EQ(price->color, red) << "short of " << pad->speedPrice;
    EXPECT_GT(CountNear(gym.Draw(), price->GetComponent<engine::Widget>()->ScreenRect(), red), 30);

    ClickAt(gym, pad->speedButton.get()->GetComponent<engine::Widget>()->ScreenRect().center());
    EXPECT_TRUE(PropManager::instance()->AddMoneyPup.get()->activeSelf()) << "the offer is shown";
    EXPECT_EQ(pad->qtdSpeed, 0);

    PlayerBehaviour::Instance()->PlayerMoney()->AddMoney(100000);
    // The colour is not expected to change at the moment of payment; a dozen frames give the tint
    // time to follow the wallet.
    gym.Run(0.2);
    EXPECT_NE(price->color, red) << "affordable again";
}

TEST(ClientGym, ThePanelsCloseButtonClosesIt) {
    Gym gym;
    EquipamentLevel* pad = OpenEquipmentPanel(gym, 100000);
    ASSERT_NE(pad, nullptr);
    engine::SceneObject* panel = pad->upgradeuiPanel.get();

    ClickAt(gym, RectOf(*panel, "Close").center());

    // activeSelf shows that the panel itself was switched off, not merely hidden by a parent.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(pad->qtdSpeed, 0) << "closing buys nothing";
}

TEST(ClientGym, WithAPanelOpenADragOutsideItsBoxSteersTheAvatar) {
    Gym gym;
    EquipamentLevel* pad = OpenEquipmentPanel(gym, 100000);
    ASSERT_NE(pad, nullptr);
    const engine::PixelRect box = RectOf(*pad->upgradeuiPanel.get(), "Back");
    const glm::vec3 start = gym.avatar();
    // Below the panel, where the thumb rests.
    const glm::vec2 touch = Gym::WindowPoint({box.center().x, box.min.y * 0.5f});
    PushMouse(SDL_MOUSEBUTTONDOWN, touch);
    PushMouse(SDL_MOUSEMOTION, touch + glm::vec2(-150, 0));
    gym.Run(0.5);
    PushMouse(SDL_MOUSEBUTTONUP, touch + glm::vec2(-150, 0));
    gym.Run(kFrame);

    EXPECT_LT(gym.avatar().x - start.x, -1.0f) << "walked west, as dragged";
}

NextGoal& GoalOf(engine::World& world) {
    const std::vector<NextGoal*> goals = world.FindObjectsOfType<NextGoal>();
    // A wrong count is reported but does not stop the test, and front() still needs at least one
    // goal.
    EXPECT_EQ(goals.size(), 1u);
    return *goals.front();
}

TEST(ClientGym, OnceTheFirstStepsAreDoneAnArrowHangsOverSomethingTheWalletCovers) {
    Gym gym;
    gym.Run(1.0);
    NextGoal& goal = GoalOf(gym.world());
    EXPECT_FALSE(goal.pointerShown()) << "the tutorial leads the first steps itself";

    // With the tutorial marked as done in the store, the goal pointer may take over; before that
    // it must stay hidden.
    gym.session.store().SetInt(SavedKeys::kTutorialDone, 1);
    PlayerMoney& wallet = *PlayerBehaviour::Instance()->PlayerMoney();
    wallet.AddMoney(1000);
    gym.Run(0.5);
    ASSERT_TRUE(goal.pointerShown());
    ASSERT_NE(goal.goal(), nullptr);
    // Read works from the item it is given and the store, so this new catalogue needs no scan
    // first.
    const GymCatalog::State target = GymCatalog().Read(*goal.goal(), gym.session.store());
    EXPECT_TRUE(target.offered) << goal.goal()->name;
    EXPECT_LE(target.price, wallet.currentMoney) << goal.goal()->name;

    // The arrow is drawn: over its target, or at the screen's edge toward it.
    const engine::Color arrow = goal.pointer.get()->GetComponentInChildren<engine::Image>()->color;
    // The arrow may be anywhere on the screen, so the whole of it is searched.
    EXPECT_GT(CountNear(gym.Draw(), {{0, 0}, glm::vec2(kScreen)}, arrow), 300);
}

TEST(ClientGym, APadTheAvatarStandsOnWithoutTheMoneySaysHowMuchIsMissing) {
    Gym gym;
    gym.session.store().SetInt(SavedKeys::kTutorialDone, 1);
    gym.Run(0.5);
    GymCatalog catalog;
    catalog.Scan(gym.world());
    const GymCatalog::Item* pad = nullptr;
    // Declared outside the loop and overwritten for each item, so after the break it still
    // describes the chosen pad. Its price and standing place are used below.
    GymCatalog::State state;
    for (const GymCatalog::Item& item : catalog.items()) {
        state = catalog.Read(item, gym.session.store());
        // The price must be above 10, since the wallet is about to hold exactly 10 and has to fall
        // short.
        if (item.kind == GymCatalog::Kind::Room && state.offered && state.price > 10) {
            // This points into the catalogue's own list, so the catalogue must stay alive and
            // unscanned while pad is in use.
            pad = &item;
            break;
        }
    }
    ASSERT_NE(pad, nullptr) << "a room pad on sale";
    PlayerMoney& wallet = *PlayerBehaviour::Instance()->PlayerMoney();
    // Emptying the wallet first makes the sum exactly 10. A pad priced 50 must then say that 40 is
    // missing.
    wallet.LoseMoney(wallet.currentMoney);
    wallet.AddMoney(10);
    PlayerBehaviour::Instance()->transform().SetPosition(state.standAt);
    gym.Run(0.3);

    NextGoal& goal = GoalOf(gym.world());
    const engine::SceneObject* label = goal.shortfall.get();
    ASSERT_TRUE(label != nullptr && label->activeSelf()) << pad->name;
    EXPECT_EQ(goal.shortfallText.get()->text, "还差 " + FormatMoney(state.price - 10));
}

TEST(ClientGym, AFullGymWithTwoMillionKeepsTheMoneyCounterInsideItsBox) {
    Gym gym;
    std::string error;
    ASSERT_TRUE(BuildFullGym(gym.session, FullGymOptions{}, &error)) << error;
    PlayerMoney& wallet = *PlayerBehaviour::Instance()->PlayerMoney();
    wallet.AddMoney(2009195 - wallet.currentMoney);
    gym.Run(0.2);
    const client::Picture picture = gym.Draw();

    engine::Text* amount = wallet.SP_MoneyManager.get()->moneyText.get();
    const engine::Transform* back = amount->transform().parent()->Find("Back");
    ASSERT_NE(back, nullptr);
    const engine::PixelRect box = back->gameObject().GetComponent<engine::Widget>()->ScreenRect();
    // No frame runs between the two drawings, so hiding the digits is the only change made between
    // them.
    amount->gameObject().SetActive(false);
    const client::Picture without = gym.Draw();

    // The digits are inside the box, and the strips around it look the same without them.
    EXPECT_GT(CountNear(picture, box, amount->color), 150);
    // Strips above, below and to the right of the box, each starting one pixel away so that the
    // box's own edge stays out of the count.
    const engine::PixelRect strips[] = {
        {{box.min.x, box.max.y + 1}, {box.max.x, box.max.y + 20}},
        {{box.min.x, box.min.y - 20}, {box.max.x, box.min.y - 1}},
        {{box.max.x + 1, box.min.y}, {box.max.x + 30, box.max.y}},
    };
    for (const engine::PixelRect& strip : strips) {
        // The scene behind may hold pixels of a similar colour. Comparing with the picture without
        // digits cancels these, so only digits that spill over make a difference.
        EXPECT_EQ(CountNear(picture, strip, amount->color),
                  CountNear(without, strip, amount->color))
            << amount->text << " spills out at " << strip.min.x << "," << strip.min.y;
    }
}

// A treadmill's belt scrolls: two frames a quarter of a second apart differ where the belt
// is, found by drawing it once in a colour nothing else in the gym has. The training
// figures step off first, so nothing else moves over it.
TEST(ClientGym, TheBeltOfARunningTreadmillMovesFromFrameToFrame) {
    Gym gym;
    std::string error;
    ASSERT_TRUE(BuildFullGym(gym.session, FullGymOptions{0, 0}, &error)) << error;
    engine::MeshRenderer* belt = nullptr;
    for (const OffsetTex* scroll : gym.world().FindObjectsOfType<OffsetTex>()) {
        // The null check keeps the first active belt, and the later ones are passed over.
        if (belt == nullptr && scroll->gameObject().activeInHierarchy()) {
            belt = scroll->rend.get();
        }
    }
    ASSERT_NE(belt, nullptr) << "a bought treadmill";
    // The avatar stands beside the belt, not on it, and two seconds pass so that the view can
    // settle before anything is drawn.
    PlayerBehaviour::Instance()->transform().SetPosition(belt->transform().position() +
                                                         glm::vec3(2.5f, 0.0f, 0.0f));
    gym.Run(2.0);
    for (Client* figure : gym.world().FindObjectsOfType<Client>()) {
        figure->gameObject().SetActive(false);
    }

    const engine::Color colour = belt->color;
    belt->color = engine::Color{255, 0, 255, 255};
    // This picture serves as a mask for the next two. No frame runs between it and the one after,
    // so the belt covers the same pixels in both, and its own colour is put back before that
    // second drawing.
    const client::Picture marked = gym.Draw();
    belt->color = colour;
    const client::Picture before = gym.Draw();
    gym.Run(0.25);
    const client::Picture after = gym.Draw();

    int onBelt = 0;
    int changed = 0;
    for (int y = 0; y < marked.height; ++y) {
        for (int x = 0; x < marked.width; ++x) {
            const uint8_t* mark = marked.At(x, y);
            // Lighting changes the marking colour, so a range is accepted: strong red and blue,
            // close to each other, with little green. (200, 10, 190) is belt; (255, 120, 255) is
            // not, because of its green.
            if (mark[0] < 100 || mark[2] < 100 || mark[1] > 40 ||
                std::abs(mark[0] - mark[2]) > 40) {
                continue;
            }
            ++onBelt;
            const uint8_t* a = before.At(x, y);
            const uint8_t* b = after.At(x, y);
            // Adds 1 when the channel differences sum to more than 12, so 5 + 4 + 4 counts while
            // slight differences do not.
            changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
        }
    }
    EXPECT_GT(onBelt, 300) << "the belt is on screen";
    // Parts of a scrolled pattern can look the same after moving, so an eighth is enough: of 800
    // belt pixels, more than 100 must change.
    EXPECT_GT(changed, onBelt / 8) << changed << " of the belt's " << onBelt << " pixels changed";
}

}  // namespace
