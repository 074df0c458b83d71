// The tutorial sign: it opens at the heroine's pick-up reach, unfolds its panel, fades its
// picture in, and folds back picture first when she leaves.
#include <gtest/gtest.h>

#include "engine/sound/SoundHandles.h"
#include "objects/GimmickTestHelpers.h"
#include "objects/Tutorial.h"

namespace {
using objecttest::GimmickTest;

class TutorialSignTest : public GimmickTest {
protected:
    // Points the global sound handle at this fixture's counter, so plays counts the sign's sound.
    // TearDown clears it before the member is destroyed.
    void SetUp() override {
        GimmickTest::SetUp();
        g_SeInformation = &m_information;
    }
    void TearDown() override {
        g_SeInformation = nullptr;
        GimmickTest::TearDown();
    }

    Tutorialobj& PlaceSign(int mode) {
        auto* sign = dynamic_cast<Tutorialobj*>(PlaceReady(kTutorialKind, kSignX, kSignY, mode));
        EXPECT_NE(sign, nullptr);
        return *sign;
    }

    // Returns the first command in the tutorial group whose source is 756 wide and not at (0, 0).
    // The panel, drawn from (0, 0), is left out.
    const DrawCommand* Picture() const {
        for (const DrawCommand& c : g_DrawCommands)
            if (c.group == &g_ImageSlots[kTutorialImageGroup] && c.source.w == 756.0f &&
                c.source.x + c.source.y > 0.0f)
                return &c;
        return nullptr;
    }

    static constexpr float kSignX = 500.0f, kSignY = 400.0f;
    SoundCounter m_information;
};

TEST_F(TutorialSignTest, OpensAtPickupReachUnfoldsAndFoldsBack) {
    Tutorialobj& sign = PlaceSign(2);
    ParkHeroine(kSignX + 37.0f, kSignY);
    RunFrames(3);
    // At 37 px she is outside the sign's reach. The message gives the reach as 30 plus her
    // pickupReach of 6.
    EXPECT_FALSE(sign.shown) << "37 px is beyond 30 + 6";
    EXPECT_EQ(g_Player.pickupReach, 6);

    ParkHeroine(kSignX + 36.0f, kSignY);
    // Resetting the timer makes the frame loop below count from 0.
    sign.timer = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        RunFrames(1);
        SCOPED_TRACE(frame);
        ASSERT_TRUE(sign.shown);
        if (frame == 1) {
            EXPECT_EQ(ActiveEffects(38), 1);
        }
        // The panel grows by 68 by 45 each frame, reaching 748 by 495 at frame 11. From frame 12
        // on it is held at 756 by 497.
        EXPECT_EQ(sign.panelWidth, frame < 12 ? 68.0f * frame : 756.0f);
        EXPECT_EQ(sign.panelHeight, frame < 12 ? 45.0f * frame : 497.0f);
        // The timer counts the frames here: the picture starts at 17 and is whole at 29.
        const int expected = frame < 17 ? 0 : (frame < 29 ? 20 * (frame - 16) : 255);
        EXPECT_EQ(sign.pictureAlpha, expected);
    }
    EXPECT_EQ(m_information.plays, 1);
    RunFrames(30);
    // Thirty more frames leave the timer at 50, because it is held while the sign is shown. The
    // sound does not play again.
    EXPECT_EQ(sign.timer, 50) << "held while shown";
    EXPECT_EQ(m_information.plays, 1);

    ParkHeroine(kSignX + 300.0f, kSignY);
    for (int frame = 1; frame <= 7; ++frame) {
        RunFrames(1);
        SCOPED_TRACE(frame);
        EXPECT_FALSE(sign.shown);
        // On leaving, alpha drops 30 a frame, so frame 7 gives 45. The panel only starts
        // shrinking, by 30 each way, once frame 7 comes.
        EXPECT_EQ(sign.pictureAlpha, 255 - 30 * frame);
        EXPECT_EQ(sign.panelWidth, frame < 7 ? 756.0f : 726.0f);
        EXPECT_EQ(sign.panelHeight, frame < 7 ? 497.0f : 467.0f);
    }
    // Forty frames later everything is folded to zero and the timer is back at 0, still with a
    // single play.
    RunFrames(40);
    EXPECT_EQ(sign.panelWidth, 0.0f);
    EXPECT_EQ(sign.panelHeight, 0.0f);
    EXPECT_EQ(sign.pictureAlpha, 0);
    EXPECT_EQ(sign.timer, 0);
    EXPECT_EQ(m_information.plays, 1);

    // Coming back within reach, 20 px below, plays the sound a second time.
    ParkHeroine(kSignX, kSignY + 20.0f);
    RunFrames(5);
    EXPECT_EQ(m_information.plays, 2) << "once per arrival";
}

TEST_F(TutorialSignTest, DrawsTheSignThePanelAtItsAnchorAndThePictureOfItsMode) {
    struct stCase {
        int mode;
        bool picture;
        stDrawRect source;
    };
    // Modes 0 to 5 pick a picture cell. Modes 6, -1 and 2147483647 draw no picture, but the sign
    // and the panel are still drawn.
    const stCase cases[] = {
        {0, true, {757, 1077, 756, 358}},
        {1, true, {757, 0, 756, 358}},
        {2, true, {757, 359, 756, 358}},
        {3, true, {0, 497, 756, 336}},
        {4, true, {757, 718, 756, 358}},
        {5, true, {0, 835, 756, 358}},
        {6, false, {}},
        {-1, false, {}},
        {2147483647, false, {}},
    };
    // This scroll is subtracted from every destination checked below.
    g_Camera.scrollX = 100.0f;
    g_Camera.scrollY = 50.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.mode);
        Tutorialobj& sign = PlaceSign(c.mode);
        sign.panelWidth = 200.0f;
        sign.panelHeight = 100.0f;
        sign.pictureAlpha = 120;
        g_DrawCommands.clear();
        sign.Draw();
        int signs = 0, panels = 0;
        for (const DrawCommand& d : g_DrawCommands) {
            // The sign sprite comes from group 36 at source (576, 180). It is drawn 49 left of and
            // 44 above the sign's position.
            if (d.group == &g_ImageSlots[36] && d.source.x == 576.0f && d.source.y == 180.0f) {
                ++signs;
                EXPECT_EQ(d.destination.x, kSignX - 49.0f - 100.0f);
                EXPECT_EQ(d.destination.y, kSignY - 44.0f - 50.0f);
            }
            if (d.group == &g_ImageSlots[kTutorialImageGroup] && d.source.x == 0.0f && d.source.y == 0.0f) {
                ++panels;
                // The panel is centred on (1352, 300), less the scroll, whatever the sign's
                // position. With width 200 and height 100 that gives 1352 - 100 - 100 and 300 - 50
                // - 50.
                EXPECT_EQ(d.destination.x, 1352.0f - 100.0f - 100.0f);
                EXPECT_EQ(d.destination.y, 300.0f - 50.0f - 50.0f);
                EXPECT_EQ(d.destination.w, 200.0f);
                EXPECT_EQ(d.depth, 33267);
            }
        }
        EXPECT_EQ(signs, 1);
        EXPECT_EQ(panels, 1);
        const DrawCommand* picture = Picture();
        ASSERT_EQ(picture != nullptr, c.picture);
        if (!picture) continue;
        EXPECT_EQ(picture->source.x, c.source.x);
        EXPECT_EQ(picture->source.y, c.source.y);
        EXPECT_EQ(picture->source.h, c.source.h);
        EXPECT_EQ(picture->destination.x, 972.0f - 100.0f);
        EXPECT_EQ(picture->destination.y, 180.0f - 50.0f);
        // Alpha 120 is 0x78, which goes in the top byte over white.
        EXPECT_EQ(picture->colour, 0x78FFFFFFu);
    }
}

}  // namespace
