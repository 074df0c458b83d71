#pragma once
// The title on the headless screen in its Ranking state, the fake score server behind it, a
// save folder of its own and font 0 replaced by a recorder of the texts drawn.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/resources/FontSprite.h"
#include "support/OnlineFixture.h"

namespace onlinetest {

class RecordingFont : public Velmora::CFontSprite2D {
public:
    struct stText {
        std::u16string text;
        int x, y;
        uint32_t colour;
    };
    void DrawString(const char16_t* text, int32_t x, int32_t y, int32_t, uint32_t colour) override {
        texts.push_back({text, x, y, colour});
    }
    std::vector<stText> texts;
};

// One entry of the local ranking (the other columns as the result screen records them).
struct stLocalEntry {
    uint32_t score;
    int level, maxRank, maxTension, stickStyle;
};

class RankingTest : public OnlineTest {
protected:
    void SetUp() override;

    // One title frame with player 1's buttons set by hand; the texts and sprites it drew
    // replace those of the frame before.
    void Frame(ButtonMask pressed = 0, ButtonMask held = 0);
    // Enters the Ranking state directly (the ring's way in is in the whole-loop tests).
    void EnterRanking();
    void FillLocalRanking(const std::vector<stLocalEntry>& entries);

    // Sprites of the frame from one image group, in queue order.
    std::vector<stDrawRect> SourcesOf(int group) const;
    bool DrewSource(int group, float x, float y) const;
    // The texts drawn at one line y, left to right as queued.
    std::vector<std::u16string> TextsAt(int y) const;

    RecordingFont* m_font = nullptr;
};

}  // namespace onlinetest
