/*
 * Sets up and drives the title's ranking screen for tests. SetUp gives the run its own save folder
 * under the temp dir, a headless 1280x720 screen, images for groups 9 and 68, and a RecordingFont
 * in font slot 0 that the fixture reaches through m_font. Frame sets player 1's buttons by hand
 * and runs one UpdateTitle. The query helpers then read that frame's draw queue and recorded
 * texts.
 */
#include "online/RankingFixture.h"

#include <filesystem>

#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/Title.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/text/CharCode.h"
#include "menus/TitleServices.h"
#include "online/RankingScreen.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "support/DemoImages.h"
#include "support/GoldenFrame.h"

namespace onlinetest {

void RankingTest::SetUp() {
    OnlineTest::SetUp();
    std::filesystem::create_directories(TempDir() / "save");
    // The folder path ends in a slash.
    g_SaveFolder = Utf8ToUtf16((TempDir() / "save").string() + "/");
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(false);
    InstallDemoImage(9, "img/system/result_set.png");
    InstallDemoImage(68, "img/system/custom.png");
    Velmora::InitFontTable();
    auto font = std::make_unique<RecordingFont>();
    m_font = font.get();
    // After the move the font table owns the recorder; m_font is a non-owning pointer taken before
    // the move.
    Velmora::g_FontSprites[0] = std::move(font);
    InstallRankingScreen();
    ResetTitle();
}

void RankingTest::Frame(ButtonMask pressed, ButtonMask held) {
    auto& input = g_InputState[0];
    input.pressed = pressed;
    input.held = held;
    // Every button that is neither pressed nor held reads as free, and none reads as released.
    input.free = ~(pressed | held);
    input.released = 0;
    m_font->texts.clear();
    ++g_FrameCount64;
    UpdateTitle();
}

void RankingTest::EnterRanking() {
    ResetTitle();
    Frame();  // a ring-menu pass: on the first, the title finds its images loaded
    g_Title.state = eTitleState::Ranking;
    g_Title.stateFrames = 0;
}

void RankingTest::FillLocalRanking(const std::vector<stLocalEntry>& entries) {
    auto& r = g_ResultRanking;
    // Fills at most kRankingEntries rows: extra entries are ignored, and rows past the end of the
    // list keep what they held.
    for (size_t i = 0; i < entries.size() && i < static_cast<size_t>(kRankingEntries); ++i) {
        r.m_Score[i] = entries[i].score;
        r.m_Level[i] = entries[i].level;
        r.m_MaxRank[i] = entries[i].maxRank;
        r.m_MaxTension[i] = entries[i].maxTension;
        r.m_StickStyle[i] = entries[i].stickStyle;
    }
}

std::vector<stDrawRect> RankingTest::SourcesOf(int group) const {
    std::vector<stDrawRect> out;
    for (const auto& c : g_DrawCommands)
        if (c.group == &g_ImageSlots[group]) out.push_back(c.source);
    return out;
}

// Compares the source corner as exact floats; callers pass whole-number sheet coordinates.
bool RankingTest::DrewSource(int group, float x, float y) const {
    for (const auto& s : SourcesOf(group))
        if (s.x == x && s.y == y) return true;
    return false;
}

std::vector<std::u16string> RankingTest::TextsAt(int y) const {
    std::vector<std::u16string> out;
    for (const auto& t : m_font->texts)
        if (t.y == y) out.push_back(t.text);
    return out;
}

}  // namespace onlinetest
