/*
 * Draws a small scene through the client and judges the result by its pixels. A test builds a
 * ClientScene, opens a client on its world, steps the world and takes a picture with
 * RenderOffscreen; colours are then counted inside a rectangle or read near mid-screen. Screen
 * rectangles count y up from the bottom while picture rows count down from the top, and widget
 * rectangles are in interface units, so a picture of another size needs uiScale to match them.
 */
#include <gtest/gtest.h>

#include <set>

#include "ClientScene.h"
#include "engine/feel/FeedbackService.h"

namespace {

using client_testing::ClientScene;
using client_testing::CountNear;
using client_testing::kScreen;
using client_testing::OpenClient;

// The ink of a label, a third of its box at a time: three different characters leave
// three different marks, where missing glyphs would leave three equal boxes.
std::vector<std::vector<bool>> InkByThird(const client::Picture& picture,
                                          const engine::PixelRect& rect, engine::Color colour) {
    std::vector<std::vector<bool>> thirds(3);
    const int width = static_cast<int>(rect.size().x);
    for (int third = 0; third < 3; ++third) {
        // The rectangle's top edge is the first row: y 100 to 140 in a picture 960 high covers
        // rows 820 to 859.
        for (int y = picture.height - static_cast<int>(rect.max.y);
             y < picture.height - static_cast<int>(rect.min.y); ++y) {
            // Each third takes width / 3 columns, so the three marks have equal length and can be
            // compared; at width 100 they start at columns 0, 33 and 66.
            for (int x = 0; x < width / 3; ++x) {
                const uint8_t* p =
                    picture.At(static_cast<int>(rect.min.x) + third * width / 3 + x, y);
                // The three channel differences are summed: 10 off in each gives 30 and counts as
                // ink, 20 off in each gives 60 and does not.
                thirds[third].push_back(std::abs(p[0] - colour.r) + std::abs(p[1] - colour.g) +
                                            std::abs(p[2] - colour.b) <
                                        60);
            }
        }
    }
    return thirds;
}

engine::PixelRect Grown(engine::PixelRect rect, float by) {
    return {rect.min - glm::vec2(by), rect.max + glm::vec2(by)};
}

TEST(ClientRender, AFrameShowsTheSceneTheBoxAndBothLabels) {
    ClientScene scene;
    OpenClient open(scene.world);
    scene.world.Step(2);
    const client::Picture picture = open.client.RenderOffscreen(kScreen);
    ASSERT_EQ(picture.width, kScreen.x);
    ASSERT_EQ(picture.height, kScreen.y);

    std::set<uint32_t> colours;
    // Samples every 97th pixel; the step stays a multiple of 3 so that i lands on a red byte each
    // time.
    for (size_t i = 0; i < picture.rgb.size(); i += 3 * 97) {
        colours.insert(picture.rgb[i] << 16 | picture.rgb[i + 1] << 8 | picture.rgb[i + 2]);
    }
    EXPECT_GT(colours.size(), 20u) << "not a blank frame";

    // The camera looks at the avatar, who stands at the box: the box is mid-screen.
    const uint8_t* centre = picture.At(kScreen.x / 2, kScreen.y / 2);
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[1], 80) << "the red box is lit but red";

    for (engine::Widget* widget : {scene.digits, scene.label}) {
        const engine::Color colour =
            widget == scene.digits ? client_testing::kDigitsColour : client_testing::kLabelColour;
        const engine::PixelRect rect = widget->ScreenRect();
        EXPECT_GT(CountNear(picture, rect, colour), 300) << widget->gameObject().name();
        // Counting the whole picture finds ink that strayed: a pixel of this colour beyond the
        // 4-pixel margin makes the two counts differ.
        const int total = CountNear(picture, {{0, 0}, glm::vec2(kScreen)}, colour);
        EXPECT_EQ(total, CountNear(picture, Grown(rect, 4), colour))
            << widget->gameObject().name() << " draws inside its rectangle only";
    }
    const auto thirds =
        InkByThird(picture, scene.label->ScreenRect(), client_testing::kLabelColour);
    EXPECT_NE(thirds[0], thirds[1]);
    EXPECT_NE(thirds[1], thirds[2]);
}

TEST(ClientRender, WithoutACameraRigTheViewFollowsThePlayer) {
    ClientScene scene;
    scene.world.Destroy(scene.world.FindWithTag("MainCamera"));
    // Player and box move together, away from the origin, so the box is mid-screen only if the
    // view went with the player.
    scene.player->transform().SetLocalPosition({8, 0, 6});
    scene.box->transform().SetLocalPosition({8, 1, 6});
    OpenClient open(scene.world);
    scene.world.Step(2);
    const client::Picture picture = open.client.RenderOffscreen(kScreen);
    const uint8_t* centre = picture.At(kScreen.x / 2, kScreen.y / 2);
    EXPECT_GT(centre[0], 120);
    EXPECT_LT(centre[1], 80) << "the box is mid-screen";
}

TEST(ClientRender, AWorldLabelHangsOverItsObject) {
    ClientScene scene;
    const engine::Color colour{255, 255, 0, 255};
    scene.AddWorldLabel("88", colour);
    OpenClient open(scene.world);
    scene.world.Step(2);
    const client::Picture picture = open.client.RenderOffscreen(kScreen);
    const engine::PixelRect upperHalf{{0, kScreen.y * 0.5f}, glm::vec2(kScreen)};
    const engine::PixelRect lowerHalf{{0, 0}, {kScreen.x, kScreen.y * 0.5f}};
    EXPECT_GT(CountNear(picture, upperHalf, colour), 50) << "above the box's centre";
    EXPECT_EQ(CountNear(picture, lowerHalf, colour), 0);
}

// Light text is ringed in dark, pixels that only the ring can have darkened.
TEST(ClientRender, AWorldLabelIsRingedInDarkAroundItsLetters) {
    // Each call builds its own scene, so the two pictures differ only by the label and can be
    // compared pixel by pixel.
    auto render = [](bool labelled) {
        ClientScene scene;
        if (labelled) {
            scene.AddWorldLabel("88", {255, 255, 0, 255});
        }
        OpenClient open(scene.world);
        scene.world.Step(2);
        return open.client.RenderOffscreen(kScreen);
    };
    const client::Picture plain = render(false);
    const client::Picture labelled = render(true);
    auto dark = [](const client::Picture& picture, int x, int y) {
        const uint8_t* p = picture.At(x, y);
        return p[0] + p[1] + p[2] < 200;
    };
    int ring = 0;
    for (int y = 0; y < kScreen.y; ++y) {
        for (int x = 0; x < kScreen.x; ++x) {
            // A pixel dark in both pictures belongs to the scene and is left out. The letters do
            // not count either: their yellow sums to 510, far above 200.
            ring += dark(labelled, x, y) && !dark(plain, x, y) ? 1 : 0;
        }
    }
    EXPECT_GT(ring, 40);
    const engine::PixelRect upperHalf{{0, kScreen.y * 0.5f}, glm::vec2(kScreen)};
    EXPECT_GT(CountNear(labelled, upperHalf, {255, 255, 0, 255}), 50) << "letters over the ring";
}

TEST(ClientRender, TheInterfaceKeepsItsProportionsInAWideWindow) {
    ClientScene scene;
    const glm::ivec2 wide{1280, 720};
    OpenClient open(scene.world, wide);
    scene.world.Step(2);
    const client::Picture picture = open.client.RenderOffscreen(wide);
    const float scale = open.client.uiScale();
    EXPECT_FLOAT_EQ(scale, 0.75f) << "960 reference pixels fill 720";
    EXPECT_FLOAT_EQ(scene.world.GetService<engine::UiService>().screenSize().y, 960.0f);
    const engine::PixelRect rect = scene.digits->ScreenRect();
    // The rectangle is in interface units, of which 960 fill the height, so a length of 100 covers
    // 75 picture pixels.
    EXPECT_GT(CountNear(picture, rect, client_testing::kDigitsColour, scale), 150);
}

TEST(ClientRender, ACappedSceneIsStretchedUnderLabelsDrawnAtFullResolution) {
    const glm::ivec2 large = kScreen * 2;
    std::vector<client::Picture> pictures;
    float scale = 0;
    // The picture has twice the width and height of kScreen, so the second cap allows a quarter of
    // its pixels. Multiplying by 1.0 makes both entries doubles, as the braced list needs one
    // type.
    for (const double cap : {0.0, kScreen.x * kScreen.y * 1.0}) {
        ClientScene scene;
        client::FrontEnd client(scene.world);
        client::FrontEndOptions options;
        options.size = large;
        options.hidden = true;
        options.sound = false;
        options.maxScenePixels = cap;
        std::string error;
        ASSERT_TRUE(client.Open(options, &error)) << error;
        scene.world.Step(2);
        pictures.push_back(client.RenderOffscreen(large));
        scale = client.uiScale();
        ASSERT_EQ(pictures.back().width, large.x);
        const uint8_t* centre = pictures.back().At(large.x / 2, large.y / 2);
        EXPECT_GT(centre[0], 120) << "cap " << cap << ": the box fills the middle";
        EXPECT_LT(centre[1], 80) << "cap " << cap;
    }
    // The scenes above are gone with their loop pass, and their widgets with them; a new one laid
    // out the same way supplies the rectangles.
    ClientScene layout;
    for (const engine::Widget* widget : {layout.digits, layout.label}) {
        const engine::Color colour =
            widget == layout.digits ? client_testing::kDigitsColour : client_testing::kLabelColour;
        const engine::PixelRect rect = widget->ScreenRect();
        const int full = CountNear(pictures[0], rect, colour, scale);
        const int capped = CountNear(pictures[1], rect, colour, scale);
        EXPECT_GT(full, 1000) << widget->gameObject().name();
        EXPECT_NEAR(capped, full, full * 0.03)
            << widget->gameObject().name() << ": glyphs as sharp as without the cap";
    }
}

TEST(ClientRender, APunchScalesItsTargetForAMomentOnly) {
    ClientScene scene;
    OpenClient open(scene.world);
    scene.world.Step(2);
    const engine::PixelRect all{{0, 0}, glm::vec2(kScreen)};
    const int before =
        CountNear(open.client.RenderOffscreen(kScreen), all, client_testing::kBoxColour);

    engine::FeedbackEvent punch;
    punch.kind = "punchScale";
    punch.target = engine::Ref<engine::SceneObject>(scene.box);
    punch.amount = 0.5f;
    punch.duration = 0.6f;
    scene.world.GetService<engine::FeedbackService>().Play(punch);
    // The first 0.1 s puts the drawing inside the 0.6 s punch; the eleven calls after the picture
    // add 1.1 s, well past its end.
    open.client.Advance(0.1f, 0.1);
    // Read in the middle of the punch, when a scale written to the object itself would show.
    const glm::vec3 rest = scene.box->transform().localScale();
    const client::Picture punched = open.client.RenderOffscreen(kScreen);
    open.client.Advance(0.1f, 0.1);
    for (int i = 0; i < 10; ++i) {
        open.client.Advance(0.1f, 0.1);
    }
    const int after =
        CountNear(open.client.RenderOffscreen(kScreen), all, client_testing::kBoxColour);

    // The drawn area must grow by more than a quarter and afterwards return to within 2 percent:
    // from 1000 pixels, above 1250 and then 980 to 1020.
    EXPECT_GT(CountNear(punched, all, client_testing::kBoxColour), before * 5 / 4);
    EXPECT_EQ(rest, glm::vec3(1.0f)) << "only the drawing grows";
    EXPECT_NEAR(after, before, before / 50);
}

}  // namespace

TEST(ClientRender, AFaceIsShadedByItsSlopeAloneHoweverWideItsShapeIsStretched) {
    ClientScene scene;
    OpenClient open(scene.world);
    scene.world.Step(2);
    const client::Picture plain = open.client.RenderOffscreen(kScreen);
    // Wider along x only: the faces the camera sees keep their slopes.
    scene.box->transform().SetLocalScale({1.7f, 1.0f, 1.0f});
    // The world is not stepped between the pictures, so the box's scale is the only thing that
    // changed.
    const client::Picture stretched = open.client.RenderOffscreen(kScreen);
    for (const int dx : {-20, 0, 20}) {
        const uint8_t* before = plain.At(kScreen.x / 2 + dx, kScreen.y / 2);
        const uint8_t* after = stretched.At(kScreen.x / 2 + dx, kScreen.y / 2);
        for (int channel = 0; channel < 3; ++channel) {
            // A normal stretched with the box could grow to 1.7 times its length; the colours stay
            // within 1 only if shading goes by its direction alone.
            EXPECT_NEAR(after[channel], before[channel], 1)
                << "x " << dx << ", channel " << channel;
        }
    }
}
