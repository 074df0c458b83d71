#pragma once
// The talk draw layer: the screen furniture of a scene (message window, name plates,
// characters, choices, backlog, background). The talk layer drives it; the game supplies
// the implementation.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DrawFunctionLayer;
class IDrawObject;

// The backgrounds drawBG offers, kinds 0 to 5; any other kind draws nothing.
constexpr uint32_t kBackgroundKinds = 6;

class ADVDrawLayer {
public:
    explicit ADVDrawLayer(std::shared_ptr<DrawFunctionLayer> container) : drawObjects(std::move(container)) {}
    virtual ~ADVDrawLayer() = default;
    virtual void LoadImages() {}
    virtual void BuildDrawObjects() {}
    virtual void ShowWindow() {}
    virtual void ShowAutoModeIcon(bool) {}
    virtual void HideWindowLayers() = 0;
    virtual void ShowWindowLayers() = 0;
    // The highest character position (positions run from 0 to this value).
    virtual int32_t GetReservedLayerCount() = 0;
    virtual void ShowMessage(int32_t position, const char* text, int32_t face, int32_t minimumFrames) = 0;
    virtual void ShowCharaObject(int32_t position, bool active) = 0;
    virtual void RemoveCharaObject(int32_t position, bool wasActive) = 0;
    virtual void ActivateChara(int32_t position) = 0;
    virtual void DeactivateChara(int32_t position) = 0;
    virtual void BuildSelectMenu(const std::vector<std::string>& choices) = 0;
    virtual void HighlightChoice(int32_t index) = 0;
    virtual void UnhighlightChoice(int32_t index) = 0;
    virtual void ClearSelectMenu() = 0;
    virtual bool IsRightPosition(int32_t position) = 0;
    virtual void ScrollBacklog(bool towardNewer) = 0;
    virtual void DrawBacklog() = 0;
    virtual void OpenBacklog() = 0;
    virtual void CloseBacklog() = 0;
    virtual void DrawBG(uint32_t kind) = 0;
    // Frames the current message still holds the scenario; 0 when it is done.
    virtual int32_t GetMessageWait() = 0;
    // The message shown appears whole at once (a skip of the scene is under way).
    virtual void CompleteMessage() {}
    virtual std::shared_ptr<IDrawObject> GetCharaObject(int32_t position) = 0;

protected:
    std::shared_ptr<DrawFunctionLayer> drawObjects;
};
