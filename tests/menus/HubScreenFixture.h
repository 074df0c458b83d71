#pragma once
// The hub's shop and customise screens on the headless back end: the hub entered with the
// game's callouts, fonts 0 and 1 replaced by recorders of the texts drawn, and the sounds
// these screens play replaced by counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/input/Input.h"
#include "engine/resources/FontSprite.h"
#include "support/CountingSound.h"
#include "support/SaveFixture.h"

namespace menustest {

struct stDrawnText {
    int font;
    std::u16string text;
    int x, y;
    bool fixedPitch;
};

class TextRecorder : public Velmora::CFontSprite2D {
public:
    TextRecorder(int font, std::vector<stDrawnText>* out) : m_font(font), m_out(out) {}
    void DrawString(const char16_t* text, int32_t x, int32_t y, int32_t, uint32_t) override {
        m_out->push_back({m_font, text, x, y, false});
    }
    float DrawStringWidth(const char16_t* text, int32_t x, int32_t y, int32_t, uint32_t) override {
        m_out->push_back({m_font, text, x, y, true});
        return 0.0f;
    }

private:
    int m_font;
    std::vector<stDrawnText>* m_out;
};

class HubScreenTest : public SaveFileTest {
protected:
    void SetUp() override;
    // One hub update with these buttons; the texts of the frame replace the last frame's.
    void Frame(ButtonMask pressed = 0, ButtonMask held = 0);
    // Enters the hub standing at (x, y) and walks until the panel there is touched.
    void EnterAt(float x, float y);
    // The sprite of a group with this source corner in the last frame, or null.
    static const DrawCommand* Drawn(int group, float sx, float sy);
    // The texts of the last frame at one point.
    std::vector<stDrawnText> TextsAt(int x, int y) const;

    std::vector<stDrawnText> m_texts;
    CountingSound m_buy, m_focus, m_cancel;
};

}  // namespace menustest
