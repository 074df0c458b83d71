#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "TalkFixture.h"
#include "platform/Log.h"
#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkLayerFixture.h"

namespace {

using talktest::StepTo;

struct stEffectCase {
    const char* name;
    std::function<void(DrawEffect&)> build;
    uint32_t baseColour;
    uint32_t frame;
    float x;
    uint32_t colour;
    double angle;
};

TEST(DrawEffectTest, EntriesAtTheirFrames) {
    const auto moveDx10Over3 = [](DrawEffect& e) { e.move(0, 3, 10, 0, 0); };
    const auto hideThenShowAt7 = [](DrawEffect& e) {
        e.alpha(0, 0, -255, 0);
        e.alpha(7, 0, 255, 0);
    };
    const auto loop4Over30 = [](DrawEffect& e) {
        DrawEffect group;
        group.move(0, 30, 30, 0, 0);
        e.loop(0, 4, group);
    };
    const stEffectCase cases[] = {
        {"move local 1", moveDx10Over3, 0xFFFFFFFF, 1, 3, 0xFFFFFFFF, 0},
        {"move local 2", moveDx10Over3, 0xFFFFFFFF, 2, 6, 0xFFFFFFFF, 0},
        {"move local 3 uses dx itself", moveDx10Over3, 0xFFFFFFFF, 3, 10, 0xFFFFFFFF, 0},
        {"move long after", moveDx10Over3, 0xFFFFFFFF, 9, 10, 0xFFFFFFFF, 0},
        {"hidden before k", hideThenShowAt7, 0xFFFFFFFF, 6, 0, 0x00FFFFFF, 0},
        {"shown exactly at k", hideThenShowAt7, 0xFFFFFFFF, 7, 0, 0xFFFFFFFF, 0},
        {"brightness 250 + 20 clamps", [](DrawEffect& e) { e.color(0, 0, 20, 0); }, 0xFFFAFAFA, 0, 0,
         0xFFFFFFFF, 0},
        {"alpha clamps after each entry",
         [](DrawEffect& e) {
             e.alpha(0, 0, 100, 0);
             e.alpha(0, 0, -100, 0);
         },
         0xFFFFFFFF, 0, 0, 0x9BFFFFFF, 0},
        {"alpha clamps the other way round",
         [](DrawEffect& e) {
             e.alpha(0, 0, -100, 0);
             e.alpha(0, 0, 100, 0);
         },
         0xFFFFFFFF, 0, 0, 0xFFFFFFFF, 0},
        {"colour darkens and stops at 0", [](DrawEffect& e) { e.color(0, 10, -200, 0); }, 0x80FF6432, 5, 0,
         0x809B0000, 0},
        {"rotation", [](DrawEffect& e) { e.rotate(2, 4, 2.0, 0); }, 0xFFFFFFFF, 4, 0, 0xFFFFFFFF, 1.0},
        {"loop at the end of a cycle", loop4Over30, 0xFFFFFFFF, 30, 30, 0xFFFFFFFF, 0},
        {"loop restarts after 31", loop4Over30, 0xFFFFFFFF, 31, 0, 0xFFFFFFFF, 0},
        {"loop inside the second cycle", loop4Over30, 0xFFFFFFFF, 45, 14, 0xFFFFFFFF, 0},
        {"loop in its last frames", loop4Over30, 0xFFFFFFFF, 119, 26, 0xFFFFFFFF, 0},
        {"loop over after 120 frames", loop4Over30, 0xFFFFFFFF, 150, 30, 0xFFFFFFFF, 0},
        {"persistent move keeps going", [](DrawEffect& e) { e.movePersistent(0, 10, 10, 0, 0); }, 0xFFFFFFFF,
         500, 500, 0xFFFFFFFF, 0},
        {"persistent loop repeats",
         [](DrawEffect& e) {
             DrawEffect group;
             group.move(0, 4, 4, 0, 0);
             e.loopPersistent(10, group);
         },
         0xFFFFFFFF, 10 + 5 * 100 + 2, 2, 0xFFFFFFFF, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NullDrawObject object;
        object.SetColorValue(c.baseColour);
        DrawEffect effect;
        c.build(effect);
        object.SetDrawEffect(effect);
        StepTo(object, c.frame);
        EXPECT_EQ(object.currentRect.x, c.x);
        EXPECT_EQ(object.currentColor, c.colour);
        EXPECT_DOUBLE_EQ(object.currentAngle, c.angle);
    }
}

TEST(DrawEffectTest, LoopDurationIsCountTimesPeriod) {
    DrawEffect group;
    group.alpha(0, 10, 5, 0);
    group.move(0, 30, 30, 0, 0);
    DrawEffect effect;
    effect.loop(5, 4, group);
    const auto& loop = static_cast<LoopDrawEffectObject&>(*effect.oneShotEffects->entries[0]);
    EXPECT_EQ(loop.period, 30u);
    EXPECT_EQ(loop.duration, 120u);
    EXPECT_EQ(loop.endFrame, 125u);
    // Entries added to the group later run inside the loop too, with the period kept.
    group.move(0, 60, 0, 60, 0);
    EXPECT_EQ(loop.children->entries.size(), 3u);
    EXPECT_EQ(loop.period, 30u);
}

TEST(DrawEffectTest, EqualEndsKeepBuildOrderAndTheSharedListIsSortedInPlace) {
    DrawEffect effect;
    effect.move(0, 10, 1, 0, 0);
    effect.alpha(0, 0, 100, 0);
    effect.alpha(0, 0, -100, 0);
    const auto before = effect.oneShotEffects->entries;
    NullDrawObject object;
    object.SetDrawEffect(effect);
    const auto& after = effect.oneShotEffects->entries;
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[1]);
    EXPECT_EQ(after[1], before[2]);
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(object.oneShotTimeline, effect.oneShotEffects);
    EXPECT_EQ(object.finalFrame, 10u);
}

TEST(DrawEffectTest, CounterRestartsOnSetAndClearButNotOnAdd) {
    NullDrawObject object;
    DrawEffect effect;
    effect.move(0, 50, 50, 0, 0);
    object.SetDrawEffect(effect);
    StepTo(object, 9);
    EXPECT_EQ(object.GetCount(), 10);
    object.SetDrawEffect(effect);
    EXPECT_EQ(object.GetCount(), 0);
    StepTo(object, 4);
    object.ClearEffect();
    EXPECT_EQ(object.GetCount(), 0);
    StepTo(object, 4);
    DrawEffect more;
    more.move(0, 10, 0, 10, 0);
    object.AddDrawEffect(more);
    EXPECT_EQ(object.GetCount(), 5);
    object.Step(false);
    EXPECT_EQ(object.GetCount(), 6);
    EXPECT_EQ(object.currentRect.y, 5.0f);  // the added entry counts from the object's age
}

TEST(DrawEffectTest, FoldingHappensExactlyAtTheFinalFrame) {
    NullDrawObject object;
    DrawEffect effect;
    effect.move(0, 5, 10, 0, 0);
    effect.rotate(0, 5, 1.5, 0);
    object.SetDrawEffect(effect);
    StepTo(object, 4);
    EXPECT_EQ(object.baseRect.x, 0.0f);
    EXPECT_TRUE(object.oneShotTimeline);
    object.Step(false);  // frame 5 == finalFrame
    EXPECT_EQ(object.baseRect.x, 10.0f);
    EXPECT_DOUBLE_EQ(object.GetAngle(), 1.5);
    EXPECT_FALSE(object.oneShotTimeline);
    StepTo(object, 40);
    EXPECT_EQ(object.currentRect.x, 10.0f);

    // Added when the counter is already past the end: the entries have ended at once, and their
    // end state becomes the base at the next step. The effect keeps them.
    NullDrawObject late;
    StepTo(late, 19);
    late.AddDrawEffect(effect);
    late.Step(false);
    EXPECT_EQ(late.currentRect.x, 10.0f);
    EXPECT_EQ(late.baseRect.x, 10.0f);
    EXPECT_DOUBLE_EQ(late.GetAngle(), 1.5);
    EXPECT_FALSE(late.oneShotTimeline);
    EXPECT_EQ(effect.oneShotEffects->entries.size(), 2u);
    StepTo(late, 60);
    EXPECT_EQ(late.currentRect.x, 10.0f);

    // Skipping folds at once.
    NullDrawObject skipped;
    skipped.SetDrawEffect(effect);
    skipped.Step(true);
    EXPECT_EQ(skipped.baseRect.x, 10.0f);
    EXPECT_FALSE(skipped.oneShotTimeline);
}

// Entries that end before the others fold as they end, leading the timeline, where the object
// alone holds it: the object shows the same. A timeline the script's effect or another object
// holds too keeps every entry for them until the object folds it whole at its final frame.
TEST(DrawEffectTest, EntriesThatHaveEndedFoldWhileTheOthersRunOnlyFromATimelineHeldAlone) {
    const auto build = [](DrawEffect& e) {
        e.move(0, 2, 10, 0, 0);
        e.move(0, 6, 0, 12, 0);
        e.alpha(1, 1, -55, 0);
    };
    DrawEffect effect;
    build(effect);
    NullDrawObject alone;
    NullDrawObject withEffect;
    NullDrawObject pair[2];
    withEffect.SetDrawEffect(effect);
    {
        DrawEffect own;
        build(own);
        alone.SetDrawEffect(own);
        DrawEffect paired;
        build(paired);
        for (NullDrawObject& object : pair) object.SetDrawEffect(paired);
    }
    NullDrawObject* const all[] = {&alone, &withEffect, &pair[0], &pair[1]};
    for (NullDrawObject* object : all) StepTo(*object, 2);
    EXPECT_EQ(alone.baseRect.x, 10.0f);
    EXPECT_EQ(alone.GetColor(), 0xC8FFFFFFu);
    ASSERT_TRUE(alone.oneShotTimeline);
    EXPECT_EQ(alone.oneShotTimeline->entries.size(), 1u);
    EXPECT_EQ(withEffect.oneShotTimeline, effect.oneShotEffects);
    EXPECT_EQ(pair[0].oneShotTimeline, pair[1].oneShotTimeline);
    for (const NullDrawObject* shared : {&withEffect, &pair[0], &pair[1]}) {
        EXPECT_EQ(shared->baseRect.x, 0.0f);
        EXPECT_EQ(shared->GetColor(), 0xFFFFFFFFu);
        ASSERT_TRUE(shared->oneShotTimeline);
        EXPECT_EQ(shared->oneShotTimeline->entries.size(), 3u);
    }
    for (const NullDrawObject* object : all) {
        EXPECT_EQ(object->currentRect.x, 10.0f);
        EXPECT_EQ(object->currentRect.y, 4.0f);
        EXPECT_EQ(object->currentColor, 0xC8FFFFFFu);
    }
    for (NullDrawObject* object : all) StepTo(*object, 6);
    for (const NullDrawObject* object : all) {
        EXPECT_EQ(object->baseRect.x, 10.0f);
        EXPECT_EQ(object->currentRect.y, 12.0f);
        EXPECT_EQ(object->currentColor, 0xC8FFFFFFu);
        EXPECT_FALSE(object->oneShotTimeline);
    }
}

// A script's effect list grown after it was given, by the script or through another object holding
// it, reaches every object that holds it: its first entry has ended by then, and the object shows
// the grown list until its final frame folds it whole. The script reports the alpha folded into
// the object's base; its position is read afterwards.
class GrownEffectListTest : public talktest::TalkLayerTest {};

TEST_F(GrownEffectListTest, ReachesEveryObjectThatHoldsIt) {
    const std::string kSetUp =
        "local g = g_ADVObject\n"
        "local o = g:drawImage(3, 'img/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
        "local other = g:drawImage(4, 'img/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
        "local e = DrawEffect() e:alpha(0, 1, -10, 0) e:alpha(0, 100, 0, 0)\n";
    const struct {
        const char* name;
        const char* given;
        int32_t alpha;
        float y;
    } cases[] = {
        {"set, then grown by the script (alpha)", "o:SetDrawEffect(e) g:wait(5) e:alpha(10, 1, -100, 0)", 145,
         0},
        {"set, then grown by the script (move)", "o:SetDrawEffect(e) g:wait(5) e:move(10, 1, 0, 100, 0)", 245,
         100},
        {"added to an object without effects, then grown by the script",
         "o:AddDrawEffect(e) g:wait(5) e:alpha(10, 1, -100, 0) e:move(10, 1, 0, 100, 0)", 145, 100},
        {"set on two objects, the script's handle dropped, grown through the other object",
         "o:SetDrawEffect(e) other:SetDrawEffect(e) e = nil collectgarbage() g:wait(5)\n"
         "local more = DrawEffect() more:alpha(10, 1, -100, 0) more:move(10, 1, 0, 100, 0)\n"
         "other:AddDrawEffect(more)",
         145, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer.reset();
        Start(kSetUp + c.given + "\ng:wait(150)\ng:changeBGM(o:GetAlpha())\n");
        for (int frame = 0; frame < 200 && layer->bgm.empty(); ++frame) Frame();
        EXPECT_EQ(layer->bgm, std::vector<int32_t>{c.alpha}) << Stdout();
        const IDrawObject* drawn = nullptr;
        for (const auto& entry : layer->drawObjects->InLayerOrder())
            if (entry.layer == 3) drawn = entry.object.get();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->baseRect.y, c.y);
    }
}

// Weak handles on every entry reachable from the effects: a cycle would keep them alive.
std::vector<std::weak_ptr<IDrawEffectObject>> Watch(const std::vector<const DrawEffect*>& effects) {
    std::vector<std::weak_ptr<IDrawEffectObject>> out;
    for (const DrawEffect* e : effects)
        for (const auto& list : {e->oneShotEffects, e->persistentEffects})
            if (list)
                for (const auto& entry : list->entries) out.push_back(entry);
    return out;
}

TEST(DrawEffectTest, LoopsThatWouldReachTheirOwnListAreRefused) {
    std::vector<std::weak_ptr<IDrawEffectObject>> watched;
    {
        DrawEffect self;
        self.move(0, 10, 10, 0, 0);
        self.loop(0, 3, self);
        self.loopPersistent(0, self);  // a persistent loop over the one-shot list is no cycle
        EXPECT_EQ(self.oneShotEffects->entries.size(), 1u);
        EXPECT_EQ(self.persistentEffects->entries.size(), 1u);

        DrawEffect a, b;
        a.move(0, 5, 1, 0, 0);
        b.move(0, 5, 0, 1, 0);
        a.loop(0, 2, b);
        b.loop(0, 2, a);
        EXPECT_EQ(a.oneShotEffects->entries.size(), 2u);
        EXPECT_EQ(b.oneShotEffects->entries.size(), 1u);

        // Through an object: its timeline is a's list; adding a loop over a appends into it.
        NullDrawObject object;
        object.SetDrawEffect(a);
        DrawEffect overA;
        overA.loop(0, 1, a);
        object.AddDrawEffect(overA);
        EXPECT_EQ(a.oneShotEffects->entries.size(), 2u);
        // Adding the very list the object already runs changes nothing.
        object.AddDrawEffect(a);
        EXPECT_EQ(a.oneShotEffects->entries.size(), 2u);

        for (uint32_t t = 0; t < 100; ++t) object.Step(false);
        NullDrawObject other;
        other.SetDrawEffect(self);
        for (uint32_t t = 0; t < 100; ++t) other.Step(false);
        watched = Watch({&self, &a, &b, &overA});
        EXPECT_EQ(watched.size(), 6u);
    }
    for (const auto& w : watched) EXPECT_TRUE(w.expired());
}

TEST(DrawEffectTest, LoopNestingIsBounded) {
    // Built bottom-up: the 17th level is refused.
    std::vector<DrawEffect> chain(18);
    chain[0].move(0, 0, 5, 0, 0);
    for (size_t i = 1; i < chain.size(); ++i) chain[i].loop(0, 1, chain[i - 1]);
    EXPECT_EQ(chain[16].oneShotEffects->entries.size(), 1u);
    EXPECT_EQ(chain[17].oneShotEffects->entries.size(), 0u);

    // Built top-down over empty lists each level passes, so applying stops at the bound.
    const auto nested = [](size_t depth) {
        std::vector<DrawEffect> levels;
        for (size_t i = 0; i <= depth; ++i) levels.emplace_back(1);
        for (size_t i = 0; i < depth; ++i) levels[i].loop(0, 1, levels[i + 1]);
        levels[depth].move(0, 0, 5, 0, 0);
        NullDrawObject object;
        object.SetDrawEffect(levels[0]);
        object.Step(false);
        return object.currentRect.x;
    };
    EXPECT_EQ(nested(10), 5.0f);
    EXPECT_EQ(nested(40), 0.0f);
}

TEST(DrawEffectTest, ExtremeNumbersStayDefined) {
    DrawEffect longest;
    longest.move(0, 0xFFFFFFFFu, 100, 0, 0);
    DrawEffect effect;
    effect.loop(0xFFFFFFF0u, 3, longest);
    effect.loopPersistent(0, longest);
    effect.movePersistent(0, 1, std::numeric_limits<int32_t>::max(), 0, 0);
    effect.rotate(0, 10, std::nan(""), 0);
    effect.alphaPersistent(0, 1, std::numeric_limits<int32_t>::min(), 0);
    const auto& loop = static_cast<LoopDrawEffectObject&>(*effect.oneShotEffects->entries.front());
    EXPECT_EQ(loop.period, 0xFFFFFFFFu);
    EXPECT_EQ(loop.duration, 0xFFFFFFFFu);
    EXPECT_EQ(loop.endFrame, 0xFFFFFFFFu);
    NullDrawObject object;
    object.SetDrawEffect(effect);
    StepTo(object, 1000);
    EXPECT_EQ(object.currentRect.x, float(std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(object.currentColor >> 24, 0u);
    EXPECT_EQ(RadiansToQueueAngle(object.currentAngle), 0u);

    DrawEffect reserved(100000);
    EXPECT_LE(reserved.oneShotEffects->entries.capacity(), kMaxEffectReserve);
}

// Effects a script's calls build or grow, charged to its account while they live. The engine's
// own are neither charged nor refused.
class ScriptEffectTest : public talktest::TalkTest {
protected:
    void SetUp() override {
        TalkTest::SetUp();
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        TalkTest::TearDown();
    }
    size_t Charged() const { return account->Charged(eScriptPool::Memory); }
    // A draw effect of ten entries, and nine groups over it, each looping ten times over the one
    // below: group k walks about 10^(k + 1) entries.
    static std::vector<DrawEffect> Nested(size_t depth) {
        std::vector<DrawEffect> levels(depth + 1);
        for (int i = 0; i < 10; ++i) levels[0].move(0, 10, 1, 0, 0);
        for (size_t d = 1; d <= depth; ++d)
            for (int i = 0; i < 10; ++i) levels[d].loop(0, 1, levels[d - 1]);
        return levels;
    }

    ScriptMemoryAccountPtr account{new ScriptMemoryAccount(size_t(4) << 20, 0)};
    std::vector<std::string> warnings;
};

TEST_F(ScriptEffectTest, WhatAScriptBuildsOrGrowsIsChargedWhileItLives) {
    {
        NullDrawObject engineObject;
        DrawEffect engineEffect(8);
        engineEffect.alpha(0, 10, 255, 0);
        engineObject.SetDrawEffect(engineEffect);
        EXPECT_EQ(Charged(), 0u);
        {
            ScriptEffectPayer payer(account.get());
            DrawEffect reserved(1024);
            EXPECT_GE(Charged(), 1024 * sizeof(DrawEffectEntryPtr));
            DrawEffect effect;
            for (int i = 0; i < 100; ++i) effect.move(0, 10, 1, 0, 0);
            effect.loop(0, 2, effect);  // refused: a loop over its own list
            const size_t built = Charged();
            NullDrawObject object;
            object.SetDrawEffect(effect);
            EXPECT_EQ(Charged(), built);
            // Its entries appended to the engine's timeline: the room they take is the script's.
            engineObject.AddDrawEffect(effect);
            EXPECT_EQ(engineObject.oneShotTimeline->entries.size(), 101u);
            EXPECT_GT(Charged(), built);
        }
        EXPECT_GT(Charged(), 0u);  // the engine's timeline still holds the script's entries
    }
    EXPECT_EQ(Charged(), 0u);
}

// Past the cap a script's call is refused and leaves every list as it was.
TEST_F(ScriptEffectTest, PastTheCapACallIsRefusedAndChangesNothing) {
    account = new ScriptMemoryAccount(size_t(3) << 19, 0);  // a reserve of 1 MiB leaves 512 KiB
    ScriptEffectPayer payer(account.get());
    DrawEffect big;
    for (int i = 0; i < 1000; ++i) big.move(0, 1, 1, 1, 0);
    std::vector<DrawEffect> kept;
    kept.reserve(100000);
    EXPECT_THROW(
        for (;;) {
            kept.emplace_back();
            kept.back().move(0, 1, 1, 1, 0);
        },
        ScriptError);
    EXPECT_FALSE(kept.back().oneShotEffects);
    const size_t charged = Charged();
    DrawEffect again;
    EXPECT_THROW(again.move(0, 1, 1, 1, 0), ScriptError);
    EXPECT_FALSE(again.oneShotEffects);
    EXPECT_EQ(Charged(), charged);
    NullDrawObject object;
    object.SetDrawEffect(kept.front());
    EXPECT_THROW(object.AddDrawEffect(big), ScriptError);
    EXPECT_EQ(kept.front().oneShotEffects->entries.size(), 1u);
    kept.clear();
    again.move(0, 1, 1, 1, 0);
    EXPECT_EQ(again.oneShotEffects->entries.size(), 1u);
}

// Loops multiply what applying walks: a script's build that would walk past the bound is refused
// where it happens, also when appending lists to an object's timeline; the engine's never is.
TEST_F(ScriptEffectTest, BuildsPastTheWalksBoundAreRefusedInAScriptsCallOnly) {
    const std::vector<DrawEffect> engineLevels = Nested(3);  // 11,110 entries a frame
    EXPECT_EQ(engineLevels[3].oneShotEffects->entries.size(), 10u);

    ScriptEffectPayer payer(account.get());
    EXPECT_THROW(Nested(3), ScriptError);
    const std::vector<DrawEffect> levels = Nested(2);  // 111 and 1,110
    DrawEffect base;
    for (int i = 0; i < 3; ++i) base.loop(0, 1, levels[2]);  // 3,333
    NullDrawObject object;
    object.SetDrawEffect(base);
    DrawEffect more;
    more.loop(0, 1, levels[2]);
    const size_t before = base.oneShotEffects->entries.size();
    EXPECT_THROW(object.AddDrawEffect(more), ScriptError);
    EXPECT_EQ(base.oneShotEffects->entries.size(), before);
    DrawEffect few;
    few.loop(0, 1, levels[1]);
    object.AddDrawEffect(few);
    EXPECT_EQ(base.oneShotEffects->entries.size(), before + 1);
    EXPECT_EQ(warnings.size(), 1u);
}

// Lists can grow after a loop over them was built, which no build sees: applying stops at the
// bound, logs it once, and the frame goes on.
TEST_F(ScriptEffectTest, ApplyingStopsAtTheWalksBound) {
    std::vector<DrawEffect> levels;
    for (int d = 0; d < 6; ++d) levels.emplace_back(1);
    for (int d = 0; d < 5; ++d)
        for (int i = 0; i < 10; ++i) levels[d].loop(0, 1, levels[d + 1]);
    for (int i = 0; i < 10; ++i) levels[5].move(0, 10, 1, 0, 0);
    NullDrawObject object;
    object.SetDrawEffect(levels[0]);
    for (int frame = 0; frame < 3; ++frame) object.Step(false);
    EXPECT_EQ(EffectWalkPeak(), kMaxEffectWalk);
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
