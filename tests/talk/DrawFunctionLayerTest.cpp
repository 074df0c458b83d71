#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TalkFixture.h"
#include "platform/Log.h"
#include "talk/ScriptHost.h"
#include "talk/ScriptMemory.h"

namespace {

using talktest::TalkTest;

class DrawFunctionLayerTest : public TalkTest {
protected:
    // Objects whose drawing records their name.
    class Named : public IDrawObject {
    public:
        Named(std::string n, std::vector<std::string>* log) : name(std::move(n)), m_log(log) {}
        void Draw(IDrawPhysicalLayer*, IFontPhysicalLayer*, const CADVRect*, int32_t layer, uint32_t,
                  double) override {
            m_log->push_back(name + "@" + std::to_string(layer));
        }
        void Step(bool skip) override {
            IDrawObject::Step(skip);
            m_log->push_back("step " + name);
        }
        std::string name;

    private:
        std::vector<std::string>* m_log;
    };

    std::shared_ptr<Named> Make(const char* name) { return ADV_make_shared<Named>(name, &log); }

    std::vector<std::string> Drawn() {
        log.clear();
        container->DrawAll();
        return log;
    }

    std::vector<std::string> log;
};

using Names = std::vector<std::string>;

TEST_F(DrawFunctionLayerTest, WalkGoesFromTheHighestLayerDownInTheOrderOfAdding) {
    auto a = Make("a"), b = Make("b"), c = Make("c"), far = Make("far");
    container->Add(3, a);
    container->Add(3, b);
    container->Add(12, far);
    container->Add(-4, c);
    container->Add(7, a);  // already here: keeps layer 3
    EXPECT_EQ(container->Size(), 4u);
    EXPECT_EQ(Drawn(), (Names{"far@12", "a@3", "b@3", "c@-4"}));
    log.clear();
    container->UpdateAll(false);
    EXPECT_EQ(log, (Names{"step far", "step a", "step b", "step c"}));
}

TEST_F(DrawFunctionLayerTest, PlaceKeepsAnEntryWhereItStillFitsAndElseMovesItBehindTheLayer) {
    auto x = Make("x"), a = Make("a"), b = Make("b"), c = Make("c"), y = Make("y"), z = Make("z");
    container->Add(7, x);
    container->Add(6, z);
    container->Add(5, a);
    container->Add(5, b);
    container->Add(5, c);
    container->Add(3, y);
    container->Place(5, b);  // same layer: nothing changes
    EXPECT_EQ(Drawn(), (Names{"x@7", "z@6", "a@5", "b@5", "c@5", "y@3"}));
    container->Place(4, c);  // still in order between b (5) and y (3): stays
    EXPECT_EQ(Drawn(), (Names{"x@7", "z@6", "a@5", "b@5", "c@4", "y@3"}));
    container->Place(6, b);  // out of order: behind the entries already on 6
    EXPECT_EQ(Drawn(), (Names{"x@7", "z@6", "b@6", "a@5", "c@4", "y@3"}));
    container->Place(3, x);
    EXPECT_EQ(Drawn(), (Names{"z@6", "b@6", "a@5", "c@4", "y@3", "x@3"}));
    auto fresh = Make("fresh");
    container->Place(5, fresh);  // not here yet: added
    EXPECT_EQ(Drawn(), (Names{"z@6", "b@6", "a@5", "fresh@5", "c@4", "y@3", "x@3"}));
}

TEST_F(DrawFunctionLayerTest, DeletedObjectsAreNeitherDrawnNorKept) {
    auto a = Make("a"), b = Make("b");
    container->Add(1, a);
    container->Add(1, b);
    a->SetDelete(0);
    EXPECT_EQ(Drawn(), (Names{"b@1"}));
    log.clear();
    container->UpdateAll(false);
    EXPECT_EQ(log, (Names{"step b"}));
    EXPECT_FALSE(container->Contains(a.get()));
    EXPECT_EQ(a.use_count(), 1);  // the container let go
}

TEST_F(DrawFunctionLayerTest, AHiddenLayerKeepsTyping) {
    auto message = Message("\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86");
    container->Add(1, message);
    container->HideLayer(1);
    for (int i = 0; i < 5; ++i) container->UpdateAll(false);
    container->DrawAll();
    EXPECT_TRUE(font->glyphs.empty());
    EXPECT_EQ(message->GetCount(), 5);
    container->ShowLayer(1);
    container->DrawAll();
    EXPECT_EQ(font->glyphs.size(), 3u);
}

TEST_F(DrawFunctionLayerTest, RemovingALayerLeavesObjectsHeldElsewhereUsable) {
    auto row = Make("row"), panel = Make("panel");
    container->Add(-12, row);
    container->Add(-10, panel);
    container->Remove(-12);
    EXPECT_FALSE(container->Contains(row.get()));
    EXPECT_FALSE(row->deleted);
    container->Add(-12, row);
    EXPECT_EQ(Drawn(), (Names{"panel@-10", "row@-12"}));
    EXPECT_TRUE(container->RemoveObject(panel.get()));
    EXPECT_FALSE(container->RemoveObject(panel.get()));
    int32_t layer = 0;
    EXPECT_TRUE(container->LayerOf(row.get(), &layer));
    EXPECT_EQ(layer, -12);
    container->Clear();
    EXPECT_EQ(container->Size(), 0u);
}

// What every object's script-built effects walk in a frame: charged where a script gives them,
// held to one bound when the container applies them; the engine's own are never counted.
class SceneEffectWalkTest : public TalkTest {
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
    // A group of 63 moves, looped over count times for as long as the object lives: each loop
    // walks 64 entries a frame.
    DrawEffect Looping(int count) {
        ScriptEffectPayer payer(account.get());
        DrawEffect looping;
        for (int i = 0; i < count; ++i) looping.loopPersistent(0, group);
        return looping;
    }
    DrawEffect Group() {
        ScriptEffectPayer payer(account.get());
        DrawEffect g;
        for (int i = 0; i < 63; ++i) g.move(0, 10, 1, 0, 0);
        return g;
    }
    DrawObjectPtr Given(const DrawEffect& effect, int32_t layer = 10) {
        auto object = ADV_make_shared<NullDrawObject>();
        ScriptEffectPayer payer(account.get());
        object->SetDrawEffect(effect);
        container->Add(layer, object);
        return object;
    }

    ScriptMemoryAccountPtr account{new ScriptMemoryAccount(size_t(64) << 20, 0)};
    DrawEffect group = Group();
    std::vector<std::string> warnings;
};

// 65 objects walking 4,032 entries each and one walking 64 fill the bound exactly; one entry more is
// refused, whether given or added, and so is a composite whose children together would pass it,
// each refusal changing nothing.
TEST_F(SceneEffectWalkTest, AScriptsGivingPastTheBoundIsRefusedChangingNothing) {
    const DrawEffect looping = Looping(63);
    std::vector<DrawObjectPtr> kept;
    for (int i = 0; i < 65; ++i) kept.push_back(Given(looping));
    EXPECT_EQ(SceneEffectWalkCharged(), 65u * 4032);
    auto extra = ADV_make_shared<NullDrawObject>();
    {
        ScriptEffectPayer payer(account.get());
        EXPECT_THROW(extra->SetDrawEffect(looping), ScriptError);
        EXPECT_FALSE(extra->persistentTimeline);
        extra->SetDrawEffect(Looping(1));
        EXPECT_EQ(SceneEffectWalkCharged(), kMaxSceneEffectWalk);
        EXPECT_THROW(extra->AddDrawEffect(Looping(1)), ScriptError);
    }
    EXPECT_EQ(extra->persistentTimeline->entries.size(), 1u);
    EXPECT_EQ(SceneEffectWalkCharged(), kMaxSceneEffectWalk);

    kept.resize(60);  // the script dropped five handles and the container its entries
    container->Clear();
    EXPECT_EQ(SceneEffectWalkCharged(), 60u * 4032 + 64);  // room for five more
    auto multi = ADV_make_shared<MultiDrawObject>(CADVPoint{0, 0});
    for (int i = 0; i < 6; ++i) multi->children.push_back(ADV_make_shared<NullDrawObject>());
    {
        ScriptEffectPayer payer(account.get());
        EXPECT_THROW(multi->SetDrawEffect(looping), ScriptError);
        for (const auto& child : multi->children) EXPECT_FALSE(child->persistentTimeline);
        multi->children.pop_back();
        multi->SetDrawEffect(looping);
        EXPECT_EQ(SceneEffectWalkCharged(), kMaxSceneEffectWalk);
        // Giving an object again what it holds charges nothing more.
        kept[0]->SetDrawEffect(looping);
    }
    EXPECT_EQ(SceneEffectWalkCharged(), kMaxSceneEffectWalk);
    // The engine's own calls are never refused nor charged, and what they replace is given back.
    extra->SetDrawEffect(looping);
    auto engine = ADV_make_shared<NullDrawObject>();
    engine->SetDrawEffect(looping);
    engine->AddDrawEffect(Looping(1));
    EXPECT_EQ(SceneEffectWalkCharged(), kMaxSceneEffectWalk - 64);
    EXPECT_EQ(warnings.size(), 1u);  // one line for the kind, however many refusals
}

struct stDropCase {
    const char* name;
    std::function<void(DrawFunctionLayer&, DrawObjectPtr&)> drop;
    // What the object still holds afterwards: its one-shot and persistent timelines walk 128 and 64.
    uint64_t left;
};

// However an object stops walking its script-given timelines, the scene's charge goes down with
// them; another object's stays.
TEST_F(SceneEffectWalkTest, TheChargeGoesWithWhatHoldsIt) {
    DrawEffect engineEffect;
    engineEffect.movePersistent(0, 10, 1, 0, 0);
    const stDropCase cases[] = {
        {"SetDelete, then the update",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             o->SetDelete(0);
             o.reset();
             c.UpdateAll(false);
         },
         0},
        {"SetDelete after two steps",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             o->SetDelete(2);
             o.reset();
             for (int i = 0; i < 3; ++i) c.UpdateAll(false);
         },
         0},
        {"the layer removed",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             c.Remove(3);
             o.reset();
         },
         0},
        {"the container cleared",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             c.Clear();
             o.reset();
         },
         0},
        {"the script's handle dropped last",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             c.RemoveObject(o.get());
             o.reset();
         },
         0},
        {"ClearEffect", [](DrawFunctionLayer&, DrawObjectPtr& o) { o->ClearEffect(); }, 0},
        {"the engine's SetDrawEffect",
         [&engineEffect](DrawFunctionLayer&, DrawObjectPtr& o) { o->SetDrawEffect(engineEffect); }, 0},
        {"the one-shot part folded by SetFinal",
         [](DrawFunctionLayer& c, DrawObjectPtr& o) {
             o->SetFinal();
             c.UpdateAll(false);
         },
         64},
    };
    for (const stDropCase& c : cases) {
        SCOPED_TRACE(c.name);
        container->Clear();
        DrawEffect effect;
        {
            ScriptEffectPayer payer(account.get());
            effect.loop(0, 1000, group);
            effect.loop(0, 1000, group);
            effect.loopPersistent(0, group);
        }
        const DrawObjectPtr other = Given(effect, 5);
        DrawObjectPtr object = Given(effect, 3);
        ASSERT_EQ(SceneEffectWalkCharged(), 2u * 192);
        c.drop(*container, object);
        EXPECT_EQ(SceneEffectWalkCharged(), 192 + c.left);
    }
}

// Ended entries folded out of a timeline the object alone holds give back what they walked, and a
// fold never charges more than the timeline was given with (what a list grew by after it was
// given is charged to no one). A timeline the script still holds keeps every entry and its charge
// until it is folded whole.
TEST_F(SceneEffectWalkTest, FoldingGivesBackWhatTheDroppedEntriesWalked) {
    // 65 entries a frame: a loop of the group ending at frame 10, a move ending at 20.
    const auto build = [this](DrawEffect& effect) {
        ScriptEffectPayer payer(account.get());
        effect.loop(0, 1, group);
        effect.move(0, 20, 1, 0, 0);
    };
    DrawEffect kept;
    build(kept);
    const DrawObjectPtr shared = Given(kept);
    DrawObjectPtr alone;
    DrawObjectPtr grown;
    {
        DrawEffect own;
        build(own);
        alone = Given(own);
        DrawEffect later;
        build(later);
        grown = Given(later);
        ScriptEffectPayer payer(account.get());
        for (int i = 0; i < 3; ++i) later.loop(0, 1, group);
    }
    EXPECT_EQ(SceneEffectWalkCharged(), 3u * 65);
    for (int frame = 0; frame <= 10; ++frame) container->UpdateAll(false);
    EXPECT_EQ(shared->oneShotWalk.Entries(), 65u);
    EXPECT_EQ(alone->oneShotWalk.Entries(), 1u);
    EXPECT_EQ(grown->oneShotWalk.Entries(), 65u);  // the move and three loops left: 193
    EXPECT_EQ(SceneEffectWalkCharged(), 65u + 1 + 65);
    for (int frame = 11; frame <= 20; ++frame) container->UpdateAll(false);
    EXPECT_FALSE(shared->oneShotTimeline);
    EXPECT_EQ(SceneEffectWalkCharged(), 0u);
}

// Lists grown after they were given are charged to no one: applying holds the bound instead,
// walking the script's entries in order until it is spent. The engine's entries run in full,
// also those of a list the script appended to, and the next update walks again. A script's entry
// that has ended is no longer walked: its end state is the base.
TEST_F(SceneEffectWalkTest, OnceTheScriptsSpendTheWalkTheEnginesEffectsStillRunInFull) {
    DrawEffect looping = Looping(1);
    std::vector<DrawObjectPtr> scripts;
    for (int i = 0; i < 100; ++i) scripts.push_back(Given(looping));
    EXPECT_EQ(SceneEffectWalkCharged(), 100u * 64);
    const auto engineSlide = [] {
        DrawEffect slide;
        slide.alpha(0, 10, -200, 0);
        slide.move(0, 10, -20, 0, 0);
        slide.rotatePersistent(0, 60, 3.0, 0);
        return slide;
    };
    auto engine = ADV_make_shared<NullDrawObject>();
    auto mixed = ADV_make_shared<NullDrawObject>();
    engine->SetDrawEffect(engineSlide());
    mixed->SetDrawEffect(engineSlide());
    {
        ScriptEffectPayer payer(account.get());
        DrawEffect away;
        away.move(0, 0, 1000, 0, 0);
        away.loopPersistent(0, group);
        mixed->AddDrawEffect(away);
    }
    container->Add(0, engine);
    container->Add(0, mixed);

    container->UpdateAll(false);
    EXPECT_EQ(SceneEffectWalkLast(), 100u * 64 + 1 + 64);
    EXPECT_EQ(mixed->currentRect.x, engine->currentRect.x + 1000);
    EXPECT_TRUE(warnings.empty());

    // The script's loops now walk 4,096 entries each: 409,600 for the 100 objects.
    for (int i = 0; i < 63; ++i) {
        ScriptEffectPayer payer(account.get());
        looping.loopPersistent(0, group);
    }
    for (int frame = 1; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        container->UpdateAll(false);
        EXPECT_EQ(SceneEffectWalkLast(), kMaxSceneEffectWalk);
        EXPECT_EQ(mixed->currentRect.x, engine->currentRect.x + 1000);
        EXPECT_EQ(mixed->currentColor, engine->currentColor);
        EXPECT_EQ(mixed->currentAngle, engine->currentAngle);
        if (frame == 10) {
            // In walk order: the first 64 objects in full (64 loops of 63 moves each done), none
            // of the rest.
            EXPECT_EQ(scripts[0]->currentRect.x, 4032.0f);
            EXPECT_EQ(scripts[63]->currentRect.x, 4032.0f);
            EXPECT_EQ(scripts[64]->currentRect.x, 0.0f);
        }
    }
    EXPECT_EQ(engine->currentRect.x, -20.0f);
    EXPECT_EQ(engine->currentColor, 0x37FFFFFFu);
    EXPECT_EQ(warnings.size(), 1u);

    scripts.resize(50);
    container->Clear();
    for (const auto& object : scripts) container->Add(10, object);
    container->UpdateAll(false);
    EXPECT_EQ(SceneEffectWalkLast(), 50u * 4096);
}

}  // namespace
