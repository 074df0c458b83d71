/*
 * Draws the ranking screen by queueing sprites and text for whichever state g_RankingScreen is in.
 * Browse and NameEntry share the local list, which waits until showDelay fills and then fades in
 * through listAlpha; both counters are advanced here in the draw, not in the update. Fetch and
 * Upload pick a panel from their client's state and result, and a successful Fetch draws up to
 * five server rows. Values that come from a file or from the server are range-checked or widened
 * before they index the icon sheet or are printed.
 */
#include <algorithm>
#include <string>

#include "engine/core/RankTitles.h"
#include "engine/core/ResultRanking.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/resources/FontSprite.h"
#include "menus/CustomizeScreen.h"
#include "online/RankingScreen.h"
#include "stage/DrawLayers.h"

namespace {
// showDelay climbs by 40 on each drawn frame, so the list appears on the 18th frame: 17 steps
// reach 680, and the 18th is capped at 695. The alpha then rises by 20 per frame and reaches 255
// on the 13th.
constexpr int kShowDelayFull = 695;
constexpr int kShowDelayStep = 40;
constexpr int kListAlphaStep = 20;
constexpr int kRows = 5;
constexpr int kFirstRowY = 260;
constexpr int kRowPitch = 70;
// In the local list, tension below this value is left blank.
constexpr int kMinTensionShown = 30;
// The icon row holds styles 0..10; larger values (a damaged file, a server) would reach
// past it, or overflow 24 x style.
constexpr int kLastStickIcon = 10;

// Panels over the list, each 697 x 287 on the sheet.
struct stPanel {
    float x, y;
};
constexpr stPanel kEnterNamePanel{1274, 336};
constexpr stPanel kSendingPanel{1274, 623};
constexpr stPanel kSentPanel{1274, 910};
constexpr stPanel kLoadingPanel{1274, 1197};
constexpr stPanel kLoadFailedPanel{1274, 1484};
constexpr stPanel kSendFailedPanel{577, 1279};

void Sprite(int group, const stDrawRect& source, const stDrawRect& destination) {
    EnqueueSprite(group, source, destination, kHudDepth, kOpaqueWhite);
}

void Panel(const stPanel& p) {
    // Every panel is drawn at the same spot over the list; only its source position on the sheet
    // differs.
    Sprite(kResultSetImageGroup, {p.x, p.y, 697, 287}, {250, 200, 697, 287});
}

void StickIcon(int style, int x, int k) {
    if (style < 0 || style > kLastStickIcon) return;
    // Each icon is a 24 x 126 cell drawn at half size; for example, style 3 starts at x 72 on the
    // sheet.
    Sprite(kCustomizeGroup, {24.0f * style, 720, 24, 126},
           {static_cast<float>(x), static_cast<float>(238 + kRowPitch * k), 12, 63});
}

// The local list fades in on the first visit; the server's rows and the panels' text do not.
uint32_t ListColour() {
    return WhiteWithAlpha(g_RankingScreen.listAlpha);
}

void Text(const std::u16string& text, int x, int y, uint32_t colour = kOpaqueWhite) {
    Velmora::DrawFontText(0, text.c_str(), x, y, kHudDepth, colour);
}

// Places come as int from a file or a server: + 1 is done in 64 bits.
std::u16string Decimal(long long value) {
    const std::string digits = std::to_string(value);
    // Decimal digits are ASCII, so widening each byte gives the UTF-16 text.
    return std::u16string(digits.begin(), digits.end());
}

void DrawLocalRows() {
    const auto& r = g_RankingScreen;
    const auto& ranking = g_ResultRanking;
    for (int k = 0; k < kRows; ++k) {
        const int i = r.pageCursor + k;
        // An unused slot (no level or no max rank) is skipped and leaves a gap at its row.
        if (i < 0 || i >= kRankingEntries || ranking.m_Level[i] <= 0 || ranking.m_MaxRank[i] <= 0) continue;
        const int y = kFirstRowY + kRowPitch * k;
        const uint32_t c = ListColour();
        // Slot i is shown as place i + 1.
        Text(Decimal(static_cast<long long>(i) + 1), 51, y, c);
        Text(Decimal(ranking.m_Score[i]), 151, y, c);
        Text(RankTitleForScore(ranking.m_Score[i]), 371, y, c);
        Text(Decimal(ranking.m_Level[i]), 806, y, c);
        Text(Decimal(ranking.m_MaxRank[i]), 931, y, c);
        if (ranking.m_MaxTension[i] >= kMinTensionShown) Text(Decimal(ranking.m_MaxTension[i]), 1071, y, c);
        StickIcon(ranking.m_StickStyle[i], 1201, k);
    }
}

void DrawBrowse() {
    auto& r = g_RankingScreen;
    Sprite(kResultSetImageGroup, {0, 0, 1274, 628}, {0, 20, 1274, 628});
    Sprite(kResultSetImageGroup, {1274, 0, 705, 42}, {10, 90, 705, 42});
    // These counters are never reset when the screen is left, so later visits show the list at
    // once and at full alpha.
    r.showDelay = std::min(r.showDelay + kShowDelayStep, kShowDelayFull);
    if (r.showDelay < kShowDelayFull) return;
    r.listAlpha = std::min(r.listAlpha + kListAlphaStep, 255);
    DrawLocalRows();
    // The name panel is drawn only once the list is shown; a failed registration replaces it with
    // the failed panel.
    if (r.state == eRankingState::NameEntry && r.step == kNameEntryFailed) {
        Panel(kSendFailedPanel);
    } else if (r.state == eRankingState::NameEntry) {
        Panel(kEnterNamePanel);
        Text(r.nameBuffer, 500, 320, ListColour());
    }
}

void DrawOnlineRows(const Network::GetRankingParam::Output& output) {
    // At most five server rows are shown, and there is no paging through them.
    const size_t shown = std::min<size_t>(output.m_Rows.size(), kRows);
    for (size_t k = 0; k < shown; ++k) {
        const auto& row = output.m_Rows[k];
        const int y = kFirstRowY + kRowPitch * static_cast<int>(k);
        // Like the local list, the place is shown plus one: 0 is drawn as 1.
        Text(Decimal(static_cast<long long>(row.m_Place) + 1), 95, y);
        Text(row.m_Name, 240, y);
        // The score is printed as unsigned, so a value with its high bit set shows as a large
        // positive number rather than a negative one.
        Text(Decimal(static_cast<uint32_t>(row.m_Score)), 620, y);
        Text(Decimal(row.m_Level), 900, y);
        Text(Decimal(row.m_MaxTension), 1020, y);
        StickIcon(row.m_StickStyle, 1140, static_cast<int>(k));
    }
}

void DrawFetch() {
    const auto& client = g_RankingScreen.getRanking;
    Sprite(kResultSetImageGroup, {0, 651, 1274, 628}, {0, 20, 1274, 628});
    // Poll runs here as well as in the update. Once a client has finished, Poll returns true
    // without changing the result. A null client, one that never started, shows the failed panel.
    if (client && !client->Poll()) {
        Panel(kLoadingPanel);
    } else if (client && client->GetResult() == Network::kResultSuccess) {
        DrawOnlineRows(client->GetOutput());
    } else {
        Panel(kLoadFailedPanel);
    }
}

void DrawUpload() {
    const auto& r = g_RankingScreen;
    switch (r.step) {
        case 1:
            Panel(kSendingPanel);
            break;
        case 2:
            // A missing client is shown as a failed send.
            Panel(r.scoreSet && r.scoreSet->GetResult() == Network::kResultSuccess ? kSentPanel
                                                                                   : kSendFailedPanel);
            break;
        // Step 3 is set when StartUpload refuses an upload inside the interval.
        case 3:
            Panel(kSendFailedPanel);
            break;
        default:
            break;
    }
}
}  // namespace

void DrawRankingScreen() {
    switch (g_RankingScreen.state) {
        case eRankingState::Browse:
        case eRankingState::NameEntry:
            DrawBrowse();
            break;
        case eRankingState::Fetch:
            DrawFetch();
            break;
        case eRankingState::Upload:
            DrawUpload();
            break;
        default:
            break;
    }
}
