// The game's talk furniture on a real container, checked on the recorded image calls.
#include <cmath>

#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

// Checks the talk draw layer's furniture, messages, characters, name plates, backlog and
// backgrounds on a game built from a character setting written into the fixture's files. Each test
// drives Dl() and game calls, advances frames with Step, then inspects either the recorded image
// calls through ExpectCalls or the objects on one layer through OnLayer. The image each recorded
// call should carry is named by Image, from the index at which the game loaded it.
const char* kSetting =
    "<talk><image name=\"b\" ext=\"png\" width=\"200\" height=\"400\" center_x=\"100\" side_face_num=\"2\""
    " face_num=\"4\" face_x=\"50\" face_y=\"40\" face_width=\"60\" face_height=\"70\"/></talk>";

// Index n gives the pointer value 0x1000 * (n + 1), so index 0 is 0x1000 and index 5 is 0x6000; in
// this file the result is only compared, never dereferenced.
ImageGroup* Image(int loadedIndex) {
    return reinterpret_cast<ImageGroup*>(uintptr_t(0x1000 * (loadedIndex + 1)));
}

// One expected draw call: the source rectangle within the image, the destination corner and the
// layer, with what labelling the failure trace.
struct stExpectedCall {
    const char* what;
    CADVRect source;
    float x, y;
    int32_t layer;
};

// Calls must match in count and in order; each is checked field by field against load index 0,
// with exact float equality on the destination.
void ExpectCalls(const std::vector<stImageCall>& calls, const std::vector<stExpectedCall>& expected) {
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].what);
        EXPECT_EQ(calls[i].image, Image(0));
        EXPECT_EQ(calls[i].source.x, expected[i].source.x);
        EXPECT_EQ(calls[i].source.y, expected[i].source.y);
        EXPECT_EQ(calls[i].source.w, expected[i].source.w);
        EXPECT_EQ(calls[i].source.h, expected[i].source.h);
        EXPECT_EQ(calls[i].destination.x, expected[i].x);
        EXPECT_EQ(calls[i].destination.y, expected[i].y);
        EXPECT_EQ(calls[i].layer, expected[i].layer);
    }
}

class TalkDrawLayerTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        WriteRaw("chara/a/setting.xml", kSetting);
        ASSERT_TRUE(MakeGame());
        // All three names share the one setting folder, so every character has the image and face
        // sizes written in kSetting.
        for (const char* name : {"A", "B", "C"}) game->regChara(name, "chara/a", name);
    }
    // Everything on a layer, in walk order.
    std::vector<IDrawObject*> OnLayer(int32_t layer) {
        // Filtering the container's layer-order walk keeps the order in which that layer is drawn,
        // so comparing against a vector checks order as well as membership.
        std::vector<IDrawObject*> out;
        for (const auto& entry : game->drawObjects->InLayerOrder())
            if (entry.layer == layer) out.push_back(entry.object.get());
        return out;
    }
    void AddBacklog(int entries) {
        // push_front puts each new entry first, so with 5 entries "line4" ends at the front and
        // "line0" at the back.
        for (int i = 0; i < entries; ++i) {
            stBacklogEntry entry;
            entry.text = "line" + std::to_string(i);
            game->backlog.push_front(entry);
        }
    }
};

TEST_F(TalkDrawLayerTest, FurnitureShowsOnlyWithTheWindowAndTheOrnamentTurns) {
    const std::vector<std::u16string> paths = {
        u"talk/talksystem.png", u"talk/backlog.png", u"talk/bg/ed01.png", u"talk/bg/ed02.png",
        u"talk/bg/ed03.png",    u"talk/bg/bg01.png", u"talk/bg/bg02.png", u"img/bg/BG_01_b.png"};
    ASSERT_GE(images->loaded.size(), paths.size());
    // The game loads these eight in this order while it is made: index 0 (talksystem.png) is the
    // image every furniture call expects, and indices 2 and 5 are the backgrounds checked in the
    // background test.
    EXPECT_EQ(std::vector<std::u16string>(images->loaded.begin(), images->loaded.begin() + 8), paths);
    EXPECT_EQ(game->drawObjects->Size(), 0u);
    EXPECT_TRUE(Drawn().empty());

    Dl().ShowWindow();
    Step();
    EXPECT_EQ(Dl().ornament->currentAngle, 0.0);
    // Calls come from the far layer 12 through 4 to the near layer 3, and within layer 12 the
    // right frame is drawn before the left.
    ExpectCalls(Drawn(), {{"right frame", {909, 0, 590, 722}, 678, 0, 12},
                          {"left frame", {0, 0, 590, 722}, 20, 0, 12},
                          {"ornament", {0, 722, 619, 625}, 330, 47, 12},
                          {"left side piece", {590, 0, 319, 722}, 30, 0, 4},
                          {"right side piece", {1499, 0, 319, 722}, 939, 0, 4},
                          {"window", {0, 1444, 1280, 261}, 0, 445, 3}});
    // One turn every 4801 frames: a full turn at 4800, back at 0 on the next frame.
    Step(2400);
    EXPECT_NEAR(Dl().ornament->currentAngle, M_PI, 1e-9);
    Step(2400);
    EXPECT_NEAR(Dl().ornament->currentAngle, 2 * M_PI, 1e-9);
    // After 4800 frames the angle is exactly 2π; the next frame wraps it to 0 rather than going
    // past.
    Step();
    EXPECT_EQ(Dl().ornament->currentAngle, 0.0);

    // Auto mode: icon and label on screen (moved in from beyond the right edge), then gone.
    Dl().ShowAutoModeIcon(true);
    // Both objects go to layer -4, icon before label; ShowAutoModeIcon(false) takes both away.
    EXPECT_EQ(OnLayer(-4), (std::vector<IDrawObject*>{Dl().autoIcon.get(), Dl().autoLabel.get()}));
    EXPECT_EQ(Dl().autoIcon->GetPosition().x, 1120);
    EXPECT_EQ(Dl().autoIcon->GetPosition().y, 186);
    EXPECT_EQ(Dl().autoLabel->GetPosition().x, 1103);
    EXPECT_EQ(Dl().autoLabel->GetPosition().y, 226);
    Dl().ShowAutoModeIcon(false);
    EXPECT_TRUE(OnLayer(-4).empty());
}

TEST_F(TalkDrawLayerTest, DefaultAndEndingModesPlaceTheirPieces) {
    Dl().SetDefaultMode(0);
    Step();
    // Default mode moves the same pieces: frames in by 4, the ornament from 330,47 to 311,41, the
    // side pieces outward to 16 and 945, the window unchanged.
    ExpectCalls(Drawn(), {{"right frame", {909, 0, 590, 722}, 674, 0, 12},
                          {"left frame", {0, 0, 590, 722}, 16, 0, 12},
                          {"ornament", {0, 722, 619, 625}, 311, 41, 12},
                          {"left side piece", {590, 0, 319, 722}, 16, 0, 4},
                          {"right side piece", {1499, 0, 319, 722}, 945, 0, 4},
                          {"window", {0, 1444, 1280, 261}, 0, 445, 3}});

    Dl().SetEndingMode(30);
    Dl().ShowWindow();
    Step();
    // In ending mode only the window is drawn; its alpha starts at 0 and reaches 255 after the 30
    // frames passed to SetEndingMode.
    ExpectCalls(Drawn(), {{"window", {0, 1444, 1280, 261}, 0, 445, 3}});
    EXPECT_EQ(Dl().window->currentColor >> 24, 0u);  // fading in
    Step(30);
    EXPECT_EQ(Dl().window->currentColor >> 24, 255u);
    // Messages still show in the ending mode; characters come with their entry.
    Dl().ShowMessage(0, "abc", 0, 0);
    EXPECT_EQ(OnLayer(1).size(), 1u);
}

TEST_F(TalkDrawLayerTest, OnlyTheLastMessageStaysAtTheWindowsPlace) {
    Dl().ShowWindow();
    Dl().ShowMessage(0, "first", 0, 0);
    // Kept to show that the second ShowMessage replaces the object rather than adding one beside
    // it.
    auto first = Dl().message;
    Dl().ShowMessage(0, "second", 0, 0);
    Step();
    ASSERT_EQ(OnLayer(1), std::vector<IDrawObject*>{Dl().message.get()});
    EXPECT_NE(Dl().message, first);
    EXPECT_EQ(Dl().message->GetPosition().x, 224);
    // The message sits 12 above the window's text line at 486; after setMessagePos(100, 200) the
    // next one sits at 200 - 12 = 188.
    EXPECT_EQ(Dl().message->GetPosition().y, 486 - 12);
    game->setMessagePos(100, 200);
    Dl().ShowMessage(0, "moved", 0, 0);
    EXPECT_EQ(Dl().message->GetPosition().y, 200 - 12);
}

TEST_F(TalkDrawLayerTest, CharactersSlideInFromTheirSideAndFadeIn) {
    const struct {
        int32_t position;
        float place;  // anchor x - center_x
        float from;
    } cases[] = {{0, 284 - 100, -20}, {1, 500 - 100, -20}, {2, 1001 - 100, 20}, {3, 1658 - 100, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        game->active("A", c.position);
        // Each character is a MultiDrawObject whose first child is the body whose rect and alpha
        // are checked.
        auto* chara = dynamic_cast<MultiDrawObject*>(Dl().charas[size_t(c.position)].get());
        ASSERT_NE(chara, nullptr);
        IDrawObject* body = chara->children[0].get();
        int32_t layer = 0;
        ASSERT_TRUE(game->drawObjects->LayerOf(chara, &layer));
        EXPECT_EQ(layer, 5);
        // One frame shows the body at its starting x with alpha 0; ten more bring it to its place
        // fully opaque.
        Step();
        EXPECT_EQ(body->currentRect.x, c.place + c.from);
        EXPECT_EQ(body->currentColor >> 24, 0u);
        Step(10);
        EXPECT_EQ(body->currentRect.x, c.place);
        EXPECT_EQ(body->currentColor >> 24, 255u);
        // Deleting A each round frees it to be placed at the next position.
        game->deleteChara("A");
    }
    // A silent character stands greyed one layer further back.
    game->inactive("B", 2);
    int32_t layer = 0;
    ASSERT_TRUE(game->drawObjects->LayerOf(Dl().charas[2].get(), &layer));
    EXPECT_EQ(layer, 7);
    EXPECT_EQ(Dl().charas[2]->GetColor(), 0xFFAAAAAAu);
    // active moves the same object from layer 7 back to 5 and from grey 0xFFAAAAAA to full white.
    game->active("B");
    EXPECT_EQ(Dl().charas[2]->GetColor(), 0xFFFFFFFFu);
    ASSERT_TRUE(game->drawObjects->LayerOf(Dl().charas[2].get(), &layer));
    EXPECT_EQ(layer, 5);
}

TEST_F(TalkDrawLayerTest, NamePlatesTakeThePlaceOfTheActiveCount) {
    Dl().ShowWindow();
    const auto PlateY = [&](int32_t position) {
        return Dl().namePlates[size_t(position)].object->GetPosition().y;
    };
    game->inactive("A", 0);
    game->inactive("B", 1);
    game->inactive("C", 3);
    // Characters placed with inactive never raise the active count.
    EXPECT_EQ(Dl().activeCount, 0);
    Dl().ActivateChara(0);
    Dl().ActivateChara(1);
    // Plates go by the active count when each is activated: the first at y 466, the second at 506.
    EXPECT_EQ(PlateY(0), 466);
    EXPECT_EQ(PlateY(1), 506);
    // "A" is one half-width glyph of the test font (18 pixels): centred on x 94.
    EXPECT_EQ(Dl().namePlates[0].object->GetPosition().x, 94 - 9);
    Dl().DeactivateChara(0);
    EXPECT_FALSE(Dl().namePlates[0].shown);
    EXPECT_EQ(Dl().activeCount, 1);
    // The next plate goes to the place of the count, not to the place that came free.
    Dl().ActivateChara(3);
    EXPECT_EQ(PlateY(3), 506);
    // With two active a third plate has no designed place: it goes on below, 40 apart.
    Dl().ActivateChara(0);
    // Plate 0 is now the third active one: 506 + 40 = 546.
    EXPECT_EQ(PlateY(0), 546);
    Step();
    // The three plates show on layer 0 only after a frame.
    EXPECT_EQ(OnLayer(0).size(), 3u);
}

TEST_F(TalkDrawLayerTest, BacklogPagesThroughTheRing) {
    struct stRow {
        float y;
        uint32_t colour;
    };
    const auto Rows = [&] {
        std::vector<stRow> rows;
        for (IDrawObject* row : OnLayer(-12)) rows.push_back({row->GetPosition().y, row->GetColor()});
        return rows;
    };
    const auto Shown = [&](const std::shared_ptr<ImageDrawObject>& arrow) {
        return game->drawObjects->Contains(arrow.get());
    };
    constexpr uint32_t kLatest = 0xFFC88C32, kOldest = 0xFF646464, kOther = 0xFF000000;

    AddBacklog(5);
    Dl().OpenBacklog();
    Dl().DrawBacklog();
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    // With five entries three rows show, 198 apart upward from y 489; the newest is orange, and
    // only the up arrow shows since nothing is newer.
    EXPECT_EQ(rows[0].y, 489);
    EXPECT_EQ(rows[0].colour, kLatest);
    EXPECT_EQ(rows[1].y, 291);
    EXPECT_EQ(rows[1].colour, kOther);
    EXPECT_EQ(rows[2].y, 93);
    EXPECT_EQ(rows[2].colour, kOther);
    EXPECT_TRUE(Shown(Dl().backlogUp));
    EXPECT_FALSE(Shown(Dl().backlogDown));
    for (int i = 0; i < 3; ++i) {
        Dl().ScrollBacklog(false);
        Dl().DrawBacklog();
    }
    // Three scrolls toward older entries stop at index 2, which is 5 entries less 3 rows, so the
    // bottom row holds the oldest entry in grey and only the down arrow shows.
    EXPECT_EQ(Dl().backlogIndex, 2);
    rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].colour, kOther);
    EXPECT_EQ(rows[2].colour, kOldest);
    EXPECT_FALSE(Shown(Dl().backlogUp));
    EXPECT_TRUE(Shown(Dl().backlogDown));
    Dl().CloseBacklog();
    Step();
    // Closing takes rows and arrows away, leaving the container empty.
    EXPECT_EQ(game->drawObjects->Size(), 0u);

    // One entry: drawn orange (latest wins over oldest); none: nothing. Neither scrolls.
    for (int entries : {1, 0}) {
        SCOPED_TRACE(entries);
        game->backlog.clear();
        AddBacklog(entries);
        Dl().OpenBacklog();
        Dl().ScrollBacklog(false);
        Dl().ScrollBacklog(false);
        // With no more entries than rows the index stays 0 whatever the scrolls.
        EXPECT_EQ(Dl().backlogIndex, 0);
        Dl().DrawBacklog();
        rows = Rows();
        ASSERT_EQ(rows.size(), size_t(entries));
        if (entries) {
            EXPECT_EQ(rows[0].colour, kLatest);
        }
        EXPECT_FALSE(Shown(Dl().backlogUp));
        EXPECT_FALSE(Shown(Dl().backlogDown));
        Dl().CloseBacklog();
    }
}

TEST_F(TalkDrawLayerTest, BackgroundsAreAddedBehindAndNeverReplaced) {
    Dl().ShowWindow();
    Dl().DrawBG(6);
    // After ShowWindow and DrawBG(6), layer 12 holds three objects.
    EXPECT_EQ(OnLayer(12).size(), 3u);
    Dl().DrawBG(3);
    Dl().DrawBG(0);
    const auto back = OnLayer(12);
    // DrawBG(3) and DrawBG(0) each append one object at the end, loaded images 5 and 2 in call
    // order, without replacing anything already there.
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(static_cast<ImageDrawObject*>(back[3])->image, Image(5));
    EXPECT_EQ(static_cast<ImageDrawObject*>(back[4])->image, Image(2));
    // The last background's source is 1280 wide.
    EXPECT_EQ(static_cast<ImageDrawObject*>(back[4])->sourceRect.w, 1280);
    // A reset of the furniture takes them away.
    Dl().BuildDrawObjects();
    EXPECT_EQ(game->drawObjects->Size(), 0u);
}

// A script asking for a character's object while the scene skips is handed an empty stand-in:
// what it does to it changes nothing on screen.
TEST_F(TalkDrawLayerTest, SkipAllHandsOutPlaceholdersForCharacters) {
    game->active("A", 1);
    EXPECT_EQ(Dl().GetCharaObject(1), Dl().charas[1]);
    // An occupied position gives its character object; an empty one gives null.
    EXPECT_EQ(Dl().GetCharaObject(2), nullptr);
    WriteScript("talk/script/scenario/s.lua",
                "local g = g_ADVObject\ng:wait(1)\nlocal o = g:getCharDrawObjByPos(1)\no:SetAlpha(0)\n"
                "g:changeBGM(o:GetAlpha() == 0 and 3 or 4)");
    game->SetScriptPath("talk/script/scenario/s.lua");
    GameFrame();
    // The first frame runs the script up to wait(1); Escape on the next frame skips the rest, and
    // the alpha the script sets and reads back on the object it was handed gives BGM 3.
    GameFrame({kEscape});
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(hooks->calls.back(), "PlayBgm 3");
    EXPECT_EQ(Dl().GetCharaObject(1), Dl().charas[1]);
    // The character at position 1 keeps alpha 0xFF after the skip.
    EXPECT_EQ(Dl().charas[1]->GetAlpha(), 0xFF);
}

}  // namespace
}  // namespace talktest
