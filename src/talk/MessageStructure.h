#pragma once
// The parsed form of a talk text: one structure per text run, ruby group, icon or option
// tag. Each lays itself out from a pen position (Build), hands every draw object it makes
// to an emit callback, and returns the pen after it; Measure gives the rectangle of the
// last line it would lay out.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "talk/ADVTypes.h"
#include "talk/DrawObject.h"
#include "talk/MessageSetting.h"

class DrawFunctionLayer;

// What an emitted draw object stands for.
enum eMessageType : int32_t {
    eMessageType_Text = 0,        // a body glyph
    eMessageType_Ruby = 1,        // a ruby glyph
    eMessageType_Icon = 2,        // an inline icon
    eMessageType_FontChange = 3,  // a font or colour change
};

// (type, the glyph's UTF-8 bytes or null, byte count, the object made for it)
using MessageEmit = std::function<void(eMessageType, const char*, int, const DrawObjectPtr&)>;

// The markup error: one C string with empty text, thrown as a const char pointer. What
// went wrong is logged where it is found.
extern const char* const kMarkupError;
[[noreturn]] void ThrowMarkupError(const char* why);
// What the last markup error found (the thrown string is empty), for the report that names
// the script.
const std::string& LastMarkupError();
void NoteMarkupError(std::string what);

// Marks after which a text gets the setting's sentence-end space: 。 ？ ！ ♪ …
extern const std::vector<char16_t> g_SentenceEndMarks;

class IMessageStructure {
public:
    explicit IMessageStructure(int32_t kind_) : kind(kind_) {}
    virtual ~IMessageStructure() = default;
    virtual void Measure(const stMessageSetting& setting, DrawFunctionLayer& layers,
                         const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                         CADVRect* outRect) = 0;
    virtual void Build(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
                       const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit,
                       const CADVRect* wrap, CADVPoint* outPen) = 0;
    virtual void AddChild(const std::shared_ptr<IMessageStructure>& child) = 0;
    virtual void SetArgument(const char* argument) = 0;

    int32_t kind;  // 0 text, 1 ruby, 2 icon, 3 option
};

using MessageStructurePtr = std::shared_ptr<IMessageStructure>;

class TextMessageStructure : public IMessageStructure {
public:
    TextMessageStructure() : IMessageStructure(0) {}
    void Measure(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
                 const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect) override;
    void Build(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
               const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit, const CADVRect* wrap,
               CADVPoint* outPen) override;
    // A text run takes neither: the markup error.
    void AddChild(const MessageStructurePtr& child) override;
    void SetArgument(const char* argument) override;

    // The same routines as body text (type 0) or as a ruby run (type 1): font, spacing
    // and emitted type differ.
    void MeasureAs(eMessageType type, const stMessageSetting& setting, DrawFunctionLayer& layers,
                   const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect);
    void BuildAs(eMessageType type, const stMessageSetting& setting, DrawFunctionLayer& layers,
                 const CADVPoint& lineStart, const CADVPoint& pen, int32_t lineHeight,
                 const MessageEmit& emit, const CADVRect* wrap, CADVPoint* outPen);

    std::string text;
};

// A ruby group: the base (its content) with the ruby text centred above its last line.
// The group wraps as a whole.
class RubiMessageStructure : public IMessageStructure {
public:
    RubiMessageStructure() : IMessageStructure(1) {}
    void Measure(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
                 const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect) override;
    void Build(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
               const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit, const CADVRect* wrap,
               CADVPoint* outPen) override;
    // The last child wins.
    void AddChild(const MessageStructurePtr& child) override { base = child; }
    void SetArgument(const char* argument) override;

    std::string rubyText;
    MessageStructurePtr base;
    TextMessageStructure rubyRun;
};

class IconMessageStructure : public IMessageStructure {
public:
    IconMessageStructure() : IMessageStructure(2) {}
    // The size the icon callback gave at the last build.
    void Measure(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
                 const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect) override;
    // Without an icon callback the icon takes no space and shows nothing.
    void Build(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
               const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit, const CADVRect* wrap,
               CADVPoint* outPen) override;
    // An icon has no content: the markup error.
    void AddChild(const MessageStructurePtr& child) override;
    void SetArgument(const char* argument) override { iconName = argument ? argument : ""; }

    std::string iconName;
    CADVRect iconRect;
    uint32_t iconColor = 0;
};

// Any other tag: the tag callback turns it into a size, style or colour for its children.
class TextOptionMessageStructure : public IMessageStructure {
public:
    explicit TextOptionMessageStructure(std::string name) : IMessageStructure(3), tagName(std::move(name)) {}
    void Measure(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
                 const CADVPoint& pen, int32_t lineHeight, CADVRect* outRect) override;
    void Build(const stMessageSetting& setting, DrawFunctionLayer& layers, const CADVPoint& lineStart,
               const CADVPoint& pen, int32_t lineHeight, const MessageEmit& emit, const CADVRect* wrap,
               CADVPoint* outPen) override;
    void AddChild(const MessageStructurePtr& child) override { children.push_back(child); }
    void SetArgument(const char* argument) override { this->argument = argument ? argument : ""; }
    // Asks the tag callback for this build's overrides.
    void ApplyOptions(const stMessageSetting& setting, IFontPhysicalLayer& font);

    std::string tagName;
    std::string argument;
    std::optional<uint16_t> style;
    std::optional<uint32_t> color;
    std::optional<uint32_t> size;
    std::vector<MessageStructurePtr> children;
};

// "rubi" and "icon" make their kinds, any other name (the empty one too) an option.
// Names compare exactly.
MessageStructurePtr CreateMessageStructure(const char* tagName);
