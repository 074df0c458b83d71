#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TalkFixture.h"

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

}  // namespace
