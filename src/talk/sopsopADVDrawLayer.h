#pragma once
// The game's talk furniture: the message window with its frame and turning ornament, the
// characters sliding in, name plates, the auto-mode icon, the backlog page and the
// full-screen backgrounds, all as draw objects on the talk layer's container. An ending
// mode shows the message window alone. Choices are not drawn: the talk layer keeps the
// cursor and the result.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>

#include "talk/ADVDrawLayer.h"
#include "talk/ADVTypes.h"

struct ImageGroup;
class BasicADVLayer;
class ImageDrawObject;
class SentStringDrawObject;
class StringDrawObject;

class sopsopADVDrawLayer : public ADVDrawLayer {
public:
    enum eImage : int { kSystem, kBacklog, kEnding1, kEnding2, kEnding3, kBg1, kBg2, kStageBg, kImageCount };
    static constexpr float kMessageX = 224.0f;
    static constexpr float kMessageY = 486.0f;
    static constexpr float kCharaAnchorX[4] = {284.0f, 500.0f, 1001.0f, 1658.0f};
    static constexpr float kCharaAnchorY = 720.0f;
    // Name plates are centred on x 94 from y 466, one place per active character, 40 apart.
    static constexpr float kPlateX = 94.0f;
    static constexpr float kPlateY = 466.0f;
    static constexpr float kPlateStep = 40.0f;
    static constexpr int32_t kPlatePlaces = 4;
    // Backgrounds stacked by drawBG that stay drawn: each covers the whole screen, so those far
    // beneath the newest add nothing to the picture but their cost on every frame.
    static constexpr size_t kMaxStackedBackgrounds = 4;

    sopsopADVDrawLayer(std::shared_ptr<DrawFunctionLayer> container, BasicADVLayer* owner);
    ~sopsopADVDrawLayer() override;

    void LoadImages() override;
    void BuildDrawObjects() override;
    void ShowWindow() override;
    void ShowAutoModeIcon(bool on) override;
    void HideWindowLayers() override;
    void ShowWindowLayers() override;
    int32_t GetReservedLayerCount() override { return 3; }
    void ShowMessage(int32_t position, const char* text, int32_t face, int32_t minimumFrames) override;
    void ShowCharaObject(int32_t position, bool active) override;
    void RemoveCharaObject(int32_t position, bool wasActive) override;
    void ActivateChara(int32_t position) override;
    void DeactivateChara(int32_t position) override;
    void BuildSelectMenu(const std::vector<std::string>&) override {}
    void HighlightChoice(int32_t) override {}
    void UnhighlightChoice(int32_t) override {}
    void ClearSelectMenu() override {}
    bool IsRightPosition(int32_t position) override { return position > 1; }
    void ScrollBacklog(bool towardNewer) override;
    void DrawBacklog() override;
    void OpenBacklog() override;
    void CloseBacklog() override;
    void DrawBG(uint32_t kind) override;
    int32_t GetMessageWait() override;
    void CompleteMessage() override;
    std::shared_ptr<IDrawObject> GetCharaObject(int32_t position) override;

    void SetEndingMode(int32_t fadeFrames);
    void SetDefaultMode(int32_t fadeFrames);

    struct stNamePlate {
        uint8_t shown = 0;
        std::shared_ptr<StringDrawObject> object;
    };

    BasicADVLayer* owner;
    int32_t mode = 0;
    std::array<ImageGroup*, kImageCount> images{};
    std::shared_ptr<ImageDrawObject> leftFrame, rightFrame, leftSide, rightSide, ornament, window;
    std::shared_ptr<ImageDrawObject> backlogPanel, backlogUp, backlogDown;
    std::shared_ptr<ImageDrawObject> autoIcon, autoLabel;
    std::shared_ptr<SentStringDrawObject> message;
    std::array<stNamePlate, kPlatePlaces> namePlates;
    std::array<std::shared_ptr<IDrawObject>, 4> charas;
    int32_t backlogIndex = 0;
    int32_t backlogTop = 0;
    CADVPoint messagePos{kMessageX, kMessageY};
    int32_t activeCount = 0;
    // The backgrounds drawBG stacked, the newest last.
    std::deque<std::weak_ptr<ImageDrawObject>> backgrounds;

private:
    std::shared_ptr<ImageDrawObject> MakeImage(int image, const CADVRect& source, float x, float y);
    void MakeFrames(bool defaultMode);
    void ClearForMode();
    void ShowChara(int32_t position);
    void ShowNamePlate(int32_t position);
    void RemoveNamePlate(int32_t position);
    IDrawObject* CharaAt(int32_t position) const;
};
