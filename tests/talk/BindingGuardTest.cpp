// What a script reaches through the bound classes and objects is the script interface and
// nothing of luabind's own: every key of every bound class's two tables (its methods and its
// constructor table) is either a bound name or refused, through the class and through an object.
#include <lua.hpp>
#include <luabind/detail/class_registry.hpp>
#include <luabind/detail/class_rep.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

// The calls both draw-object classes offer. ImageObjectCalls adds SetSrcRect to them, so the two
// kInterface entries stay in step.
const std::set<std::string> kDrawObjectCalls = {"ClearEffect", "SetDrawEffect", "AddDrawEffect", "SetFinal",
                                                "SetDelete",   "GetCount",      "GetAlpha",      "SetAlpha",
                                                "GetColor",    "SetColor"};

std::set<std::string> ImageObjectCalls() {
    std::set<std::string> calls = kDrawObjectCalls;
    calls.insert("SetSrcRect");
    return calls;
}

// The names each bound class offers scripts (enumeration values are not table keys).
const std::map<std::string, std::set<std::string>> kInterface = {
    {"eDir", {}},
    {"CADVPoint", {"set", "Px", "Py"}},
    {"CADVRect", {"set", "p", "Sx", "Sy"}},
    {"DrawEffect",
     {"move", "movePersistent", "alpha", "alphaPersistent", "color", "colorPersistent", "loop",
      "loopPersistent", "rotate", "rotatePersistent"}},
    {"IDrawObject", kDrawObjectCalls},
    {"ImageDrawObject", ImageObjectCalls()},
    {"ADV", {"message",          "messageMulti",
             "messageWithVoice", "messageWithVoiceMulti",
             "messageNoName",    "active",
             "inactive",         "deleteChara",
             "deleteAllChara",   "regChara",
             "drawBG",           "wait",
             "waitMust",         "stopFast",
             "drawImage",        "setSelectMessage",
             "getSelectResult",  "clearSelectMessage",
             "changeBGM",        "playSE",
             "CreateImage",      "ReleaseImage",
             "createCache",      "getCharDrawObjByPos",
             "setMirror",        "setAutoMode"}},
    {"quillADV", {"setMessagePos", "resetMessagePos", "setEndingMode", "setDefaultMode"}},
    {"WipePaternNum", {}},
    {"cWipeManager", {"WipeSet"}},
    {"CharacterManager", {"CreateEffect"}},
};

// The string keys of the table on top, which is popped.
std::vector<std::string> PopKeys(lua_State* state) {
    // lua_next needs the previous key on top: the nil starts the walk, and popping each value
    // leaves the key for the next call. When lua_next returns 0 it has already removed the key, so
    // the final pop removes the table.
    std::vector<std::string> keys;
    lua_pushnil(state);
    while (lua_next(state, -2)) {
        lua_pop(state, 1);
        // Only string-typed keys go through lua_tostring. On a number key it would convert the key
        // in place and break the lua_next walk.
        keys.push_back(lua_type(state, -1) == LUA_TSTRING ? lua_tostring(state, -1) : "(not a string)");
    }
    lua_pop(state, 1);
    return keys;
}

// Collects the messages the script's fail calls report. It is a global because a Lua C function
// cannot capture state.
std::vector<std::string> g_failures;

class BindingGuardTest : public GameTalkTest {};

TEST_F(BindingGuardTest, EveryKeyOfEveryBoundClassIsBoundOrRefused) {
    ASSERT_TRUE(MakeGame());
    lua_State* state = game->LuaState();
    std::set<std::string> refused;
    // The registry lists every class luabind bound in this Lua state, each with its class_rep.
    const auto* registry = luabind::detail::class_registry::get_registry(state);
    ASSERT_NE(registry, nullptr);
    for (const auto& [type, crep] : registry->get_classes()) {
        const std::string name = crep->name();
        SCOPED_TRACE(name);
        const auto bound = kInterface.find(name);
        // A class missing from kInterface stops the test, since there is no list of its allowed
        // names to check against.
        ASSERT_NE(bound, kInterface.end()) << "a bound class the script interface does not list";
        // get_table and get_default_table each push one table and PopKeys removes it. The method
        // table's keys and the constructor table's keys are checked together.
        crep->get_table(state);
        std::vector<std::string> keys = PopKeys(state);
        crep->get_default_table(state);
        for (const std::string& key : PopKeys(state)) keys.push_back(key);
        for (const std::string& key : keys) {
            if (bound->second.count(key) != 0) continue;
            // A key outside the class's bound names must start with a double underscore. It is
            // then collected for the script to try as a refused key.
            EXPECT_EQ(key.compare(0, 2, "__"), 0) << key << " is neither bound nor luabind's own";
            refused.insert(key);
        }
    }
    // The constructor key __init must be among the refused keys.
    EXPECT_EQ(refused.count("__init"), 1u);

    // Every handle a script has on the classes, read and written with each refused key.
    std::string keys = "{";
    // Builds a Lua table literal with a trailing comma, which Lua accepts. For the keys __finalize
    // and __init it reads "{'__finalize', '__init', " and the script's text supplies the closing
    // brace.
    for (const std::string& key : refused) keys += "'" + key + "', ";
    // Cleared so that failures from an earlier test in the same process do not carry over.
    g_failures.clear();
    // fail records each message instead of raising, so one run reports every refusal that did not
    // happen.
    lua_register(state, "fail", [](lua_State* s) {
        g_failures.push_back(luaL_checkstring(s, 1));
        return 0;
    });
    // The sandbox has no string library.
    lua_register(state, "contains", [](lua_State* s) {
        // A plain substring search stands in for string.find.
        lua_pushboolean(
            s, std::string(luaL_checkstring(s, 1)).find(luaL_checkstring(s, 2)) != std::string::npos);
        return 1;
    });
    // The script tries every refused key on each class global and on one object of each kind, and
    // expects the refusal messages. It also checks that metatables are hidden, rawget fails,
    // objects keep their own fields and the bound names still work. changeBGM(9) runs only if
    // nothing raised before the script's last line.
    WriteScript(
        "talk/script/scenario/walk.lua",
        "local refused = " + keys +
            "}\n"
            "local classes = {eDir = eDir, DrawEffect = DrawEffect, IDrawObject = IDrawObject,\n"
            "  ImageDrawObject = ImageDrawObject, ADV = ADV, quillADV = quillADV,\n"
            "  WipePaternNum = WipePaternNum, cWipeManager = cWipeManager, CharacterManager = "
            "CharacterManager}\n"
            "local image = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), "
            "false)\n"
            "local objects = {effect = DrawEffect(), sized = DrawEffect(4), adv = g_ADVObject,\n"
            "  game = g_QuillmoorADVObject, wipe = cWipeManagerObj, characters = cCharacterManagerObj,\n"
            "  point = CADVPoint(1, 2), rect = CADVRect(1, 2, 3, 4), image = image, source = "
            "image:SetSrcRect()}\n"
            "local function refusedWith(what, f, text)\n"
            "  local ok, message = pcall(f)\n"
            "  if ok or not contains(tostring(message), text) then fail(what .. ': ' .. tostring(message)) "
            "end\n"
            "end\n"
            "for name, class in pairs(classes) do\n"
            "  if getmetatable(class) ~= true then fail(name .. ' shows its metatable') end\n"
            "  for _, key in ipairs(refused) do\n"
            "    refusedWith(name .. '.' .. key, function() return class[key] end, 'cannot be reached')\n"
            "  end\n"
            "  refusedWith(name .. ' written', function() class.extra = 1 end, 'cannot be changed')\n"
            "end\n"
            "for name, object in pairs(objects) do\n"
            "  if getmetatable(object) ~= true then fail(name .. ' shows its metatable') end\n"
            "  for _, key in ipairs(refused) do\n"
            "    refusedWith(name .. '.' .. key, function() return object[key] end, 'cannot be reached')\n"
            "    refusedWith(name .. '.' .. key .. ' written', function() object[key] = 1 end,\n"
            "      'cannot be given a field')\n"
            "  end\n"
            "  if object.__finalize ~= nil then fail(name .. ' answers __finalize') end\n"
            "  if pcall(rawget, object, 'move') then fail(name .. ' passes rawget') end\n"
            "  object.note = 5 if object.note ~= 5 then fail(name .. ' loses its own field') end\n"
            "end\n"
            "if type(objects.effect.move) ~= 'function' or objects.point.Px ~= 1 or eDir.left ~= 1 then\n"
            "  fail('the bound names are out of reach')\n"
            "end\n"
            "g_ADVObject:changeBGM(9)");
    StartScenario("talk/script/scenario/walk.lua");
    // The scenario must finish, print no ERROR and reach the PlayBgm 9 hook before the failure
    // list means anything.
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Stdout().find("ERROR:"), std::string::npos) << Stdout();
    EXPECT_NE(std::find(hooks->calls.begin(), hooks->calls.end(), "PlayBgm 9"), hooks->calls.end());
    // The streamed message is built only when the expectation fails, so front() is read only when
    // the list has an entry.
    EXPECT_TRUE(g_failures.empty()) << g_failures.size() << " failures, the first: " << g_failures.front();
}

// The class call and the engine's own use of a class work as they did; the object a class call
// builds is a new one each time.
TEST_F(BindingGuardTest, TheClassCallStillBuildsObjects) {
    ASSERT_TRUE(MakeGame());
    // Builds two effects, one with an argument, and links them through loop. It then attaches both
    // to an image. BGM 3 plays only if the two objects differ and no call raised.
    WriteScript(
        "talk/script/scenario/build.lua",
        "local a, b = DrawEffect(), DrawEffect(8)\n"
        "a:move(0, 10, 5, 0, 0) b:alpha(0, 10, -5, 0) b:loop(0, 2, a)\n"
        "local o = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
        "o:SetDrawEffect(b) o:AddDrawEffect(a)\n"
        "if a ~= b and tostring(a) ~= nil then g_ADVObject:changeBGM(3) end");
    StartScenario("talk/script/scenario/build.lua");
    EXPECT_TRUE(game->IsFinished());
    EXPECT_EQ(Stdout().find("ERROR:"), std::string::npos) << Stdout();
    // The PlayBgm 3 hook shows the whole script ran and the two class calls built distinct
    // objects.
    EXPECT_NE(std::find(hooks->calls.begin(), hooks->calls.end(), "PlayBgm 3"), hooks->calls.end());
}

}  // namespace
}  // namespace talktest
