/*
 * Tests the typewriter of a SentStringDrawObject built by the fixture's Message. Glyph children go
 * from alpha 0 to 255 one piece per Step, with a pause after sentence punctuation and a fixed tail
 * before the message is complete. Also tested: a skip Step that shows everything, a minimum wait
 * whose end depends on auto mode, and layouts that restore the font's colour while measuring the
 * last line. RevealFrames drives the steps and records when each glyph appears.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TalkFixture.h"

namespace {

using talktest::TalkTest;

using TypewriterTest = TalkTest;

// The message frame at which each glyph (body or ruby) becomes fully visible.
std::vector<uint32_t> RevealFrames(SentStringDrawObject& message, uint32_t frames = 60) {
    // Only TextDrawObject children count as glyphs, body and ruby alike. An icon child takes a
    // step but is not listed.
    std::vector<const IDrawObject*> glyphs;
    for (const auto& c : message.children)
        if (dynamic_cast<const TextDrawObject*>(c.get())) glyphs.push_back(c.get());
    // 0xFFFFFFFF marks a glyph not yet seen at full alpha; a glyph still unseen after all frames
    // keeps it.
    std::vector<uint32_t> shown(glyphs.size(), 0xFFFFFFFFu);
    for (uint32_t t = 0; t < frames; ++t) {
        message.Step(false);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            // The top byte of currentColor is alpha. Each glyph must be fully hidden or fully
            // shown on every step, and must not hide again once shown.
            const uint32_t alpha = glyphs[i]->currentColor >> 24;
            EXPECT_TRUE(alpha == 0 || alpha == 255);
            if (alpha == 255 && shown[i] == 0xFFFFFFFFu) shown[i] = t;
            if (alpha == 0) {
                EXPECT_EQ(shown[i], 0xFFFFFFFFu) << "hidden again";
            }
        }
    }
    return shown;
}

TEST_F(TypewriterTest, PiecesAppearOneAfterAnotherWithPausesAfterPunctuation) {
    const struct {
        const char* text;
        std::vector<uint32_t> reveals;
        int32_t remaining;
    } cases[] = {
        {"あ。い", {1, 2, 14}, 134},
        {"あ！？い", {1, 2, 3, 15}, 135},
        {"。", {1}, 121},
        {"、、、", {1, 2, 3}, 3 + 120},
        {"あ<rubi:か>漢</rubi>い", {1, 2, 3, 3}, 3 + 120},
        {"a<icon:x/>b", {1, 3}, 3 + 120},
        {"", {}, 1 + 120},
    };
    for (const auto& c : cases) {
        auto message = Message(c.text);
        EXPECT_EQ(message->remainingFrames, c.remaining) << c.text;
        EXPECT_EQ(RevealFrames(*message), c.reveals) << c.text;
    }
}

TEST_F(TypewriterTest, SkipShowsEverythingAtOnce) {
    auto message = Message("あいうえお。かきくけこ");
    message->Step(false);
    message->Step(false);
    // Step(true) after two plain steps shows every glyph, zeroes both counters and folds each
    // child's one-shot timeline into its base.
    message->Step(true);
    EXPECT_EQ(message->remainingFrames, 0);
    EXPECT_EQ(message->GetMessageWait(), 0);
    for (const auto& c : message->children) {
        EXPECT_EQ(c->currentColor >> 24, 255u);
        EXPECT_FALSE(c->oneShotTimeline);  // folded into the base
    }
    message->Step(false);
    // A later plain step keeps every glyph shown.
    for (const auto& c : message->children) EXPECT_EQ(c->currentColor >> 24, 255u);
}

TEST_F(TypewriterTest, MinimumWaitEndsAfterItsStepsInAutoModeAndAutoWaitEarlierOutside) {
    const int32_t m = 300;
    setting.autoMode = 1;
    auto automatic = Message("あ", m);
    // In auto mode the minimum of 300 becomes remainingFrames, and the wait reaches 0 exactly at
    // its 300th step.
    EXPECT_EQ(automatic->remainingFrames, m);
    for (int i = 0; i < m - 1; ++i) automatic->Step(false);
    EXPECT_EQ(automatic->GetMessageWait(), 1);
    automatic->Step(false);
    EXPECT_EQ(automatic->GetMessageWait(), 0);

    setting.autoMode = 0;
    auto manual = Message("あ", m);
    // Outside auto mode the wait ends autoWait - 1 steps before the minimum: after m - autoWait +
    // 1 steps both counters are 0.
    const int32_t steps = m - setting.autoWait + 1;
    for (int i = 0; i < steps - 1; ++i) manual->Step(false);
    EXPECT_GT(manual->GetMessageWait(), 0);
    manual->Step(false);
    EXPECT_EQ(manual->GetMessageWait(), 0);
    EXPECT_EQ(manual->remainingFrames, 0);

    // Without a minimum, outside auto mode the message is complete once its last piece shows.
    auto plain = Message("あい");
    EXPECT_EQ(plain->GetMessageWait(), 122);
    plain->Step(false);
    EXPECT_EQ(plain->GetMessageWait(), 121);
    plain->Step(false);
    EXPECT_EQ(plain->GetMessageWait(), 120);
    plain->Step(false);
    // The wait counts down from 2 + 120 = 122 and drops straight from 120 to 0 on the step after
    // the last piece.
    EXPECT_EQ(plain->GetMessageWait(), 0);
}

TEST_F(TypewriterTest, LayoutsRestoreTheFontStateAndMeasureTheLastLine) {
    font->SetColor(0xFF123456);
    CADVRect size;
    auto name = CreateStringObject(setting, *container, "名前a", {100, 200}, nullptr, &size);
    // "名前a" measures two 36-wide glyphs and one 18-wide glyph: 36 * 2 + 18 = 90 wide, 48 high.
    EXPECT_EQ(size.w, 36.0f * 2 + 18);
    EXPECT_EQ(size.h, 48.0f);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);
    // Five children: a colour-change opener, the three glyphs and a closer that restores the
    // colour set before the layout.
    ASSERT_EQ(name->children.size(), 5u);
    const auto& open = static_cast<const TextChangeObject&>(*name->children.front());
    EXPECT_EQ(open.fontColor, 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<const TextChangeObject&>(*name->children.back()).fontColor, 0xFF123456u);
    // The body starts below the ruby band.
    EXPECT_EQ(name->children[1]->GetPosition().x, 100.0f);
    EXPECT_EQ(name->children[1]->GetPosition().y, 212.0f);
    container->Add(0, name);
    container->UpdateAll(false);
    container->DrawAll();
    ASSERT_EQ(font->glyphs.size(), 3u);
    for (const auto& g : font->glyphs) EXPECT_EQ(g.fontColour, 0xFFFFFFFFu);
    EXPECT_EQ(font->GetColor(), 0xFF123456u);

    setting.textColor = 0xFF80C0FF;
    CADVRect out;
    auto message = ADV_make_shared<SentStringDrawObject>(CADVPoint{0, 0}, &setting);
    MessageStructureList structures;
    CMessageParser("あいう\nえ").ParseAll(structures);
    message->Layout(structures, *container, setting.textColor, 0, nullptr, &out);
    // With a line break the size covers the last line only: "え", one glyph, 36 wide.
    EXPECT_EQ(out.w, 36.0f);
    EXPECT_EQ(out.h, 48.0f);
    EXPECT_EQ(static_cast<const TextChangeObject&>(*message->children.front()).fontColor, 0xFF80C0FFu);
    // The fifth child sits at 12 + 58, the first line's offset of 12 plus 58.
    EXPECT_EQ(message->children[4]->GetPosition().y, 12.0f + 58.0f);
}

}  // namespace
