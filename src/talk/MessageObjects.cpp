/*
 * Markup text becomes a draw object in two steps: the parser fills a structure list, then a new
 * draw object lays that list out against the container, whose font layer measures the glyphs. A
 * markup fault is thrown while parsing, so no draw object is built for a faulty text.
 */
#include "talk/MessageObjects.h"

#include "talk/MessageParser.h"

std::shared_ptr<SentStringDrawObject> CreateSentStringObject(const stMessageSetting& setting,
                                                             DrawFunctionLayer& container,
                                                             const CADVPoint& position, const char* text,
                                                             int32_t minimum, const CADVRect* wrap) {
    MessageStructureList structures;
    CMessageParser(text).ParseAll(structures);
    // The sent object gets the setting's address when it is built. The settings header says text
    // objects keep that pointer, so the record has to outlive the object.
    auto message = ADV_make_shared<SentStringDrawObject>(position, &setting);
    message->Layout(structures, container, setting.textColor, minimum, wrap, nullptr);
    return message;
}

std::shared_ptr<StringDrawObject> CreateStringObject(const stMessageSetting& setting,
                                                     DrawFunctionLayer& container, const char* text,
                                                     const CADVPoint& position, const CADVRect* wrap,
                                                     CADVRect* size) {
    MessageStructureList structures;
    CMessageParser(text).ParseAll(structures);
    auto string = ADV_make_shared<StringDrawObject>(position);
    // Unlike the sent object, this one gets the setting through Layout rather than its
    // constructor, and the layout fills size when it is given.
    string->Layout(structures, container, 0, &setting, wrap, size);
    return string;
}
