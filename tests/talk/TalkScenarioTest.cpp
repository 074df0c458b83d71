// A whole scenario driven by key frames: two characters of both setting formats, five
// lines, a choice and a wait, with every message typed through the layer's draw objects.
#include "talk/CharaSetting.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

const char* kNewFormat =
    "<talk><image name=\"body\" ext=\"png\" width=\"200\" height=\"400\" center_x=\"100\" side_face_num=\"2\""
    " face_num=\"4\" face_x=\"50\" face_y=\"40\" face_width=\"60\" face_height=\"70\"/></talk>";
const char* kOldFormat =
    "<talk><image name=\"old\" ext=\"png\" width=\"300\" height=\"500\" center_x=\"120\" side_face_num=\"2\""
    " face_num=\"4\"/></talk>";

const char* kScenario =
    "local g = g_ADVObject\n"
    "g:regChara('Ann', 'chara/ann', 'アン')\n"
    "g:regChara('Old', 'chara/old', 'オルド')\n"
    "g:active('Ann', 0, 1)\n"
    "g:message('Ann', 'あいう')\n"
    "g:inactive('Old', 2)\n"
    "g:message('Old', 'かきく', 3)\n"
    "g:setSelectMessage({'はい', 'いいえ'})\n"
    "local r = g:getSelectResult()\n"
    "g:clearSelectMessage()\n"
    "g:messageNoName('えらんだ' .. r)\n"
    "g:wait(30)\n"
    "g:messageMulti('Ann;Old', 'ふたり', {})\n"
    "g:message('Ann', 'おわり')\n";

class TalkScenarioTest : public TalkLayerTest {};

TEST_F(TalkScenarioTest, FiveLinesWithAChoiceAndAWaitRunToTheEnd) {
    WriteRaw("chara/ann/setting.xml", kNewFormat);
    WriteRaw("chara/old/old_setting.xml", kOldFormat);
    constexpr int kDownKey = 208;
    // Frame 1 starts the scenario. A decide every 20 frames: 20 line 2, 40 the choice,
    // 60 Down + decide picks choice 0 and shows line 3, 80 starts the wait, 100 cuts it
    // (the resume comes on the next idle frame, 101: line 4), 120 line 5, 140 the end.
    Start(kScenario);
    std::vector<std::pair<int, size_t>> shown = {{1, 1}};  // frame, messages shown so far
    int finishedAt = 0;
    for (int frame = 2; frame <= 200 && !finishedAt; ++frame) {
        if (frame == 60)
            Frame({kDownKey, kDecide});
        else if (frame % 20 == 0)
            Frame({kDecide});
        else
            Frame();
        const size_t messages =
            std::count_if(Rec().calls.begin(), Rec().calls.end(),
                          [](const std::string& call) { return call.rfind("ShowMessage", 0) == 0; });
        if (shown.empty() || shown.back().second != messages) shown.emplace_back(frame, messages);
        if (frame == 40) {
            EXPECT_EQ(layer->state, BasicADVLayer::kSelection);
            EXPECT_EQ(Rec().choices, (std::vector<std::string>{"はい", "いいえ"}));
        }
        if (frame == 90) {
            EXPECT_GT(layer->waitFrames, 0);
        }
        if (layer->IsFinished()) finishedAt = frame;
    }
    EXPECT_TRUE(Stdout().empty()) << Stdout();
    EXPECT_EQ(finishedAt, 140);
    EXPECT_EQ(shown, (std::vector<std::pair<int, size_t>>{{1, 1}, {20, 2}, {60, 3}, {101, 4}, {120, 5}}));
    EXPECT_FALSE(layer->HasScenario());

    ASSERT_EQ(layer->backlog.size(), 5u);
    const char* const texts[] = {"おわり", "ふたり", "えらんだ0", "かきく", "あいう"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(layer->backlog[i].text, texts[i]) << i;
    EXPECT_EQ(layer->backlog[0].namePlate, "<tume>アン</tume>");
    EXPECT_EQ(layer->backlog[1].namePlate, "<tume>アン</tume><tume>&</tume><tume>オルド</tume>");
    EXPECT_EQ(layer->backlog[2].namePlate, "");
    EXPECT_EQ(layer->backlog[3].face, 3);

    // Ann (new format) keeps face 1 at 0 and speaks last; Old (old format) stands greyed at 2.
    const auto ann = layer->GetSlotByName("Ann");
    const auto old = layer->GetSlotByName("Old");
    ASSERT_TRUE(ann && old);
    EXPECT_EQ(ann->position, 0);
    EXPECT_EQ(ann->face, 1);
    EXPECT_TRUE(ann->active);
    EXPECT_EQ(old->position, 2);
    EXPECT_EQ(old->face, 3);
    EXPECT_FALSE(old->active);
    EXPECT_EQ(layer->charaRegistry.at("Ann").formats, std::vector<int32_t>{kCharaFormatNew});
    EXPECT_EQ(layer->charaRegistry.at("Old").formats, std::vector<int32_t>{kCharaFormatOld});
    EXPECT_EQ(Rec().activeCount, 1);

    // The last message sits in the container, typed out: one glyph per character.
    ASSERT_NE(Rec().current, nullptr);
    EXPECT_TRUE(layer->drawObjects->Contains(Rec().current.get()));
    EXPECT_EQ(Rec().current->GetMessageWait(), 0);
    // The recorder leaves earlier messages in place: five messages, 3+3+5+3+3 glyphs.
    font->glyphs.clear();
    layer->Draw();
    EXPECT_EQ(font->glyphs.size(), 17u);
    EXPECT_EQ(font->glyphs.back().text, "り");
}

}  // namespace
}  // namespace talktest
