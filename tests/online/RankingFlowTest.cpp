// The ranking screen through the whole title loop against the fake score server: real key
// presses through the input update, the text entry, the requests the server records and
// "resultsave2.dat" on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/Title.h"
#include "engine/input/Input.h"
#include "engine/text/CharCode.h"
#include "menus/TitleServices.h"
#include "online/RankingFixture.h"
#include "online/RankingScreen.h"
#include "online/ScoreClients.h"
#include "platform/DxInput.h"
#include "platform/DxInputKeys.h"
#include "platform/DxTextEntry.h"
#include "platform/Log.h"
#include "platform/headless/InputHeadless.h"
#include "save/KeyMap.h"
#include "save/ResultSaveFile.h"

namespace onlinetest {
namespace {

using fakescore::eFault;
using fakescore::stFault;

// Image group 9, which the fixture loads from the result sheet; the panels checked below are named
// by their source corner in it.
constexpr int kResultSheet = 9;

class RankingFlowTest : public RankingTest {
protected:
    void SetUp() override {
        RankingTest::SetUp();
        // Headless input lets the HeadlessInput* key calls reach UpdateInput. Player 1 gets no pad
        // but the keyboard with the default key map, so Z, X, Escape, Return and Down act as they
        // do in the game.
        DxSetInputBackend(eDxInputBackend::Headless);
        InitInput();
        g_PlayerPad[0] = kNoPad;
        g_KeyboardEnabled[0] = true;
        RestoreDefaultKeyConfig();
    }

    // One pass of the main loop over the title: input, frame count, the title's frame.
    void Pass() {
        UpdateInput();
        ++g_FrameCount64;
        m_font->texts.clear();
        UpdateTitle();
    }
    // Runs two passes, key down then key up, so a tap shows as a single press.
    void Tap(int key) {
        HeadlessInputPressKey(key);
        Pass();
        HeadlessInputReleaseKey(key);
        Pass();
    }
    // WaitUntil retries the condition, and each try runs a pass first; returns false when the
    // condition never holds.
    template <typename Condition>
    bool PassUntil(Condition&& condition) {
        return WaitUntil([&] {
            Pass();
            return condition();
        });
    }

    // From the title's first pass through the ring to entry 3, as a player gets there.
    void ReachRankingThroughTheRing() {
        while (g_Title.loadedFrames < 51 || g_Title.stateFrames < 2) Pass();
        for (int i = 0; i < 3; ++i) Tap(DxKey::Down);
        Tap(DxKey::Z);
        ASSERT_EQ(g_Title.state, eTitleState::Ranking);
    }

    // MENU (Esc) while unregistered opens the name entry; Esc stays down a while.
    void OpenNameEntry() {
        HeadlessInputPressKey(DxKey::Escape);
        Pass();
        ASSERT_EQ(g_RankingScreen.state, eRankingState::NameEntry);
        HeadlessInputReleaseKey(DxKey::Escape);
        Pass();
    }

    void TypeAndConfirm(const char* utf8) {
        HeadlessInputTypeText(utf8);
        Tap(DxKey::Return);
    }

    // True once the screen has left Upload or has reached step 2 (sent) or later; step 3 is the
    // too-soon panel.
    bool RequestEnded() {
        return g_RankingScreen.state != eRankingState::Upload || g_RankingScreen.step >= 2;
    }

    // Returns the requests whose path ends with endpoint, in the order the server recorded them.
    std::vector<fakescore::stRecordedRequest> RequestsTo(const std::string& endpoint) const {
        std::vector<fakescore::stRecordedRequest> out;
        for (auto& r : m_server.Requests())
            if (r.path.size() >= endpoint.size() &&
                r.path.compare(r.path.size() - endpoint.size(), endpoint.size(), endpoint) == 0)
                out.push_back(r);
        return out;
    }

    // The in-memory id is cleared first so the result comes from resultsave2.dat alone; returns
    // "<no file>" when loading fails.
    std::string SavedPlayerId() {
        g_ResultRanking.m_PlayerId.clear();
        return LoadResultSave() ? g_ResultRanking.m_PlayerId : std::string("<no file>");
    }
};

TEST_F(RankingFlowTest, UnregisteredFetchShowsFiveRowsAndCancelWaitsForTheReply) {
    // Eight scores, from 8000 down to 1000, so a list of five must stop at name4.
    for (int i = 0; i < 8; ++i)
        m_server.AddScore({"id" + std::to_string(i), "name" + std::to_string(i), 8000u - 1000u * i, 1u + i,
                           30u + i, static_cast<uint32_t>(i)});
    ReachRankingThroughTheRing();
    // The server holds back its reply for 1000 ms, so the fetch is still running when X is tapped.
    m_server.InjectFault(1, stFault(eFault::StallBeforeHeaders, 200, std::string(), 1000));
    Tap(DxKey::Z);
    ASSERT_EQ(g_RankingScreen.state, eRankingState::Fetch);
    EXPECT_TRUE(DrewSource(kResultSheet, 1274, 1197));  // loading
    Tap(DxKey::X);
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Fetch);

    // Rows are 70 apart: the first is at y 260 and the fifth at 540 = 260 + 4 * 70. Nothing is at
    // 610, where a sixth row would be.
    ASSERT_TRUE(PassUntil([&] { return !TextsAt(260).empty(); }));
    EXPECT_EQ(TextsAt(260), (std::vector<std::u16string>{u"1", u"name0", u"8000", u"1", u"30"}));
    EXPECT_EQ(TextsAt(540), (std::vector<std::u16string>{u"5", u"name4", u"4000", u"5", u"34"}));
    // Asked for on the first visit, before the local list had faded in: the rows are opaque.
    for (const auto& t : m_font->texts) EXPECT_EQ(t.colour >> 24, 0xFFu) << Utf16ToUtf8(t.text);
    EXPECT_TRUE(TextsAt(610).empty());
    // One sprite from image group 68 per row shown.
    EXPECT_EQ(SourcesOf(68).size(), 5u);
    EXPECT_TRUE(DrewSource(kResultSheet, 0, 651));

    const auto fetches = RequestsTo("ranking_get.php");
    ASSERT_EQ(fetches.size(), 1u);
    EXPECT_NE(fetches[0].query.find("UUID=11-11"), std::string::npos) << fetches[0].query;

    // Once the reply is in, X does leave the fetch, and the title stays in its Ranking state.
    Tap(DxKey::X);
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse);
    EXPECT_EQ(g_Title.state, eTitleState::Ranking);
}

TEST_F(RankingFlowTest, FailedFetchShowsItsPanelUntilCancel) {
    EnterRanking();
    m_server.InjectFault(1, stFault(eFault::Normal));
    // The 500 fault makes the fetch fail; its panel is the sheet cell at (1274, 1484), and no rows
    // are drawn.
    m_server.InjectFault(1, stFault(eFault::Status, 500, "down"));
    Tap(DxKey::Z);
    ASSERT_TRUE(PassUntil([&] { return DrewSource(kResultSheet, 1274, 1484); }));
    EXPECT_TRUE(TextsAt(260).empty());
    Tap(DxKey::X);
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse);
}

TEST_F(RankingFlowTest, RegistrationStoresTheIdAndUploadsTheBestResultThenWaitsThirtySeconds) {
    std::vector<std::string> logs;
    SetLogSink([&](eLogLevel, const std::string& line) { logs.push_back(line); });
    // The first row is the best local result: score 123456, level 12, rank 3, tension 35, style 2.
    FillLocalRanking({{123456, 12, 3, 35, 2}, {1000, 2, 1, 30, 0}});
    EnterRanking();

    HeadlessInputPressKey(DxKey::Escape);
    Pass();
    ASSERT_EQ(g_RankingScreen.state, eRankingState::NameEntry);
    // The Esc that opened the entry is still held and repeats: it does not cancel it.
    for (int i = 0; i < 5; ++i) {
        HeadlessInputRepeatKey(DxKey::Escape);
        Pass();
    }
    EXPECT_EQ(g_RankingScreen.state, eRankingState::NameEntry);
    EXPECT_EQ(DxGetTextEntryState(g_RankingScreen.textEntry), DX_TEXT_ENTRY_EDITING);
    HeadlessInputReleaseKey(DxKey::Escape);
    Pass();
    HeadlessInputTypeText("テスト");
    Pass();
    EXPECT_EQ(std::u16string(g_RankingScreen.nameBuffer), u"テスト");
    Tap(DxKey::Return);
    ASSERT_TRUE(PassUntil([&] { return g_RankingScreen.state == eRankingState::Upload && RequestEnded(); }));
    EXPECT_EQ(g_RankingScreen.step, 2);
    Pass();
    EXPECT_TRUE(DrewSource(kResultSheet, 1274, 910));  // sent

    const auto names = RequestsTo("name_init.php");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names[0].query.find("name=" + Network::PercentEncodeUtf8(u"テスト")), std::string::npos);
    const std::u16string id = g_RankingScreen.playerId;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(SavedPlayerId(), ToMultiByteString(id));
    auto uploads = RequestsTo("score_set.php");
    ASSERT_EQ(uploads.size(), 1u);
    // The upload body holds that row's score, level, tension and style, leaving out the rank:
    // [[123456,12,35,2]].
    EXPECT_EQ(uploads[0].body, "[[123456,12,35,2]]");
    EXPECT_NE(uploads[0].query.find("UUID=" + Network::PercentEncodeUtf8(id)), std::string::npos);
    const uint64_t uploaded = g_RankingScreen.lastUploadFrame;
    EXPECT_NE(uploaded, kNeverUploaded);

    Tap(DxKey::Z);
    ASSERT_EQ(g_RankingScreen.state, eRankingState::Browse);

    // 20 seconds later: nothing is sent; the panel reads "failed or too soon".
    g_FrameCount64 = uploaded + 1199;
    Tap(DxKey::Escape);
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Upload);
    EXPECT_EQ(g_RankingScreen.step, 3);
    EXPECT_TRUE(DrewSource(kResultSheet, 577, 1279));
    Tap(DxKey::X);
    g_FrameCount64 = uploaded + 1799;  // the press's pass is frame + 1800: still too soon
    Tap(DxKey::Escape);
    EXPECT_EQ(g_RankingScreen.step, 3);
    Tap(DxKey::Z);
    // Neither too-soon press reached the server.
    EXPECT_EQ(RequestsTo("score_set.php").size(), 1u);

    // From 1801 frames on it uploads again; without a result of level 1 or more, none.
    g_ResultRanking.m_Level[0] = 0;
    Tap(DxKey::Escape);
    ASSERT_TRUE(PassUntil([&] { return RequestEnded(); }));
    uploads = RequestsTo("score_set.php");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].body, "[]");

    SetLogSink(nullptr);
    const std::string idText = Utf16ToUtf8(id);
    // No logged line may hold the player id, the word token or a UUID parameter.
    for (const auto& line : logs) {
        EXPECT_EQ(line.find(idText), std::string::npos) << line;
        EXPECT_EQ(line.find("token"), std::string::npos) << line;
        EXPECT_EQ(line.find("UUID="), std::string::npos) << line;
    }
}

TEST_F(RankingFlowTest, EscapeInTheEntryGoesBackWithoutARequestAndTheEleventhCharacterIsRefused) {
    EnterRanking();
    OpenNameEntry();
    // Eleven characters are typed; ten are kept.
    HeadlessInputTypeText("0123456789A");
    Pass();
    EXPECT_EQ(std::u16string(g_RankingScreen.nameBuffer), u"0123456789");
    Tap(DxKey::Escape);
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse);
    // -1 marks that no text entry is open.
    EXPECT_EQ(g_RankingScreen.textEntry, -1);
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse);
    EXPECT_EQ(m_server.TotalRequests(), 0);
}

// A name of nothing (or of spaces only) would register a nameless player for good.
TEST_F(RankingFlowTest, EmptyNameIsNotRegistered) {
    for (const char* typed : {"", "  "}) {
        SCOPED_TRACE(std::string("\"") + typed + "\"");
        EnterRanking();
        OpenNameEntry();
        TypeAndConfirm(typed);
        for (int i = 0; i < 10; ++i) Pass();
        EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse);
        EXPECT_EQ(g_RankingScreen.textEntry, -1);
        EXPECT_EQ(m_server.TotalRequests(), 0);
        EXPECT_TRUE(g_ResultRanking.m_PlayerId.empty());
    }
}

TEST_F(RankingFlowTest, FailedOrUnstorableRegistrationLeavesThePlayerUnregistered) {
    // Four replies that must leave no player registered: a 500, an id with a four-byte UTF-8
    // character outside code page 932, an empty id and a 257-byte id.
    const struct {
        const char* what;
        stFault reply;
    } kCases[] = {
        {"server error", stFault(eFault::Status, 500, "down")},
        {"id outside code page 932",
         stFault(eFault::RawBody, 200, "{\"ret\":0,\"UUID\":\"\xF0\x9F\x98\x80-1\"}")},
        {"empty id", stFault(eFault::RawBody, 200, "{\"ret\":0,\"UUID\":\"\"}")},
        {"id over 256 bytes",
         stFault(eFault::RawBody, 200, "{\"ret\":0,\"UUID\":\"" + std::string(257, 'a') + "\"}")},
    };
    EnterRanking();
    int registrations = 0;
    for (const auto& c : kCases) {
        // The faults are injected again before each try.
        m_server.InjectFault(1, stFault(eFault::Normal));
        m_server.InjectFault(1, c.reply);
        OpenNameEntry();
        std::vector<std::string> warnings;
        SetLogSink([&](eLogLevel level, const std::string& line) {
            if (level == eLogLevel::Warning) warnings.push_back(line);
        });
        TypeAndConfirm("Pomeri");
        // The failure shows on its panel until the player dismisses it.
        ASSERT_TRUE(PassUntil([&] { return g_RankingScreen.step == kNameEntryFailed; })) << c.what;
        SetLogSink(nullptr);
        // The panel shows once the board has slid in, which a quick reply can beat.
        ASSERT_TRUE(PassUntil([&] { return DrewSource(kResultSheet, 577, 1279); })) << c.what;
        EXPECT_FALSE(DrewSource(kResultSheet, 1274, 336)) << c.what;
        EXPECT_EQ(g_RankingScreen.state, eRankingState::NameEntry) << c.what;
        ASSERT_EQ(warnings.size(), 1u) << c.what;
        EXPECT_NE(warnings[0].find("not registered"), std::string::npos) << warnings[0];
        Tap(DxKey::X);
        EXPECT_EQ(g_RankingScreen.state, eRankingState::Browse) << c.what;
        // Each case counts as one more registration attempt, so name_init.php has been asked once
        // per case so far.
        ++registrations;
        const auto names = RequestsTo("name_init.php");
        ASSERT_EQ(names.size(), static_cast<size_t>(registrations)) << c.what;
        EXPECT_NE(names.back().query.find("name="), std::string::npos) << c.what;
        EXPECT_TRUE(g_RankingScreen.playerId.empty()) << c.what;
        EXPECT_TRUE(g_ResultRanking.m_PlayerId.empty()) << c.what;
    }
    // Since no case registers, resultsave2.dat is never written and no score is uploaded.
    EXPECT_FALSE(std::filesystem::exists(TempDir() / "save" / "resultsave2.dat"));
    EXPECT_EQ(RequestsTo("score_set.php").size(), 0u);
    // Still unregistered: MENU opens the entry again.
    OpenNameEntry();
    EXPECT_EQ(g_RankingScreen.state, eRankingState::NameEntry);
}

}  // namespace
}  // namespace onlinetest
