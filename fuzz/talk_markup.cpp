// Talk markup from scripts: parse, measure, lay out and type out any text. Faulty markup
// must end in the markup error, never a crash, a hang or runaway recursion.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "talk/FakeLayers.h"
#include "talk/TalkDraw.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetLogLevel(eLogLevel::Error);
    const std::string text(reinterpret_cast<const char*>(data), size);

    stMessageSetting setting = talktest::GameSetting();
    setting.sentenceEndSpace = 4;
    DrawFunctionLayer container(std::make_shared<talktest::RecordingDrawLayer>(),
                                std::make_shared<talktest::FakeFontLayer>());

    // The structures on their own, measured and built twice (icons measure what their
    // first build gave them).
    MessageStructureList structures;
    try {
        CMessageParser(text).ParseAll(structures);
    } catch (const char*) {
        return 0;
    }
    const CADVRect wrap{0, 0, 400, 300};
    for (int pass = 0; pass < 2; ++pass) {
        CADVPoint pen{0, 12};
        for (const auto& s : structures) {
            CADVRect rect;
            s->Measure(setting, container, {0, 12}, pen, 58, &rect);
            CADVPoint next;
            s->Build(setting, container, {0, 12}, pen, 58, nullptr, &wrap, &next);
            pen = next;
        }
    }

    // And as a message typed out on the container.
    try {
        auto message = CreateSentStringObject(setting, container, {10, 10}, text.c_str(), 0, &wrap);
        container.Add(1, message);
        for (int frame = 0; frame < 4; ++frame) {
            container.UpdateAll(frame == 3);
            container.DrawAll();
        }
    } catch (const char*) {
    }
    return 0;
}
