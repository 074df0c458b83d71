// The showcase stages run as the replay tool runs them, with the game's own kinds and their
// checked-in input: on 8-8 the conversations take the banner one after the other while she
// stops at the signs; on 8-9 the staff-roll plates fire their patterns.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "objects/Information.h"
#include "objects/Tutorial.h"
#include "stage/CharacterManager.h"
#include "stage/StageStatus.h"
#include "support/HeadlessTest.h"
#include "support/Replay.h"
#include "support/ShowcaseStage.h"

namespace {

using TalkAndPlatesShowcaseTest = HeadlessTest;

TEST_F(TalkAndPlatesShowcaseTest, ConversationsQueueAndSignsOpen) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 8, 8, 1));
    std::vector<ButtonMask> input = showcase::InputScript("8_8");
    ASSERT_FALSE(input.empty());
    input.resize(3000, 0);

    std::vector<int> started;
    std::set<int> signsOpened;
    for (size_t f = 0; f < input.size(); ++f) {
        run.Step(input[f]);
        ASSERT_EQ(g_StageStatus.state, StageStateNum::Play) << f;
        for (const auto& o : g_CharacterManager.mapObjects) {
            if (const auto* talk = dynamic_cast<const InformationObj*>(o.get())) {
                if (talk->state == 1 && talk->timer == 0 && talk->pageIndex == 0)
                    started.push_back(talk->mode);
            } else if (const auto* sign = dynamic_cast<const Tutorialobj*>(o.get())) {
                if (sign->pictureAlpha == 255) signsOpened.insert(sign->mode);
            }
        }
    }
    EXPECT_EQ(started, (std::vector<int>{2, 8, 9}));
    EXPECT_EQ(signsOpened, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TalkAndPlatesShowcaseTest, PlatesFireTheirPatterns) {
    replay::ReplayRun run;
    ASSERT_TRUE(showcase::StartStage(run, 8, 9, 1));
    const std::vector<ButtonMask> input = showcase::InputScript("8_9");
    // Plates sleep out of view: the script tours them all.
    std::set<int> kinds;
    int plates = 0;
    for (size_t f = 0; f < input.size(); ++f) {
        run.Step(input[f]);
        if (f == 0) {
            for (const auto& o : g_CharacterManager.mapObjects) plates += o->kind == 138 ? 1 : 0;
        }
        for (const auto& b : g_CharacterManager.enemyBullets)
            if (b->active) kinds.insert(b->subKind);
    }
    EXPECT_EQ(plates, 20);
    // Aimed (0, 11), gun (2, 3), up and down (7, 10), sideways (8, 9), the rings of 5, 6, 15 and
    // 16, and the accelerating drift of 17.
    for (int kind : {30, 34, 8, 6, 14, 20, 19, 22}) EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

}  // namespace
