#pragma once
// Shared pieces of the talk drawing tests: the game's message settings, a font layer with
// fixed metrics that records what it draws, and an image layer that records its calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessTest.h"
#include "talk/FakeLayers.h"
#include "talk/TalkDraw.h"

namespace talktest {

// A container over the two recorders.
class TalkTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        font = std::make_shared<FakeFontLayer>();
        draw = std::make_shared<RecordingDrawLayer>();
        container = std::make_shared<DrawFunctionLayer>(draw, font);
        setting = GameSetting();
    }

    // Parses and lays out a message at (0, 0).
    std::shared_ptr<SentStringDrawObject> Message(const char* text, int32_t minimum = 0,
                                                  const CADVRect* wrap = nullptr) {
        return CreateSentStringObject(setting, *container, {0, 0}, text, minimum, wrap);
    }

    std::shared_ptr<FakeFontLayer> font;
    std::shared_ptr<RecordingDrawLayer> draw;
    std::shared_ptr<DrawFunctionLayer> container;
    stMessageSetting setting;
};

// Steps an object until it has applied frame t; its current values are then those of t.
inline void StepTo(IDrawObject& object, uint32_t t) {
    while (object.frameCount <= t) object.Step(false);
}

}  // namespace talktest
