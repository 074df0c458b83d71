#pragma once
// The talk layer's message settings: sizes, styles and colours of body and ruby text,
// the markup callbacks, spacings and the typewriter's waits. Text objects keep a pointer
// to the record they were laid out with.
#include <cstdint>
#include <functional>
#include <optional>

#include "talk/ADVTypes.h"

struct ImageGroup;

// Resolves an option tag: name, argument, the current style, colour and size; sets the
// optionals it overrides.
using MessageTagCallback = std::function<void(
    const char* name, const char* argument, uint16_t style, uint32_t colour, uint32_t size,
    std::optional<uint16_t>& newStyle, std::optional<uint32_t>& newColour, std::optional<uint32_t>& newSize)>;
// Resolves an icon name: the image to draw (null for none), its source rectangle and colour.
using MessageIconCallback = std::function<ImageGroup*(const char* name, CADVRect& source, uint32_t& colour)>;

struct stMessageSetting {
    uint32_t textSize = 26;
    uint32_t rubySize = 13;
    uint16_t textStyle = 0;
    uint16_t rubyStyle = 0;
    uint32_t textColor = 0xFFFFFFFF;
    uint32_t rubyColor = 0xFFFFFFFF;
    MessageTagCallback tagCallback;
    MessageIconCallback iconCallback;
    int32_t rubySpacing = 0;
    int32_t textSpacing = 0;
    int32_t lineSpacing = 0;
    int32_t sentenceEndSpace = 0;  // extra advance after a sentence-end mark
    int32_t charWait = 4;          // typewriter frames per piece
    int32_t pauseWait = 20;        // typewriter frames after a pause character
    int32_t autoWait = 120;        // frames a fully shown message adds before auto mode goes on
    int32_t voiceExtraWait = 15;
    uint8_t autoMode = 0;
};
