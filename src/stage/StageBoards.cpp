/*
 * Keeps the stage's result boards on one settled run score, reads and raises the current slot's
 * best score for the selected world and stage in the save tables, and draws numbers, captions and
 * sprites on the HUD layer. Numbers are formatted into a stack buffer with snprintf, widened to
 * UTF-16 and drawn with font 0's width-aware string draw. If no font is loaded, nothing is drawn.
 */
#include "stage/StageBoards.h"

#include <cstdio>
#include <string>

#include "engine/core/SaveData.h"
#include "engine/core/StageSelect.h"
#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/math/Convert.h"
#include "engine/resources/FontSprite.h"
#include "stage/DrawLayers.h"
#include "stage/StageStatus.h"

void SettleRunScore() {
    g_Score.displayed = g_Score.target;
}

uint32_t StageBestScore() {
    return ReadStageEntry(g_SaveData.m_StageBestScore, g_CurrentSlot, g_StageSelect.world,
                          g_StageSelect.stage);
}

void RaiseStageBestScore(uint32_t score) {
    const int slot = g_CurrentSlot;
    const int world = g_StageSelect.world;
    const int stage = g_StageSelect.stage;
    // The test is strict, so a tie neither rewrites the best score nor counts another record; the
    // record count saturates instead of wrapping.
    if (score <= StageBestScore()) return;
    WriteStageEntry(g_SaveData.m_StageBestScore, slot, world, stage, score);
    WriteStageEntry(g_SaveData.m_StageRecordCount, slot, world, stage,
                    SaturatingIncrement(ReadStageEntry(g_SaveData.m_StageRecordCount, slot, world, stage)));
}

namespace {
void FixedPitchText(const char* buffer, int x, int y, uint32_t colour) {
    auto& fonts = Velmora::g_FontSprites;
    if (fonts.empty() || !fonts[0]) return;
    // Each byte becomes one char16_t, which keeps printf output such as digits as written.
    const std::u16string text(buffer, buffer + std::char_traits<char>::length(buffer));
    fonts[0]->DrawStringWidth(text.c_str(), x, y, kHudDepth, colour);
}
}  // namespace

void BoardNumber(const char* format, int value, int x, int y, uint32_t colour) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    FixedPitchText(buffer, x, y, colour);
}

void BoardScore(uint32_t score, int x, int y) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned>(score));
    FixedPitchText(buffer, x, y, 0xFFFFFFFFu);
}

void BoardCaption(const char16_t* text, int x, int y, uint32_t colour) {
    Velmora::DrawFontText(0, text, x, y, kHudDepth, colour);
}

void BoardSprite(int sheet, float sx, float sy, float w, float h, float dx, float dy, uint32_t colour) {
    EnqueueSprite(sheet, stDrawRect{sx, sy, w, h}, stDrawRect{dx, dy, w, h}, kHudDepth, colour);
}
