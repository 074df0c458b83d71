// Scenes a scene writer would write, played through the game's talk layer: each plays to its end
// (DECIDE pressed every other frame, or as often as a row says) and skips to its end (MENU on its
// third frame, or where a row says, lines played until then), logging no error. The budget, the
// prices of the calls and the nesting bound never meet them. What is asserted is counted (the
// scene's end reached, the frames a skip spans, the units a frame charged), never timed.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "talk/DrawObject.h"
#include "talk/GameTalkFixture.h"

namespace talktest {
namespace {

constexpr int kPatientLimitMs = 60000;

// Every scene ends so: the music change is the mark of its end, played and skipped alike.
const std::string kEnd = "g:changeBGM(3)\ng:message('hero', 'The end.', 1)\n";
const std::string kStart =
    "local g = g_ADVObject\ng:regChara('hero', 'chara/a', 'Hero')\ng:active('hero', 0, 1)\n";

// A beat: a picture placed and fading in, the last one deleted, a line said.
std::string PictureBeats(int beats) {
    return kStart + "g:drawBG(1)\ng:active('hero', 0, 1)\nlocal last = nil\nfor i = 1, " +
           std::to_string(beats) +
           " do\n"
           "  local p = CADVPoint(100 + i % 30 * 10, 200)\n"
           "  local r = CADVRect(0, 0, 64, 64)\n"
           "  local o = g:drawImage(5, 'talk/talksystem.png', p, r, false)\n"
           "  local e = DrawEffect()\n"
           "  e:alpha(0, 20, 0, 255)\n"
           "  o:SetDrawEffect(e)\n"
           "  if last then last:SetDelete(0) end\n"
           "  last = o\n"
           "  g:message('hero', 'Line ' .. i .. ' of the scene.', 1)\n"
           "end\n" +
           kEnd;
}

// A picture drawn once and given a 10-step hop on each line, its entries timed from the picture's
// frame 0 (ended at once: the picture is older) or from its count. Each hop takes it a step right
// on every other move, turns it by 1.5 degrees and darkens it a shade. Given by SetDrawEffect
// instead, each hop counts from 0 again.
std::string HopEachLine(int lines, const char* from, const char* given = "AddDrawEffect") {
    return kStart +
           "local sprite = g:drawImage(30, 'talk/talksystem.png', CADVPoint(100, 300), "
           "CADVRect(0, 0, 16, 16), false)\n"
           "for i = 1, " +
           std::to_string(lines) + " do\n  local t = " + from +
           "\n"
           "  local hop = DrawEffect()\n"
           "  for s = 0, 7 do hop:move(t + s, 1, s % 2, s < 4 and -3 or 3, 0) end\n"
           "  hop:rotate(t, 8, 1.5, 0)\n"
           "  hop:color(t, 8, -1, 0)\n"
           "  sprite:" +
           given +
           "(hop)\n"
           "  g:message('hero', 'Line ' .. i, 1)\n"
           "end\n" +
           kEnd;
}

// A chapter's dialogue built as data before its first line: entries from fragments, an index by
// id, the first 500 sorted with a comparator, each text joined with table.concat, then a
// collection; then five of its lines said.
std::string ChapterBuiltAsData(int entries) {
    return kStart +
           "local fragments = {'The ', 'wind ', 'turns ', 'over ', 'the ', 'hill, ', 'and ', 'she ', "
           "'waits.'}\n"
           "local entries, byId = {}, {}\n"
           "for i = 1, " +
           std::to_string(entries) +
           " do\n"
           "  local parts = {}\n"
           "  for k = 1, 6 do parts[k] = fragments[(i + k) % #fragments + 1] end\n"
           "  local entry = {id = 'line' .. i, speaker = 'hero', text = table.concat(parts), order = (i * "
           "7919) % 1000}\n"
           "  entries[i] = entry\n"
           "  byId[entry.id] = entry\n"
           "end\n"
           "local firsts = {}\n"
           "for i = 1, 500 do firsts[i] = entries[i] end\n"
           "table.sort(firsts, function(a, b) return a.order < b.order end)\n"
           "collectgarbage()\n"
           "for i = 1, 5 do g:message(byId[firsts[i].id].speaker, firsts[i].text, 1) end\n" +
           kEnd;
}

// A chapter written as one call per line, as a writers' tool exports it: lines of about 94 bytes.
std::string ChapterInOneFile(int lines) {
    std::string text = kStart;
    for (int i = 1; i <= lines; ++i)
        text += "g:message('hero', 'Line " + std::to_string(i) +
                " of the chapter: the wind turns over the hill, and she waits.', 1)\n";
    return text + kEnd;
}

// A route's dialogue table, as a writers' tool exports it: an entry of about 106 bytes a line.
std::string RouteTable(int entries) {
    std::string text = "return {\n";
    for (int i = 1; i <= entries; ++i)
        text += "  {id = " + std::to_string(i) + ", chapter = " + std::to_string(i / 1000 + 1) +
                ", scene = " + std::to_string(i / 50 % 20 + 1) +
                ", speaker = 'hero', face = 1, text = 'Route line " + std::to_string(i) +
                ", said on the hill.'},\n";
    return text + "}\n";
}

// The second part of a scene split into files, run by dofile.
const char* const kScenePart =
    "local g = g_ADVObject\nfor i = 1, 10 do g:message('hero', 'Part line ' .. i, 1) end\n";

struct stOrdinaryScene {
    const char* name;
    std::string script;
    // Played: DECIDE every lineFrames frames; skipped: MENU on frame menuAt.
    int lineFrames = 2;
    int menuAt = 2;
    int frames = 3000;
};

const stOrdinaryScene kScenes[] = {
    {"thirty beats, each with a picture fading in", PictureBeats(30)},
    {"eighty lines, each moving the speaker's picture", kStart +
                                                            "g:active('hero', 0, 1)\nfor i = 1, 80 do\n"
                                                            "  g:message('hero', 'Line ' .. i, 1)\n"
                                                            "  local o = g:getCharDrawObjByPos(0)\n"
                                                            "  local e = DrawEffect()\n"
                                                            "  e:move(0, 10, i % 7, 0, 0)\n"
                                                            "  o:SetDrawEffect(e)\n"
                                                            "end\n" +
                                                            kEnd},
    {"forty small pictures placed in one frame",
     kStart +
         "for i = 1, 40 do\n"
         "  g:drawImage(5, 'talk/talksystem.png', CADVPoint(i * 30, (i * 37) % 600), CADVRect(0, 0, 16, 16), "
         "false)\n"
         "end\n" +
         kEnd},
    {"one picture given a path of 120 short moves",
     kStart +
         "local o = g:drawImage(5, 'talk/talksystem.png', CADVPoint(0, 0), CADVRect(0, 0, 16, 16), false)\n"
         "local path = DrawEffect()\n"
         "for i = 0, 119 do path:move(i * 5, 5, (i % 7) * 3, (i % 5) * 2, 0) end\n"
         "o:SetDrawEffect(path)\n" +
         kEnd},
    {"a list of 5,000 lines joined by plain recursion",
     kStart +
         "g:message('hero', 'Five thousand lines joined.', 1)\n"
         "local lines = {} for i = 1, 5000 do lines[i] = 'x' end\n"
         "local function join(t, i) if i > #t then return '' end return t[i] .. join(t, i + 1) end\n"
         "local ok, text = pcall(join, lines, 1)\n"
         "if ok and #text == 5000 then\n" +
         kEnd + "end\n"},
    {"a tree 140 levels deep visited through pcall",
     kStart +
         "local root = {children = {}} local node = root\n"
         "for depth = 2, 140 do local child = {children = {}} node.children[1] = child node = child end\n"
         "local function visit(n)\n"
         "  local count = 1\n"
         "  for _, child in ipairs(n.children) do\n"
         "    local ok, below = pcall(visit, child) if not ok then error(below, 0) end count = count + "
         "below\n"
         "  end\n"
         "  return count\n"
         "end\n"
         "local ok, count = pcall(visit, root)\n"
         "if ok and count == 140 then\n" +
         kEnd + "end\n"},
    {"a small picture each line, stepped through its sheet",
     kStart +
         "for i = 1, 40 do\n"
         "  local sprite = g:drawImage(5, 'talk/talksystem.png', CADVPoint(200, 100), "
         "CADVRect(0, 0, 16, 16), false)\n"
         "  sprite:SetSrcRect():set(i % 4 * 16, 0, 16, 16, 1)\n"
         "  g:message('hero', 'Frame ' .. i, 1)\n"
         "  sprite:SetDelete(0)\n"
         "end\n" +
         kEnd},
    {"a scene split into files, its second part run by dofile",
     kStart + "g:message('hero', 'The first part.', 1)\ndofile('talk/script/scenario/scene_part.lua')\n" +
         kEnd},
    {"a part of the scene run through xpcall",
     kStart +
         "local ok = xpcall(function()\n"
         "  for i = 1, 10 do g:message('hero', 'Line ' .. i, 1) end\n"
         "end, function(m) return m end)\n"
         "if ok then\n" +
         kEnd + "end\n"},
    // More than a frame's share of work before the first line: it goes on over a few frames.
    {"a chapter's dialogue of 6,000 entries built as data before its first line", ChapterBuiltAsData(6000)},
    // A line every ten frames: no DECIDE cuts a line's typing short (which would end its effects).
    {"a picture given a hop on each of 600 lines, timed from its frame 0", HopEachLine(600, "0"), 10, 300,
     7000},
    {"a picture given a hop on each of 600 lines, timed from its count",
     HopEachLine(600, "sprite:GetCount()"), 10, 300, 7000},
};

class OrdinarySceneTest : public GameTalkTest {
protected:
    void SetUp() override {
        GameTalkTest::SetUp();
        SetScriptTimeLimit(kPatientLimitMs);
        WriteFortyFaceChara();
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        GameTalkTest::TearDown();
    }
    // Plays the scene (DECIDE every lineFrames frames; when skip, MENU on frame menuAt and no
    // DECIDE after it) until it ends, at most frames frames; how many frames it took.
    int Play(const std::string& script, bool skip, int frames = 3000, int lineFrames = 2, int menuAt = 2) {
        WriteScript("talk/script/scenario/scene.lua", script);
        game->SetScriptPath("talk/script/scenario/scene.lua");
        for (int frame = 0; frame < frames; ++frame) {
            if (skip && frame == menuAt) {
                GameFrame({kEscape});
            } else {
                const bool line = frame % lineFrames == lineFrames - 1 && (!skip || frame < menuAt);
                GameFrame(line ? std::initializer_list<int>{kDecide} : std::initializer_list<int>{});
            }
            if (game->IsFinished()) return frame + 1;
        }
        return frames;
    }
    bool EndReached() const {
        return std::find(hooks->calls.begin(), hooks->calls.end(), "PlayBgm 3") != hooks->calls.end();
    }
    std::vector<std::string> errors;
};

TEST_F(OrdinarySceneTest, EachPlaysAndSkipsToItsEnd) {
    WriteScript("talk/script/scenario/scene_part.lua", kScenePart);
    for (const stOrdinaryScene& scene : kScenes) {
        for (const bool skip : {false, true}) {
            SCOPED_TRACE(std::string(scene.name) + (skip ? ", skipped" : ", played"));
            ASSERT_TRUE(MakeGame());
            hooks->calls.clear();
            errors.clear();
            ResetScriptFramePeak();
            const size_t before = Stdout().size();
            Play(scene.script, skip, scene.frames, scene.lineFrames, scene.menuAt);
            EXPECT_TRUE(game->IsFinished());
            EXPECT_TRUE(EndReached());
            EXPECT_EQ(Stdout().find("ERROR", before), std::string::npos) << Stdout().substr(before, 2000);
            EXPECT_TRUE(errors.empty()) << errors.front();
            // A stretch past a frame's share pauses at the next count event, or after a call into
            // C that overdrew it.
            EXPECT_LT(ScriptFramePeak().units, 2 * kScriptInstructionBudget);
            game.reset();
        }
    }
}

// The picture given a hop each line ends a skip where the played scene leaves it: its effects have
// ended and become its base, which is the same both ways, as is what it shows. The hops added with
// SetDrawEffect replace each other; played, each has ended by the next line. Its timeline never
// walks more than two hops' ten entries each: a hop's effect that the script no longer reaches
// shares it until the collector frees the effect, which a busy machine's frames (a compile is
// charged its time) may put a line later.
TEST_F(OrdinarySceneTest, AHeldPictureEndsASkipAsThePlayedSceneLeavesIt) {
    const char* const gives[][2] = {
        {"0", "AddDrawEffect"}, {"sprite:GetCount()", "AddDrawEffect"}, {"0", "SetDrawEffect"}};
    constexpr int kLines = 40;
    for (const auto& give : gives) {
        SCOPED_TRACE(std::string(give[1]) + ", timed from " + give[0]);
        struct stLeft {
            CADVRect base, current;
            uint32_t colour;
            double angle;
        } left[2] = {};
        for (const bool skip : {false, true}) {
            ASSERT_TRUE(MakeGame());
            errors.clear();
            Play(HopEachLine(kLines, give[0], give[1]), skip, 1000, 10, 100);
            ASSERT_TRUE(game->IsFinished());
            EXPECT_TRUE(errors.empty()) << errors.front();
            for (int i = 0; i < 20; ++i) GameFrame();
            std::shared_ptr<IDrawObject> sprite;
            for (const auto& entry : game->drawObjects->InLayerOrder())
                if (entry.layer == 30) sprite = entry.object;
            ASSERT_TRUE(sprite);
            EXPECT_FALSE(sprite->oneShotTimeline);
            left[skip] = {sprite->baseRect, sprite->currentRect, sprite->baseColor, sprite->baseAngle};
            game.reset();
        }
        EXPECT_EQ(left[0].base.x, 100.0f + 4 * kLines);
        EXPECT_EQ(left[0].base.y, 300.0f);
        EXPECT_EQ(left[0].colour, 0xFFFFFFFFu - kLines * 0x010101u);
        EXPECT_DOUBLE_EQ(left[0].angle, 1.5 * kLines);
        EXPECT_EQ(left[1].base.x, left[0].base.x);
        EXPECT_EQ(left[1].base.y, left[0].base.y);
        EXPECT_EQ(left[1].current.x, left[0].current.x);
        EXPECT_EQ(left[1].current.y, left[0].current.y);
        EXPECT_EQ(left[1].colour, left[0].colour);
        EXPECT_EQ(left[1].angle, left[0].angle);
    }
    EXPECT_LE(EffectWalkPeak(), 20u);
}

// A skip that needs more than one frame's units: the scene of thirty beats with 2,000. It ends
// skipped, and in each frame it spans the layer is still skipping: the player sees the line shown
// at the press, hears no music change, and the scene is not finished. Each frame spends about one
// budget: the stretch that spends the rest of it pauses and goes on in the next frame.
TEST_F(OrdinarySceneTest, ASkipSpansFramesUntilTheSceneEnds) {
    ASSERT_TRUE(MakeGame());
    WriteScript("talk/script/scenario/scene.lua", PictureBeats(2000));
    game->SetScriptPath("talk/script/scenario/scene.lua");
    GameFrame();
    GameFrame();
    ASSERT_FALSE(game->IsFinished());
    hooks->calls.clear();
    ResetScriptFramePeak();
    const auto shown = Dl().message;
    GameFrame({kEscape});
    int frames = 1;
    for (; frames < 100 && !game->IsFinished(); ++frames) {
        EXPECT_TRUE(game->skipAll);
        EXPECT_EQ(Dl().message, shown);
        EXPECT_FALSE(EndReached());
        GameFrame();
    }
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(game->skipAll);
    EXPECT_TRUE(EndReached());
    EXPECT_EQ(Stdout().find("ERROR"), std::string::npos) << Stdout().substr(0, 2000);
    EXPECT_EQ(game->SkipProgress().frames, frames);
    EXPECT_GT(frames, 1);
    EXPECT_GE(game->SkipProgress().resumes, 2000);
    EXPECT_LE(ScriptFramePeak().units, kScriptInstructionBudget + kScriptInstructionBudget / 10);
    RecordProperty("frames", frames);
    RecordProperty("units", std::to_string(game->SkipProgress().units));
    std::fprintf(stderr, "skipping 2,000 beats: %d frames, %llu units\n", frames,
                 static_cast<unsigned long long>(game->SkipProgress().units));
}

// A set-up that needs more than a frame's share goes on in the next frames, each spending about one
// budget (a collection's charge may overdraw the last), with nothing shown and no input taken
// meanwhile, and reaches its first line.
TEST_F(OrdinarySceneTest, ASetUpPastAFramesShareGoesOnInTheNextFrames) {
    ASSERT_TRUE(MakeGame());
    WriteScript("talk/script/scenario/scene.lua", ChapterBuiltAsData(6000));
    game->SetScriptPath("talk/script/scenario/scene.lua");
    int frames = 0;
    uint64_t most = 0;
    do {
        ResetScriptFramePeak();
        GameFrame({kDecide});
        ++frames;
        most = std::max(most, ScriptFramePeak().units);
        ASSERT_FALSE(game->IsFinished());
    } while (game->stretchPaused && frames < 20);
    EXPECT_GE(frames, 2);
    EXPECT_LE(frames, 8);
    EXPECT_LT(most, 2 * kScriptInstructionBudget);
    ASSERT_NE(Dl().message, nullptr);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::fprintf(stderr, "a set-up of 6,000 entries: %d frames, at most %llu units a frame\n", frames,
                 static_cast<unsigned long long>(most));
}

// A chapter of 4,500 lines, each building a new 100-step effect for the speaker, skipped: more
// work than the hundred budgets a whole skip was once bounded by, and within its bounds now.
TEST_F(OrdinarySceneTest, ALongChapterSkipsToItsEnd) {
    ASSERT_TRUE(MakeGame());
    errors.clear();
    const int frames = Play(kStart +
                                "for i = 1, 4500 do\n"
                                "  local e = DrawEffect()\n"
                                "  for s = 0, 99 do e:move(s, 1, s % 3, 0, 0) end\n"
                                "  g:getCharDrawObjByPos(0):SetDrawEffect(e)\n"
                                "  g:message('hero', 'Line ' .. i, 1)\n"
                                "end\n" +
                                kEnd,
                            true, 3000, 2, 2);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(EndReached());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_GT(game->SkipProgress().units, 100 * kScriptInstructionBudget);
    std::fprintf(stderr, "a chapter of 4,500 lines skipped: %d frames, %llu units\n", frames,
                 static_cast<unsigned long long>(game->SkipProgress().units));
}

// A scenario left waiting with 200 dropped finalisers that never end is replaced: they run when it
// is, in a frame of their own, and the scene that follows plays to its end untouched.
TEST_F(OrdinarySceneTest, AReplacedScenariosFinalisersRunInAFrameOfTheirOwn) {
    ASSERT_TRUE(MakeGame());
    WriteScript(
        "talk/script/scenario/old.lua",
        "do local keep = {}\n"
        "  for i = 1, 200 do keep[i] = setmetatable({}, {__gc = function() while true do end end}) end\n"
        "end\n"
        "g_ADVObject:wait(10000)");
    game->SetScriptPath("talk/script/scenario/old.lua");
    GameFrame();
    GameFrame();
    ASSERT_FALSE(game->IsFinished());
    Play(PictureBeats(5), false);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_TRUE(EndReached());
    EXPECT_EQ(Stdout().find("ERROR"), std::string::npos) << Stdout().substr(0, 2000);
    for (const std::string& line : errors) EXPECT_EQ(line.find("scene.lua"), std::string::npos) << line;
}

// A chapter of 10,000 lines in one file (940 KB), and a scene that reads a route's table of 8,000
// entries (850 KB) with dofile: each compiles whatever a frame allows (a compile cannot pause; what
// it costs past the frame's share is paid back by the frames after it) and plays its first lines.
TEST_F(OrdinarySceneTest, ALongTextCompilesAndPlays) {
    WriteScript("talk/script/scenario/route.lua", RouteTable(8000));
    const struct {
        const char* what;
        std::string script;
        const char* firstLine;
    } cases[] = {
        {"a chapter in one file", ChapterInOneFile(10000), "Line 3 of the chapter"},
        {"a route's table read by dofile",
         kStart +
             "local route = dofile('talk/script/scenario/route.lua')\n"
             "for i = 1, 3 do g:message(route[i].speaker, route[i].text, 1) end\n" +
             kEnd,
         "Route line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(MakeGame());
        errors.clear();
        WriteScript("talk/script/scenario/scene.lua", c.script);
        game->SetScriptPath("talk/script/scenario/scene.lua");
        ResetScriptFramePeak();
        GameFrame();
        const uint64_t compiled = ScriptFramePeak().stretchUnits;
        const auto said = [&] {
            return std::any_of(game->backlog.begin(), game->backlog.end(), [&](const auto& entry) {
                return entry.text.find(c.firstLine) != std::string::npos;
            });
        };
        for (int frame = 0; frame < 200 && !said(); frame += 2) {
            GameFrame();
            GameFrame({kDecide});
        }
        EXPECT_TRUE(said());
        EXPECT_EQ(Stdout().find("ERROR"), std::string::npos) << Stdout().substr(0, 2000);
        EXPECT_TRUE(errors.empty()) << errors.front();
        std::fprintf(stderr, "%s: its first frame %llu units\n", c.what,
                     static_cast<unsigned long long>(compiled));
        game.reset();
    }
}

// Leaving the scene ends a skip still running, and its music change with it; the next scene
// plays as usual.
TEST_F(OrdinarySceneTest, AResetEndsASkip) {
    ASSERT_TRUE(MakeGame());
    WriteScript("talk/script/scenario/scene.lua", PictureBeats(2000));
    game->SetScriptPath("talk/script/scenario/scene.lua");
    GameFrame();
    GameFrame({kEscape});
    ASSERT_TRUE(game->skipAll);
    game->Reset();
    EXPECT_FALSE(game->skipAll);
    EXPECT_TRUE(game->IsFinished());
    EXPECT_FALSE(EndReached());
    Play(kStart + kEnd, false);
    EXPECT_TRUE(EndReached());
}

// A new scenario set while a skip of the old one spans frames ends that skip as leaving the scene
// does: the old scenario runs no further and the music it asked for while skipping is dropped;
// the new one starts at the next frame and plays to its end.
TEST_F(OrdinarySceneTest, ANewScenarioEndsASkip) {
    ASSERT_TRUE(MakeGame());
    WriteScript("talk/script/scenario/old.lua",
                kStart + "g:message('hero', 'Before the skip.', 1)\ng:changeBGM(4)\n" + PictureBeats(2000));
    game->SetScriptPath("talk/script/scenario/old.lua");
    GameFrame();
    hooks->calls.clear();
    GameFrame({kEscape});
    ASSERT_TRUE(game->skipAll);
    ASSERT_TRUE(game->bgmPending);
    Play(kStart + "g:changeBGM(5)\ng:message('hero', 'A new scene.', 1)\ng:changeBGM(6)\n", false);
    EXPECT_FALSE(game->skipAll);
    EXPECT_TRUE(game->IsFinished());
    std::vector<std::string> music;
    for (const std::string& call : hooks->calls)
        if (call.rfind("PlayBgm", 0) == 0) music.push_back(call);
    EXPECT_EQ(music, (std::vector<std::string>{"PlayBgm 5", "PlayBgm 6"}));
}

// The press of a skip that spans frames shows the line whole, and moves nothing else: in that
// frame the message steps once, as in any frame, and an effect on it is where it would have been.
TEST_F(OrdinarySceneTest, ASkipsPressCompletesTheLineOnly) {
    ASSERT_TRUE(MakeGame());
    WriteScript("talk/script/scenario/scene.lua", PictureBeats(2000));
    game->SetScriptPath("talk/script/scenario/scene.lua");
    GameFrame();
    const auto shown = Dl().message;
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->GetMessageWait(), 0);
    DrawEffect drift;
    drift.movePersistent(0, 1, 3, 0, 0);
    shown->AddDrawEffect(drift);
    shown->SetDelete(1000);
    GameFrame();
    const IDrawObject& first = *shown->children.front();
    ASSERT_NE(shown->LastTextChild(), nullptr);
    ASSERT_EQ(shown->LastTextChild()->currentColor >> 24, 0u) << "the line is still being typed";
    const uint32_t frames = shown->frameCount;
    const int32_t life = shown->lifeCount;
    const float x = first.currentRect.x;
    GameFrame({kEscape});
    ASSERT_TRUE(game->skipAll);
    ASSERT_EQ(Dl().message, shown);
    EXPECT_EQ(shown->frameCount, frames + 1);
    EXPECT_EQ(shown->lifeCount, life - 1);
    EXPECT_FLOAT_EQ(first.currentRect.x, x + 3);
    EXPECT_EQ(shown->GetMessageWait(), 0);
    for (const auto& child : shown->children) {
        if (dynamic_cast<const TextDrawObject*>(child.get())) {
            EXPECT_EQ(child->currentColor >> 24, 0xFFu);
        }
    }
}

}  // namespace
}  // namespace talktest
