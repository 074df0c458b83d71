#pragma once
// Markup text to laid-out draw objects, over a talk layer's message settings and its
// draw-object container (whose font layer measures the glyphs). Both throw the markup
// error for a faulty text.
#include <memory>

#include "talk/DrawObject.h"
#include "talk/MessageSetting.h"

// The message being typed out: laid out at the position in textColor, with the minimum
// wait (0 without voice) and the window's wrap rectangle (or null).
std::shared_ptr<SentStringDrawObject> CreateSentStringObject(const stMessageSetting& setting,
                                                             DrawFunctionLayer& container,
                                                             const CADVPoint& position, const char* text,
                                                             int32_t minimum, const CADVRect* wrap);

// A text shown whole; size gets {0, 0, last line width, textSize + rubySize}.
std::shared_ptr<StringDrawObject> CreateStringObject(const stMessageSetting& setting,
                                                     DrawFunctionLayer& container, const char* text,
                                                     const CADVPoint& position, const CADVRect* wrap,
                                                     CADVRect* size);
