// What scripts reach: value classes, argument matching, yields and error texts.
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

class ScriptInterfaceTest : public TalkLayerTest {};

// r:set(1, 2, 3, 4, 2) leaves the point at (1, 2), and with 2 as the fifth argument the size reads
// 6 and 8. eDir.left reads 1 and right reads 0. A default point and a default rect read 0. q
// becomes (7, 6), which records 76. changeBGM truncates 2.7 and -2.7 toward zero.
TEST_F(ScriptInterfaceTest, ValuesReadBackThroughTheBindings) {
    Start(
        "local g = g_ADVObject\n"
        "local r = CADVRect(10, 20, 30, 40) r:set(1, 2, 3, 4, 2)\n"
        "g:changeBGM(r.p.Px) g:changeBGM(r.p.Py) g:changeBGM(r.Sx) g:changeBGM(r.Sy)\n"
        "g:changeBGM(eDir.left) g:changeBGM(eDir.right)\n"
        "local p = CADVPoint() g:changeBGM(p.Px + CADVRect().Sx)\n"
        "local q = CADVPoint(5, 6) q:set(7, q.Py) g:changeBGM(q.Px * 10 + q.Py)\n"
        "g:changeBGM(2.7) g:changeBGM(-2.7)\n");
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2, 6, 8, 1, 0, 0, 76, 2, -2})) << Stdout();
}

// A table where a name is expected, a missing text, and a word where a number is expected each
// match no overload. Both the two-argument and three-argument message forms do match, and they
// fail later only because no character A has been placed.
TEST_F(ScriptInterfaceTest, ArgumentsMustConvertAndMatchAnArity) {
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"g_ADVObject:message({}, 'text')", "No matching overload"},
        {"g_ADVObject:message('A', 'text')", "キャラが設置されていません: A"},
        {"g_ADVObject:message('A', 'text', 1)", "キャラが設置されていません: A"},
        {"g_ADVObject:message('A')", "No matching overload"},
        {"g_ADVObject:wait('many')", "No matching overload"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const size_t before = Stdout().size();
        Start(c.call);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_NE(Stdout().find(c.message, before), std::string::npos) << Stdout().substr(before);
    }
}

// Through pcall, the bound functions raise only their bare message, without the script position or
// the ERROR: prefix of the scenario report, so scripts can compare it exactly.
TEST_F(ScriptInterfaceTest, PcallSeesTheBareErrorText) {
    Start(
        "local g = g_ADVObject g:active('x', 0)\n"
        "local ok, e = pcall(g.message, g, 'x', 'hi')\n"
        "if not ok and e == 'キャラが登録されていません: x' then g:changeBGM(1) end\n"
        "ok, e = pcall(g.active, g, 'y', 4)\n"
        "if not ok and e == 'ポジション番号が不正です: 4' then g:changeBGM(2) end\n");
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2})) << Stdout();
}

// Each call starts a fresh layer. The BGM list is still empty after Start, which shows the call
// yielded before changeBGM ran. Decide is pressed every other frame to move past messages and
// choices, and the recorded 0 shows the call returned no values.
TEST_F(ScriptInterfaceTest, EachYieldingCallYieldsOnceAndReturnsNothing) {
    for (const char* call :
         {"g:wait(0)", "g:waitMust(0)", "g:setSelectMessage({})", "g:messageNoName('a')"}) {
        SCOPED_TRACE(call);
        layer.reset();
        Start(std::string("local g = g_ADVObject\ng:changeBGM(select('#', ") + call + "))\ng:changeBGM(9)");
        EXPECT_TRUE(layer->bgm.empty());
        EXPECT_FALSE(layer->IsFinished());
        for (int frame = 0; frame < 10 && !layer->IsFinished(); ++frame)
            Frame(frame % 2 ? std::initializer_list<int>{} : std::initializer_list<int>{kDecide});
        EXPECT_EQ(layer->bgm, (std::vector<int32_t>{0, 9})) << Stdout();
        EXPECT_TRUE(layer->IsFinished());
    }
}

// The rect from SetSrcRect survives a full collection and can still be written. A released handle
// is still a userdata. The alpha set on a character's draw object reads back. The backslash and
// slash requests leave a single img/a.png in the load list.
TEST_F(ScriptInterfaceTest, DrawImageKeepsItsSourceRectAlive) {
    Start(
        "local g = g_ADVObject\n"
        "local r = g:drawImage(3, 'img\\\\a.png', CADVPoint(1, 2), CADVRect(0, 0, 8, 8), "
        "false):SetSrcRect()\n"
        "collectgarbage() r.Sx = 4 g:changeBGM(r.Sx)\n"
        "local h = g:CreateImage('img/a.png') g:ReleaseImage(h) g:changeBGM(type(h) == 'userdata' and 1 or "
        "0)\n"
        "local o = g:getCharDrawObjByPos(0) o:SetAlpha(128) g:changeBGM(o:GetAlpha())\n");
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{4, 1, 128})) << Stdout();
    EXPECT_EQ(images->loaded, std::vector<std::u16string>{u"img/a.png"});
}

}  // namespace
}  // namespace talktest
