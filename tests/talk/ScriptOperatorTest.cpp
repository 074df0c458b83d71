// Operators, keys and arguments that the bound objects and classes cannot take: each ends the
// scenario with a script error that says what was wrong, never an assertion, a crash or an
// escaping exception, and the next scenario runs.
#include <string>
#include <vector>

#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

class ScriptOperatorTest : public TalkLayerTest {
protected:
    // The scenario ended in its first frame with fragment in its report, and the layer still
    // runs the next one.
    void ExpectScriptError(const std::string& body, const std::string& fragment) {
        SCOPED_TRACE(body);
        const size_t before = Stdout().size();
        Start(body);
        EXPECT_TRUE(layer->IsFinished());
        const std::string report = Stdout().substr(before);
        EXPECT_NE(report.find("ERROR: "), std::string::npos) << report;
        EXPECT_NE(report.find(fragment), std::string::npos) << report;
        Start("g_ADVObject:changeBGM(7)");
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 7);
        layer->bgm.clear();
    }
    // A global of the layer's state as text ("" when it is no string or number).
    std::string Global(const char* name) {
        lua_State* state = layer->LuaState();
        lua_getglobal(state, name);
        const char* text = lua_tostring(state, -1);
        std::string value = text ? text : "";
        lua_pop(state, 1);
        return value;
    }
};

// Every operator luabind dispatches, with a bound object of each kind on either side.
TEST_F(ScriptOperatorTest, OperatorsOnBoundObjectsEndInAnErrorNamingThem) {
    const char* const objects[] = {
        "g_ADVObject",
        "CADVPoint(0, 0)",
        "CADVRect(0, 0, 1, 1)",
        "DrawEffect()",
        "g_ADVObject:getCharDrawObjByPos(1)",
    };
    const struct {
        const char* form;  // X stands for the bound object
        const char* metamethod;
    } forms[] = {
        {"1 + X", "__add"}, {"X + 1", "__add"},      {"1 - X", "__sub"},       {"X - 1", "__sub"},
        {"2 * X", "__mul"}, {"X * 2", "__mul"},      {"1 / X", "__div"},       {"X / 1", "__div"},
        {"5 % X", "__mod"}, {"X % 5", "__mod"},      {"2 ^ X", "__pow"},       {"X ^ 2", "__pow"},
        {"-X", "__unm"},    {"#X", "__len"},         {"'x' .. X", "__concat"}, {"X .. 'x'", "__concat"},
        {"1 < X", "__lt"},  {"X < 1", "__lt"},       {"1 <= X", "__le"},       {"X <= 1", "__le"},
        {"1 > X", "__lt"},  {"X >= 1", "__le"},      {"X < X", "__lt"},        {"X(1, 2)", "__call"},
        {"X + X", "__add"}, {"{} .. X", "__concat"}, {"X - nil", "__sub"},     {"true < X", "__lt"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const char* object : objects) {
        for (const auto& f : forms) {
            std::string expression = f.form;
            for (size_t at; (at = expression.find('X')) != std::string::npos;)
                expression.replace(at, 1, object);
            ExpectScriptError("local v = " + expression, f.metamethod);
            // The same inside pcall: the error is caught there, and the script goes on.
            Start("local ok ok, g_error = pcall(function() return " + expression +
                  " end)\n"
                  "if not ok then g_ADVObject:changeBGM(3) end");
            EXPECT_EQ(layer->bgm, std::vector<int32_t>{3}) << expression;
            EXPECT_NE(Global("g_error").find(f.metamethod), std::string::npos) << Global("g_error");
            layer->bgm.clear();
        }
    }
}

// What luabind answers by itself stays as it was: comparing two handles of one object, and
// naming an object.
TEST_F(ScriptOperatorTest, EqualityAndNamesStillAnswer) {
    Start(
        "local a = g_ADVObject\n"
        "if a == g_ADVObject then g_ADVObject:changeBGM(1) end\n"
        "if CADVPoint(0, 0) ~= CADVPoint(0, 0) then g_ADVObject:changeBGM(2) end\n"
        "if a ~= 1 then g_ADVObject:changeBGM(3) end\n"
        "g_name = tostring(CADVPoint(1, 2))");
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_NE(Global("g_name").find("CADVPoint object"), std::string::npos) << Global("g_name");
}

// Calls, keys and class objects given what they cannot take.
TEST_F(ScriptOperatorTest, BadArgumentsAndKeysEndInAScriptError) {
    const struct {
        const char* body;
        const char* fragment;
    } cases[] = {
        {"g_ADVObject.message(5, 'a', 'b')", "No matching overload"},
        {"g_ADVObject:message()", "No matching overload"},
        {"g_ADVObject.changeBGM(CADVPoint(0, 0), 1)", "No matching overload"},
        {"g_ADVObject:changeBGM('seven')", "No matching overload"},
        {"g_ADVObject:drawImage(1, 'talk/a.png', 5, 6, false)", "No matching overload"},
        {"CADVPoint('x', {})", "No matching overload"},
        {"DrawEffect({})", "No matching overload"},
        {"local r = CADVRect(0, 0, 1, 1) r.p = 5", "No matching overload"},
        {"local p = CADVPoint(0, 0) p.Px = 'abc'", "No matching overload"},
        {"local d = DrawEffect() d.move(5, 1, 2, 3)", "No matching overload"},
        {"ADV()", "attempt to call"},
        {"IDrawObject()", "attempt to call"},
        {"getmetatable(DrawEffect).__call(1)", "attempt to index"},
        {"getmetatable(g_ADVObject).__sub(1, 2)", "attempt to index"},
        {"eDir(1)", "attempt to call"},
        {"local x = eDir[{}]", "no static value"},
        {"local x = 1 - eDir", "attempt to perform arithmetic"},
        {"local x = 1 < eDir", "attempt to compare"},
        {"local p = CADVPoint(0, 0) p.__finalize = function() end", "__finalize"},
        {"g_ADVObject.__finalize = function() while true do end end", "__finalize"},
        {"DrawEffect.__finalize = function() while true do end end", "__finalize"},
    };
    ASSERT_TRUE(MakeLayer());
    for (const auto& c : cases) ExpectScriptError(c.body, c.fragment);
}

}  // namespace
}  // namespace talktest
