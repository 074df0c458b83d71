// What a script makes the game keep outside the Lua heap: the image cache's names, the failed
// character folders, the registered characters and the draw objects on screen. A script that
// asks for ever more of them meets a bound: the call raises a script error, the refusal is
// logged once, what is kept stays bounded, and the layer goes on to the next scenario.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "datagen/writers/Png.h"
#include "datagen/writers/TgaWriter.h"
#include "platform/DxCore.h"
#include "platform/DxLoadImage.h"
#include "platform/Log.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/DrawPhysicalLayer.h"
#include "talk/ScriptMemory.h"
#include "talk/TalkLayerFixture.h"

namespace talktest {
namespace {

// Names of 992 bytes and more, each a little shorter than the longest a script may give:
// a thousand or two fill the cap of these tests' states (the game's is sixteen times larger).
const std::string kLongText = "local s, n = '', 0 for i = 1, 124 do s = s .. 'xxxxxxxx' end\n";
constexpr size_t kLongTextBytes = 992;
constexpr size_t kTestCap = size_t(4) << 20;
constexpr uint64_t kRoomyBudget = 200000000;
constexpr int kPatientLimitMs = 60000;

// A scenario that makes count calls a frame, n counting them all, for ever.
std::string EveryFrame(int count, const std::string& call) {
    return kLongText + "while true do\n  for i = 1, " + std::to_string(count) + " do n = n + 1 " + call +
           " end\n  g_ADVObject:wait(1)\nend";
}

class ScriptMemoryTest : public TalkLayerTest {
protected:
    void SetUp() override {
        TalkLayerTest::SetUp();
        SetScriptMemoryCap(kTestCap);
        // These scripts make many calls a frame to reach their bounds quickly: a frame's share
        // of the budget and of time large enough that only the bounds under test stop them.
        SetScriptInstructionBudget(kRoomyBudget);
        SetScriptTimeLimit(kPatientLimitMs);
        SetLogSink([this](eLogLevel level, const std::string& text) {
            if (level == eLogLevel::Warning) warnings.push_back(text);
        });
        WriteRaw("chara/a/old_setting.xml",
                 "<talk><image name=\"a\" ext=\"png\" width=\"30\" height=\"50\" center_x=\"12\" "
                 "side_face_num=\"1\" face_num=\"1\"/></talk>");
    }
    void TearDown() override {
        SetLogSink(nullptr);
        TalkLayerTest::TearDown();
    }
    size_t Warnings(const std::string& fragment) const {
        size_t count = 0;
        for (const std::string& line : warnings)
            if (line.find(fragment) != std::string::npos) ++count;
        return count;
    }
    // Plays body until its scenario ends, at most frames frames.
    void Play(const std::string& body, int frames) {
        Start(body);
        for (int frame = 1; frame < frames && !layer->IsFinished(); ++frame) Frame();
    }
    void ExpectNextScenarioRuns() {
        Start("g_ADVObject:changeBGM(7)");
        EXPECT_TRUE(layer->IsFinished());
        ASSERT_FALSE(layer->bgm.empty());
        EXPECT_EQ(layer->bgm.back(), 7);
    }

    std::vector<std::string> warnings;
};

// Each script asks for a little more every frame, as a scene could; each is refused within a
// few frames, and what the layer keeps for it stays within what the script's cap could hold.
TEST_F(ScriptMemoryTest, EachKindStopsAtItsBound) {
    const struct {
        const char* what;
        std::string body;
        const char* refusal;
        size_t (*kept)(const TestADVLayer&);
        size_t bound;
    } cases[] = {
        {"new image names through createCache", EveryFrame(1000, "g_ADVObject:createCache(s .. n)"),
         "createCache: the script's memory cap has no room for another image name",
         [](const TestADVLayer& l) { return l.imageCache.size(); }, kTestCap / (2 * kLongTextBytes)},
        {"new image names through CreateImage", EveryFrame(1000, "g_ADVObject:CreateImage(s .. n)"),
         "CreateImage: the script's memory cap has no room for another image name",
         [](const TestADVLayer& l) { return l.imageCache.size(); }, kTestCap / (2 * kLongTextBytes)},
        {"character folders that fail", EveryFrame(1000, "g_ADVObject:regChara('a', s .. n, 'A')"),
         "regChara: the script's memory cap has no room for another character",
         [](const TestADVLayer& l) { return l.failedCharaFolders.size(); }, kTestCap / kLongTextBytes},
        {"characters under new names", EveryFrame(1000, "g_ADVObject:regChara('c' .. n .. s, 'chara/a', s)"),
         "regChara: the script's memory cap has no room for another character",
         [](const TestADVLayer& l) { return l.charaRegistry.size(); }, kTestCap / (3 * kLongTextBytes)},
        {"images drawn and never deleted",
         EveryFrame(1000,
                    "g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)"),
         "drawImage: the scene already holds 4096 draw objects",
         [](const TestADVLayer& l) { return l.drawObjects->Size(); }, BasicADVLayer::kMaxDrawObjects},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        warnings.clear();
        const size_t before = Stdout().size();
        Play(c.body, 20);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_NE(Stdout().find(c.refusal, before), std::string::npos) << Stdout().substr(before, 2000);
        EXPECT_EQ(Warnings(c.refusal), 1u);
        EXPECT_GT(c.kept(*layer), 0u);
        EXPECT_LE(c.kept(*layer), c.bound);
        ExpectNextScenarioRuns();
    }
}

// A script that catches the refusal and asks again is refused every time and goes on, and the
// log holds one line of refusal however often it asked.
TEST_F(ScriptMemoryTest, RefusalsCaughtByPcallAreLoggedOnce) {
    const struct {
        const char* what;
        std::string body;
        const char* refusal;
    } cases[] = {
        {"createCache", EveryFrame(1000, "pcall(g_ADVObject.createCache, g_ADVObject, s .. n)"),
         "createCache: the script's memory cap has no room"},
        {"regChara", EveryFrame(1000, "pcall(g_ADVObject.regChara, g_ADVObject, 'a', s .. n, 'A')"),
         "regChara: the script's memory cap has no room"},
        {"drawImage",
         EveryFrame(1000,
                    "pcall(g_ADVObject.drawImage, g_ADVObject, 1, 'talk/a.png', CADVPoint(0, 0), "
                    "CADVRect(0, 0, 8, 8), false)"),
         "drawImage: the scene already holds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        warnings.clear();
        // Several times as many calls as the bound lets through.
        Play(c.body, 16);
        EXPECT_FALSE(layer->IsFinished()) << Stdout();
        EXPECT_EQ(Warnings(c.refusal), 1u);
        // A refused folder is neither tried nor logged: each kept one was logged once.
        EXPECT_EQ(warnings.size(), 1 + layer->failedCharaFolders.size());
    }
}

// A name no file can have is refused before it is converted, looked up or kept.
TEST_F(ScriptMemoryTest, OverlongNamesAreRefusedBeforeAnythingIsKept) {
    const std::string longName = "local s = 'x' for i = 1, 11 do s = s .. s end\n";
    const struct {
        const char* what;
        const char* call;
        const char* refusal;
    } cases[] = {
        {"createCache", "g_ADVObject:createCache(s)",
         "createCache: an image name of 2048 bytes is longer than"},
        {"CreateImage", "g_ADVObject:CreateImage(s)",
         "CreateImage: an image name of 2048 bytes is longer than"},
        {"drawImage", "g_ADVObject:drawImage(1, s, CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)",
         "drawImage: an image name of 2048 bytes is longer than"},
        {"regChara", "g_ADVObject:regChara('a', s, 'A')",
         "regChara: a character folder of 2048 bytes is longer than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        warnings.clear();
        const size_t before = Stdout().size();
        Play(longName + "for i = 1, 100 do pcall(function() " + c.call + " end) end\n" + c.call, 1);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_NE(Stdout().find(c.refusal, before), std::string::npos) << Stdout().substr(before, 2000);
        // The refusal alone, nothing of a file looked for.
        EXPECT_EQ(warnings.size(), 1u);
        EXPECT_EQ(Warnings(c.refusal), 1u);
        for (const auto& [name, image] : layer->imageCache) EXPECT_LT(name.size(), 2048u);
        EXPECT_TRUE(layer->failedCharaFolders.empty());
        EXPECT_EQ(layer->drawObjects->Size(), 0u);
        ExpectNextScenarioRuns();
    }
}

// Objects the scene has deleted but the script keeps are counted too: a table of them is refused
// past its bound, and the layer runs on.
TEST_F(ScriptMemoryTest, DrawObjectsKeptByTheScriptAreBounded) {
    // The game's cap: their userdata alone would not fit in this suite's.
    SetScriptMemoryCap(0);
    const std::string refusal = "drawImage: the script already holds 65536 draw objects";
    const size_t before = Stdout().size();
    Play(
        "local p, r, t = CADVPoint(0, 0), CADVRect(0, 0, 8, 8), {}\n"
        "while true do\n"
        "  for i = 1, 2000 do\n"
        "    local o = g_ADVObject:drawImage(1, 'talk/a.png', p, r, false) o:SetDelete(0) t[#t + 1] = o\n"
        "  end\n"
        "  g_ADVObject:wait(1)\n"
        "end",
        80);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_NE(Stdout().find(refusal, before), std::string::npos) << Stdout().substr(before, 2000);
    EXPECT_EQ(Warnings(refusal), 1u);
    EXPECT_LE(layer->drawObjects->Size(), 2000u);
    // Once collected, they make room again.
    Start(
        "collectgarbage()\n"
        "local o = g_ADVObject:drawImage(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)\n"
        "g_ADVObject:changeBGM(3)");
    ASSERT_FALSE(layer->bgm.empty());
    EXPECT_EQ(layer->bgm.back(), 3);
}

// The empty objects a skip gives for the calls that make draw objects count among the script's
// too: kept past the bound, they are refused under the name of the method the script called.
TEST_F(ScriptMemoryTest, ObjectsASkipGivesAreBoundedUnderTheirMethodsName) {
    SetScriptMemoryCap(0);
    const struct {
        const char* method;
        const char* arguments;
    } cases[] = {
        {"drawImage", "(1, 'talk/a.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)"},
        {"getCharDrawObjByPos", "(0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const std::string refusal = std::string(c.method) + ": the script already holds 65536 draw objects";
        const size_t before = Stdout().size();
        Start(
            std::string("local t = {}\ng_ADVObject:wait(1)\nwhile true do\n  for i = 1, 2000 do t[#t + 1] = "
                        "g_ADVObject:") +
            c.method + c.arguments + " end\n  g_ADVObject:wait(1)\nend");
        ASSERT_FALSE(layer->IsFinished());
        Frame({kEscape});
        for (int frame = 0; frame < 100 && !layer->IsFinished(); ++frame) Frame();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->skipAll);
        EXPECT_NE(Stdout().find(refusal, before), std::string::npos) << Stdout().substr(before, 2000);
    }
}

// Objects a scene deletes free their room: a script drawing a thousand images a frame that each
// live one frame runs on for as long as it likes, and the container never grows past a frame's.
TEST_F(ScriptMemoryTest, DeletedDrawObjectsGiveTheirRoomBack) {
    Play(
        "local p, r = CADVPoint(0, 0), CADVRect(0, 0, 8, 8)\n"
        "while true do\n"
        "  for i = 1, 1000 do g_ADVObject:drawImage(1, 'talk/a.png', p, r, false):SetDelete(1) end\n"
        "  g_ADVObject:wait(1)\n"
        "end",
        30);
    EXPECT_FALSE(layer->IsFinished()) << Stdout();
    EXPECT_LE(layer->drawObjects->Size(), 2000u);
    EXPECT_TRUE(warnings.empty());
}

// The image cache's names are given back to the cap when the cache is released: a new run of
// names fits again.
TEST_F(ScriptMemoryTest, ReleasingTheImageCacheGivesItsRoomBack) {
    const std::string fill = kLongText + "while true do n = n + 1 g_ADVObject:createCache(s .. n) end";
    Play(fill, 2);
    const size_t full = layer->imageCache.size();
    ASSERT_GT(full, 0u);
    layer->ReleaseImageCache();
    Play(fill, 2);
    // Garbage left by the first run may take a little of the room.
    EXPECT_GE(layer->imageCache.size(), full - full / 4);
    EXPECT_LE(layer->imageCache.size(), full + full / 4);
}

// Positions where no character can stand keep no mirror flag.
TEST_F(ScriptMemoryTest, MirrorFlagsAreKeptOnlyForPositionsThatCanHoldACharacter) {
    Play("for i = 1, 4000 do g_ADVObject:setMirror(i * 1000, true) end g_ADVObject:setMirror(2, true)", 1);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->mirrorTable.size(), 1u);
    EXPECT_TRUE(layer->GetMirror(2));
}

// A message replaces the shown one's laid-out charge only once it is accepted: one the cap refuses,
// caught by the script, leaves the shown message and the backlog charged as they were, and one
// that fits once the shown one is given back is accepted whatever the two would take together.
TEST_F(ScriptMemoryTest, AMessageReplacesTheShownOnesChargeOnlyOnceAccepted) {
    // 1.8 MB laid out, over half of what this suite's cap leaves for charges: two such texts never
    // fit together.
    constexpr size_t kShown = 600;
    const struct {
        const char* what;
        size_t next;
        bool accepted;
    } cases[] = {
        {"a shorter message", 100, true},
        {"a longer one that fits only in place of the shown one", 700, true},
        {"one the cap refuses", 2000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layer.reset();
        // Texts of whole hundreds of bytes.
        std::string body = "local function text(n) local s = '' for i = 1, n / 100 do s = s .. '" +
                           std::string(100, 'm') + "' end return s end\n";
        body += "local g = g_ADVObject g:regChara('a', 'chara/a', 'A') g:active('a', 0)\n";
        body += "g:message('a', text(" + std::to_string(kShown) + "))\n";
        body += "local ok = pcall(g.message, g, 'a', text(" + std::to_string(c.next) + "))\n";
        body += "g:changeBGM(ok and 1 or 2) g:wait(100000)";
        Play(body, 1);
        const ScriptMemoryAccount& account = *ScriptAccount(layer->LuaState());
        const size_t shown = account.Charged(eScriptPool::Memory);
        ASSERT_GE(shown, kShown * BasicADVLayer::kLaidOutByteCost);
        for (int frame = 0; frame < 400 && layer->bgm.empty() && layer->backlog.size() < 2; ++frame)
            Frame(frame % 2 ? std::initializer_list<int>{} : std::initializer_list<int>{kDecide});
        const size_t charged = account.Charged(eScriptPool::Memory);
        if (!c.accepted) {
            EXPECT_EQ(layer->bgm, std::vector<int32_t>{2}) << Stdout();
            EXPECT_EQ(charged, shown);
            EXPECT_EQ(layer->backlog.size(), 1u);
            continue;
        }
        ASSERT_EQ(layer->backlog.size(), 2u) << Stdout();
        // The new text laid out in place of the shown one, and its backlog entry beside the first.
        const size_t replaced =
            shown - kShown * BasicADVLayer::kLaidOutByteCost + c.next * BasicADVLayer::kLaidOutByteCost;
        EXPECT_GE(charged, replaced + c.next);
        EXPECT_LE(charged, replaced + c.next + 1024);
    }
}

// A background kind past those offered draws nothing and so needs no room: on a full scene it
// does nothing, where a kind that draws is refused.
TEST_F(ScriptMemoryTest, OnlyABackgroundThatDrawsNeedsRoomOnTheScene) {
    ASSERT_TRUE(MakeLayer());
    const std::string refusal = "drawBG: the scene already holds 4096 draw objects (SetDelete frees them)";
    const struct {
        int32_t kind;
        bool draws;
    } cases[] = {{0, true}, {5, true}, {6, false}, {-1, false}, {INT32_MAX, false}};
    for (const bool full : {false, true}) {
        while (full && layer->drawObjects->Size() < BasicADVLayer::kMaxDrawObjects)
            layer->drawObjects->Add(1, std::make_shared<NullDrawObject>());
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + (full ? " on a full scene" : ""));
            Rec().calls.clear();
            std::string error;
            try {
                layer->drawBG(c.kind);
            } catch (const ScriptError& e) {
                error = e.text;
            }
            EXPECT_EQ(error, c.draws && full ? refusal : "");
            const bool drawn = c.draws && !full;
            EXPECT_EQ(Rec().calls, drawn ? std::vector<std::string>{"DrawBG " + std::to_string(c.kind)}
                                         : std::vector<std::string>{});
        }
    }
    EXPECT_EQ(Warnings(refusal), 1u);
}

// The decoded pixels of the images scripts name meet a budget: past it a load is refused and the
// image freed, and asking again is refused without decoding it again. One file under another
// spelling is the same image; the engine's own images are not the script's.
TEST_F(ScriptMemoryTest, ImagesPastThePixelBudgetAreRefused) {
    images->bytesPerImage = kScriptImageBytes / 4 + 1;
    ASSERT_TRUE(MakeLayer());
    for (int i = 0; i < 8; ++i) layer->CreateImage(("talk/engine" + std::to_string(i) + ".png").c_str());
    const size_t engineLoads = images->loaded.size();
    Play(
        "local adv = g_ADVObject\n"
        "for i = 1, 3 do adv:createCache('talk/p' .. i .. '.png') end\n"
        "if not pcall(adv.createCache, adv, 'talk/p4.png') then adv:changeBGM(1) end\n"
        "if not pcall(adv.CreateImage, adv, 'talk//p4.png') then adv:changeBGM(2) end\n"
        "adv:createCache('talk/./p1.png') adv:changeBGM(3)\n"
        "adv:drawImage(1, 'talk\\\\p4.png', CADVPoint(0, 0), CADVRect(0, 0, 8, 8), false)",
        1);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2, 3})) << Stdout();
    EXPECT_NE(Stdout().find("drawImage: the images the script named take"), std::string::npos) << Stdout();
    EXPECT_EQ(images->loaded.size() - engineLoads, 4u);
    EXPECT_EQ(images->freed, 1u);
    EXPECT_EQ(Warnings("the images the script named take"), 1u);
    layer->ReleaseImageCache();
    EXPECT_EQ(images->freed, 1u + 8u + 3u);
}

// A picture is measured by its file's head before it is decoded: one that would pass what is left
// of the budget gets the refusal a decoded one would, without a decode, and the budget stays as it
// was for the pictures that fit. The wide pictures are headers of 4096 x 6144 over no pixels: the
// whole budget, so they would fit it were nothing else charged.
TEST_F(ScriptMemoryTest, PicturesPastThePixelBudgetAreRefusedBeforeTheirDecode) {
    const datagen::stRgbaImage small{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    ASSERT_TRUE(datagen::WritePng((TempDir() / "talk/small.png").string(), small));
    ASSERT_TRUE(datagen::WritePng((TempDir() / "talk/small2.png").string(), small));
    datagen::Bytes png;
    ASSERT_TRUE(datagen::EncodePng(datagen::stRgbaImage{1, 1, {0, 0, 0, 255}}, png));
    png.resize(24);
    png[18] = 0x10;  // width 4096, big-endian from byte 16
    png[19] = 0;
    png[22] = 0x18;  // height 6144 from byte 20
    png[23] = 0;
    WriteRaw("talk/wide.png", std::string(png.begin(), png.end()));
    datagen::Bytes tga = datagen::EncodeTga(1, 1, small.pixels.data());
    tga.resize(18);
    tga[12] = 0;  // width 4096, little-endian from byte 12
    tga[13] = 0x10;
    tga[14] = 0;  // height 6144 from byte 14
    tga[15] = 0x18;
    WriteRaw("talk/wide.tga", std::string(tga.begin(), tga.end()));
    static_assert(size_t(4096) * 6144 * 4 == kScriptImageBytes, "the wide pictures fill the budget");

    ASSERT_EQ(DxInitLibrary(), 0);
    layer = std::make_unique<TestADVLayer>(std::make_shared<DrawPhysicalLayer>(), font, input);
    layer->setting = GameSetting();
    ASSERT_TRUE(layer->Initialize());
    const int64_t decodes = DxImageDecodeCount();
    Play(
        "local adv = g_ADVObject\n"
        "adv:createCache('talk/small.png')\n"
        "for i, name in ipairs({'talk/wide.png', 'talk/wide.tga', 'talk/wide.png'}) do\n"
        "  if not pcall(adv.createCache, adv, name) then adv:changeBGM(i) end\n"
        "end\n"
        "adv:createCache('talk/small2.png') adv:changeBGM(9)",
        1);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->bgm, (std::vector<int32_t>{1, 2, 3, 9})) << Stdout();
    EXPECT_EQ(DxImageDecodeCount() - decodes, 2);
    EXPECT_EQ(Warnings("createCache: the images the script named take 1024 of the 100663296 bytes of pixels "
                       "they may; talk/wide.png would take 100663296 more"),
              1u);
    layer->ReleaseImageCache();
}

}  // namespace
}  // namespace talktest
