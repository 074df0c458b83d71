// Characters from setting files, placing and greying, and the message commands.
#include <luabind/object.hpp>

#include "talk/CharaSetting.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

// Two sheets: b1 holds faces 0 to 3 in rows of 2, and b2 holds the next 6 faces, 4 to 9, in rows
// of 3. Only b1 sets height_space, which lifts its top by 10.
const char* kNewFormat =
    "\xEF\xBB\xBF<talk>"
    "<image name=\"b1\" ext=\"png\" width=\"200\" height=\"400\" center_x=\"100\" side_face_num=\"2\" "
    "face_num=\"4\""
    " face_x=\"50\" face_y=\"40\" face_width=\"60\" face_height=\"70\" height_space=\"10\"/>"
    "<image name=\"b2\" ext=\"png\" width=\"200\" height=\"400\" center_x=\"100\" side_face_num=\"3\" "
    "face_num=\"6\""
    " face_x=\"50\" face_y=\"40\" face_width=\"60\" face_height=\"70\"/></talk>";
// Uses the old format: no face box, so a face cell is the whole 300 by 500 image. It is found
// through old_setting.xml (see Register).
const char* kOldFormat =
    "<talk><image name=\"old\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"120\" side_face_num=\"4\""
    " face_num=\"8\"/></talk>";

class CharaMessageTest : public TalkLayerTest {
protected:
    // The "chara/a" folder is read as setting.xml and the "chara/o/" folder as old_setting.xml. B
    // shares A's sheets under another display name. A failing ASSERT here returns only from
    // Register.
    void Register() {
        WriteRaw("chara/a/setting.xml", kNewFormat);
        WriteRaw("chara/o/old_setting.xml", kOldFormat);
        if (!layer) {
            ASSERT_TRUE(MakeLayer());
        }
        layer->regChara("A", "chara/a", "Ann");
        layer->regChara("O", "chara/o/", "Old");
        layer->regChara("B", "chara/a", "Bea");
    }
    // Returns the text of a thrown ScriptError, or "" when the call throws nothing. Other
    // exceptions pass through to the test.
    std::string Error(const std::function<void()>& call) {
        try {
            call();
        } catch (const ScriptError& error) {
            return error.text;
        }
        return "";
    }
};

TEST_F(CharaMessageTest, FacesSpanTheSheetsInFileOrder) {
    Register();
    ASSERT_EQ(layer->charaRegistry.at("A").graphics.size(), 2u);
    // Face 3 is column 1, row 1 of b1, so its source is 1 + 1 * (60 + 1) = 62 by 1 + 1 * (70 + 1)
    // = 72. Face 9 is b2's local face 5, column 2, row 1, so 123 by 72. The top is 720 - 400 - 10
    // = 310 for b1 and 720 - 400 = 320 for b2. Face 10 lies past both sheets, so nothing is built.
    const struct {
        int32_t face;
        float faceSrcX, faceSrcY, top;
        bool shown;
    } cases[] = {{0, 1, 1, 310, true},
                 {3, 62, 72, 310, true},
                 {4, 1, 1, 320, true},
                 {9, 123, 72, 320, true},
                 {10, 0, 0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        layer->active("A", 0, c.face);
        auto object = layer->BuildCharaDrawObjects(0, {640, 720}, false);
        auto group = std::dynamic_pointer_cast<MultiDrawObject>(object);
        ASSERT_EQ(group != nullptr, c.shown);
        if (!group) continue;
        ASSERT_EQ(group->children.size(), 2u);
        auto face = std::static_pointer_cast<ImageDrawObject>(group->children[1]);
        EXPECT_EQ(face->sourceRect.x, c.faceSrcX);
        EXPECT_EQ(face->sourceRect.y, c.faceSrcY);
        // 540 is 640 minus center_x 100, and the face sits face_x 50 further right, at 590.
        EXPECT_EQ(group->GetPosition().x, 540);
        EXPECT_EQ(group->GetPosition().y, c.top);
        EXPECT_EQ(face->GetPosition().x, 590);
    }
    layer->active("A", 0, 0);
    auto mirrored =
        std::dynamic_pointer_cast<MultiDrawObject>(layer->BuildCharaDrawObjects(0, {640, 720}, true));
    // Mirroring reflects the face box across the 200-wide image: 540 + 200 - 60 - 50 = 630.
    EXPECT_EQ(mirrored->children[1]->GetPosition().x, 540 + 200 - 60 - 50);
}

TEST_F(CharaMessageTest, OldFormatAnchorsDependOnTheSide) {
    Register();
    for (int32_t position : {0, 1, 2, 3}) {
        layer->active("O", position, 5);
        auto image = std::dynamic_pointer_cast<ImageDrawObject>(
            layer->BuildCharaDrawObjects(position, {640, 720}, false));
        ASSERT_NE(image, nullptr);
        // Positions 0 and 1 anchor at center_x (640 - 120 = 520). Positions 2 and 3 anchor at
        // width minus center_x (640 - 180 = 460). Face 5 in rows of 4 is column 1, row 1, so its
        // cell starts at 300 by 500.
        EXPECT_EQ(image->GetPosition().x, position <= 1 ? 640 - 120 : 640 - 180) << position;
        EXPECT_EQ(image->GetPosition().y, 220);
        EXPECT_EQ(image->sourceRect.x, 300);
        EXPECT_EQ(image->sourceRect.y, 500);
    }
    EXPECT_EQ(images->loaded.size(), 5u);  // b1/b2 templates and faces, old: each once
}

TEST_F(CharaMessageTest, ActivateVersusRebuildAndPositions) {
    Register();
    // Cleared so that only the three calls below are compared.
    Rec().calls.clear();
    layer->inactive("A", 0);
    layer->active("A");
    layer->active("A", 0, 2);
    // Greying shows slot 0 grey. active with no face only reactivates it. A new face removes the
    // slot and shows it again.
    EXPECT_EQ(Rec().calls,
              (std::vector<std::string>{"Show 0 grey", "Activate 0", "Remove 0", "Show 0 active"}));
    // Only positions 0 to 3 are accepted. Position 3 passes and yields "".
    EXPECT_EQ(Error([&] { layer->active("A", 4); }), "ポジション番号が不正です: 4");
    EXPECT_EQ(Error([&] { layer->active("A", -1); }), "ポジション番号が不正です: -1");
    EXPECT_EQ(Error([&] { layer->active("A", 3); }), "");
    EXPECT_EQ(Error([&] { layer->inactive("Z"); }), "キャラが設置されていません: Z");
    // B active at 1 greys A at 3? No: position 3 stays as it is.
    layer->active("B", 1);
    EXPECT_TRUE(layer->GetSlot(3)->active);
    layer->deleteChara("B");
    layer->deleteAllChara();
    EXPECT_EQ(Rec().activeCount, 0);
}

// The expected waits fit voiceFrames + 15: 90 gives 105 and -1 gives 14. While skipping, the wait
// is 0.
TEST_F(CharaMessageTest, MessagesWriteTheBacklogAndPassTheVoiceWait) {
    Register();
    layer->active("A", 0);
    layer->active("B", 2);
    const struct {
        int32_t voiceFrames;
        bool skipping;
        int32_t wait;
    } cases[] = {{90, false, 105}, {-1, false, 14}, {90, true, 0}};
    for (const auto& c : cases) {
        layer->voiceFrames = c.voiceFrames;
        layer->skipping = c.skipping;
        Rec().calls.clear();
        layer->messageWithVoice("A", "hi", 5);
        EXPECT_EQ(Rec().calls.back(), "ShowMessage 0 hi 0 " + std::to_string(c.wait));
    }
    EXPECT_EQ(layer->voices.size(), 2u);
    layer->skipping = false;
    Rec().calls.clear();
    // Empty names between the separators are dropped. Each remaining display name and the "&"
    // between them are wrapped in tume markup.
    layer->messageMulti("A;;B;", "both", luabind::object());
    EXPECT_EQ(layer->backlog.front().namePlate, "<tume>Ann</tume><tume>&</tume><tume>Bea</tume>");
    EXPECT_TRUE(layer->GetSlot(0)->active && layer->GetSlot(2)->active);
    // A message with no name greys slot 0 but leaves slot 2 active. Its backlog entry has face -1.
    layer->messageNoName("none");
    EXPECT_FALSE(layer->GetSlot(0)->active);
    EXPECT_TRUE(layer->GetSlot(2)->active);
    EXPECT_EQ(layer->backlog.front().face, -1);
    // Twenty more lines push out every earlier entry. The newest entry sits at the front.
    for (int line = 0; line < 20; ++line) layer->messageNoName(std::to_string(line).c_str());
    EXPECT_EQ(layer->backlog.size(), 20u);
    EXPECT_EQ(layer->backlog.front().text, "19");
    EXPECT_EQ(layer->backlog.back().text, "0");
    // A list of nothing but separators names no character, so the error quotes an empty name.
    EXPECT_EQ(Error([&] { layer->messageMulti(";;", "x", luabind::object()); }),
              "キャラが設置されていません: ");
    const size_t before = layer->backlog.size();
    layer->deleteAllChara();
    // A failed message writes no backlog entry.
    EXPECT_EQ(Error([&] { layer->message("A", "x"); }), "キャラが設置されていません: A");
    EXPECT_EQ(layer->backlog.size(), before);
}

TEST_F(CharaMessageTest, RegistrationSetsASafeGlobal) {
    WriteRaw("chara/a/setting.xml", kNewFormat);
    // Registering sets a Lua global for Ann. It leaves print and g_ADVObject as they were, since
    // changeBGM is reached through them. 'No Name' gets no global. The BGM call only runs if both
    // checks hold.
    Start(
        "local g = g_ADVObject\n"
        "g:regChara('Ann', 'chara/a', 'Ann') g:regChara('print', 'chara/a', 'P')\n"
        "g:regChara('g_ADVObject', 'chara/a', 'X') g:regChara('No Name', 'chara/a', 'N')\n"
        "if Ann == 'Ann' and type(print) == 'function' then g_ADVObject:changeBGM(1) end");
    EXPECT_EQ(layer->bgm, std::vector<int32_t>{1}) << Stdout();
    // All four are still registered, whatever happens to their globals.
    EXPECT_EQ(layer->charaRegistry.size(), 4u);
}

// A display name is measured as the plate it becomes, markup and all, before that plate is built.
TEST_F(CharaMessageTest, ANamePlateIsBoundedByItsLength) {
    ASSERT_TRUE(MakeLayer());
    WriteRaw("chara/a/setting.xml", kNewFormat);
    // The plate markup adds 13 bytes: 2035 + 13 = 2048 fits, and 2036 + 13 = 2049 does not. A
    // refused name leaves no registry entry.
    const struct {
        size_t nameBytes;
        const char* error;
    } cases[] = {
        {2035, ""},
        {2036, "regChara: a name plate of 2049 bytes is longer than the 2048 a text may have"},
        {65536, "regChara: a name plate of 65549 bytes is longer than the 2048 a text may have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nameBytes);
        const std::string name = "N" + std::to_string(c.nameBytes);
        const std::string displayName(c.nameBytes, 'n');
        EXPECT_EQ(Error([&] { layer->regChara(name.c_str(), "chara/a", displayName.c_str()); }), c.error);
        const auto found = layer->charaRegistry.find(name);
        ASSERT_EQ(found != layer->charaRegistry.end(), *c.error == '\0');
        if (found != layer->charaRegistry.end()) {
            EXPECT_EQ(found->second.namePlate.size(), 2048u);
        }
    }
}

// Images are parsed in the old format. A bad row value (0 or 99999) skips only that image. A
// missing attribute stops reading, but the images before it are kept. A repeated name keeps only
// the first. Every refused case leaves out empty.
TEST_F(CharaMessageTest, DamagedSettingFilesAreReadInPartOrRefused) {
    const std::string image =
        "<image name=\"%N\" ext=\"png\" width=\"10\" height=\"10\" center_x=\"1\" side_face_num=\"%S\" "
        "face_num=\"2\"/>";
    auto Image = [&](const std::string& name, const std::string& side) {
        std::string text = image;
        text.replace(text.find("%N"), 2, name);
        text.replace(text.find("%S"), 2, side);
        return text;
    };
    std::string deep;
    // The opening tags are never closed.
    for (int i = 0; i < 100; ++i) deep += "<a>";
    std::string many = "<talk>";
    // 300 valid images are still refused as too many.
    for (int i = 0; i < 300; ++i) many += Image("i" + std::to_string(i), "1");
    many += "</talk>";
    const struct {
        const char* what;
        std::string text;
        bool accepted;
        size_t images;
    } cases[] = {
        {"good", "<talk>" + Image("a", "1") + Image("b", "2") + "</talk>", true, 2},
        {"zero per row skipped", "<talk>" + Image("a", "0") + Image("b", "1") + "</talk>", true, 1},
        {"huge skipped", "<talk>" + Image("a", "99999") + "</talk>", true, 0},
        {"missing attribute ends",
         "<talk>" + Image("a", "1") + "<image name=\"b\"/>" + Image("c", "1") + "</talk>", true, 1},
        {"repeated name", "<talk>" + Image("a", "1") + Image("a", "1") + "</talk>", true, 1},
        {"not well-formed", "<talk><image name=\"a\"", false, 0},
        {"too deep", deep, false, 0},
        {"too many", many, false, 0},
        {"too large", std::string(kCharaSettingMaxBytes + 1, ' '), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stCharaSettingState state;
        std::vector<stCharaImageDesc> out;
        EXPECT_EQ(ParseCharaSetting(c.text.data(), c.text.size(), kCharaFormatOld, state, out), c.accepted);
        EXPECT_EQ(out.size(), c.images);
    }
}

}  // namespace
}  // namespace talktest
