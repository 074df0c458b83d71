// The result screen's share entry: only a menu press marks the run as shared, with its sound.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "online/ShareMessage.h"
#include "stage/BehaviourFixture.h"
#include "stage/StageStatus.h"

namespace {

class ShareMessageTest : public stagetest::StageArenaTest {};

TEST_F(ShareMessageTest, OnlyAMenuPressMarksTheRunShared) {
    stagetest::CountingPlayer& sound = Listen(g_SeSecretmoon);
    g_InputState[0].pressed = Button::DECIDE | Button::CANCEL;
    PostShareMessage();
    EXPECT_EQ(g_StageStatus.sharePosted, 0);
    EXPECT_EQ(sound.plays, 0);
    g_InputState[0].pressed = Button::MENU;
    PostShareMessage();
    EXPECT_EQ(g_StageStatus.sharePosted, 1);
    EXPECT_EQ(sound.plays, 1);
}

}  // namespace
