/*
 * Builds the talk screen's draw objects and moves them on the container held in drawObjects.
 * LoadImages fills the image table from kImagePaths and then BuildDrawObjects makes the frame
 * pieces, the auto-mode icon and the message position for mode 0, leaving ShowWindow to place them
 * on their layers. Characters, name plates and the message are made through the owner
 * BasicADVLayer and kept in this layer's fields, and activeCount chooses the place of the next
 * name plate. SetEndingMode and SetDefaultMode clear layers 0 to 12 and rebuild for mode 1 (the
 * window alone) or mode 0, while the auto icon and the backlog on negative layers are kept.
 */
#include "talk/sopsopADVDrawLayer.h"

#include <algorithm>

#include "engine/draw/DrawColour.h"
#include "engine/sound/SoundHandles.h"
#include "platform/Log.h"
#include "talk/ADVLayer.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/TalkStageHooks.h"

namespace {

// The paths sit in eImage order, so images[kBacklog] comes from the second path and kEnding1
// onward are the background pictures DrawBG uses.
constexpr const char* kImagePaths[sopsopADVDrawLayer::kImageCount] = {
    "talk/talksystem.png", "talk/backlog.png", "talk/bg/ed01.png", "talk/bg/ed02.png",
    "talk/bg/ed03.png",    "talk/bg/bg01.png", "talk/bg/bg02.png", "img/bg/BG_01_b.png"};

constexpr uint32_t kGreyed = 0xFFAAAAAAu;
// A full turn in radians, rotated through once in each Turning period.
constexpr double kFullTurn = 6.283185307179586;

// Container layers used here; the plate (0) and message (1) layers are among the three that
// HideWindowLayers hides. The negative layers are left alone by the mode switches, which clear
// only layers 0 to 12.
constexpr int32_t kPlateLayer = 0;
constexpr int32_t kMessageLayer = 1;
constexpr int32_t kWindowLayer = 3;
constexpr int32_t kSidePieceLayer = 4;
constexpr int32_t kActiveCharaLayer = 5;
constexpr int32_t kGreyCharaLayer = 7;
constexpr int32_t kFrameLayer = 12;
constexpr int32_t kAutoIconLayer = -4;
constexpr int32_t kBacklogLayer = -10;
constexpr int32_t kBacklogRowLayer = -12;

// kWrap is the rect the message text lays out in, kBacklogWrap the one each backlog text wraps to;
// the window's source rect on the system sheet is shared by both modes.
const CADVRect kWrap{238, 470, 820, 180};
const CADVRect kBacklogWrap{0, 0, 830, 180};
const CADVRect kWindowSource{0, 1444, 1280, 261};
constexpr float kWindowX = 0, kWindowY = 445;

// The auto-mode icon and label as designed stood at x 1760 and 1743, right of the
// 1280-pixel screen; they are shifted 640 to the left so that they can be seen.
constexpr float kAutoIconX = 1120, kAutoIconY = 186;
constexpr float kAutoLabelX = 1103, kAutoLabelY = 226;

// Backlog row tints: entry 0 takes kBacklogLatest, the last entry kBacklogOldest and every other
// entry kBacklogOther.
constexpr uint32_t kBacklogLatest = 0xFFC88C32u;
constexpr uint32_t kBacklogOldest = 0xFF646464u;
constexpr uint32_t kBacklogOther = 0xFF000000u;

// Flags the object with SetDelete(0) before this layer lets go of its reference; a null pointer is
// only reset.
template <typename T>
void DeleteAndDrop(std::shared_ptr<T>& object) {
    if (object) object->SetDelete(0);
    object.reset();
}

// Two alpha steps, -255 at once and then +255 over `frames`, so the object starts unseen and is
// back at its alpha when the fade ends; FadeIn(10) is used for a character's 10-frame entry.
DrawEffect FadeIn(uint32_t frames) {
    DrawEffect effect;
    effect.alpha(0, 0, -255, 0);
    effect.alpha(0, frames, 255, 0);
    return effect;
}

// One full rotation over `frames`, wrapped in loopPersistent so that it repeats; Turning(480)
// turns the auto icon once in each 480 frames.
DrawEffect Turning(uint32_t frames) {
    DrawEffect rotation;
    rotation.rotate(0, frames, kFullTurn, 0);
    DrawEffect effect;
    effect.loopPersistent(0, rotation);
    return effect;
}

}  // namespace

sopsopADVDrawLayer::sopsopADVDrawLayer(std::shared_ptr<DrawFunctionLayer> container,
                                       BasicADVLayer* layerOwner)
    : ADVDrawLayer(std::move(container)), owner(layerOwner) {}

sopsopADVDrawLayer::~sopsopADVDrawLayer() = default;

// Each picture is a region of one loaded image, drawn untinted with kOpaqueWhite; before
// LoadImages runs, the image entries are still null.
std::shared_ptr<ImageDrawObject> sopsopADVDrawLayer::MakeImage(int image, const CADVRect& source, float x,
                                                               float y) {
    return ADV_make_shared<ImageDrawObject>(CADVPoint{x, y}, images[size_t(image)], source, kOpaqueWhite,
                                            false);
}

// The images are loaded first because every piece BuildDrawObjects makes reads images[].
void sopsopADVDrawLayer::LoadImages() {
    for (int i = 0; i < kImageCount; ++i) images[size_t(i)] = owner->CreateImage(kImagePaths[i]);
    BuildDrawObjects();
}

// Each frame piece has two positions: `built`, used by BuildDrawObjects, and `inDefaultMode`, used
// after SetDefaultMode, e.g. the left frame at x 20 or x 16; the window stands at 0, 445 in both.
// The objects are only made here, and ShowWindow places them.
void sopsopADVDrawLayer::MakeFrames(bool defaultMode) {
    struct stPiece {
        std::shared_ptr<ImageDrawObject>* object;
        CADVRect source;
        CADVPoint built, inDefaultMode;
    };
    const stPiece pieces[] = {
        {&leftFrame, {0, 0, 590, 722}, {20, 0}, {16, 0}},
        {&rightFrame, {909, 0, 590, 722}, {678, 0}, {674, 0}},
        {&leftSide, {590, 0, 319, 722}, {30, 0}, {16, 0}},
        {&rightSide, {1499, 0, 319, 722}, {939, 0}, {945, 0}},
        {&ornament, {0, 722, 619, 625}, {330, 47}, {311, 41}},
        {&window, kWindowSource, {kWindowX, kWindowY}, {kWindowX, kWindowY}},
    };
    for (const stPiece& piece : pieces) {
        const CADVPoint& at = defaultMode ? piece.inDefaultMode : piece.built;
        *piece.object = MakeImage(kSystem, piece.source, at.x, at.y);
    }
}

// Drops everything that belongs to a mode: characters, frame pieces, the message, plates, the
// backlog position and the weak background list. The auto icon, its label and the backlog images
// are kept; BuildDrawObjects drops those itself.
void sopsopADVDrawLayer::ClearForMode() {
    for (auto& chara : charas) chara.reset();
    leftFrame.reset();
    rightFrame.reset();
    leftSide.reset();
    rightSide.reset();
    ornament.reset();
    window.reset();
    message.reset();
    backlogIndex = backlogTop = 0;
    for (stNamePlate& plate : namePlates) plate = stNamePlate{};
    backgrounds.clear();
}

// All 25 layers from -12 to 12 are emptied before rebuilding, so nothing from an earlier talk
// stays on a layer this class uses. The layer then starts in mode 0 with the built positions, the
// stage effects reset and activeCount at 0.
void sopsopADVDrawLayer::BuildDrawObjects() {
    for (int32_t layer = -12; layer <= 12; ++layer) drawObjects->Remove(layer);
    ShowWindowLayers();
    ClearForMode();
    backlogPanel.reset();
    backlogUp.reset();
    backlogDown.reset();
    autoIcon.reset();
    autoLabel.reset();
    mode = 0;
    MakeFrames(false);
    autoIcon = MakeImage(kSystem, {320, 1675, 124, 124}, kAutoIconX, kAutoIconY);
    autoLabel = MakeImage(kSystem, {444, 1675, 157, 45}, kAutoLabelX, kAutoLabelY);
    messagePos = {kMessageX, kMessageY};
    TalkStageHooks().ResetEffects();
    activeCount = 0;
}

// Mode 0 places the six pieces and restarts the ornament's turn at 4800 frames a turn, clearing
// its effect first so that the new turn replaces the old one; mode 1 places the window alone and
// keeps the messagePos set by the script. Both modes restart activeCount, so the next name plate
// takes the top place.
void sopsopADVDrawLayer::ShowWindow() {
    if (mode == 0) {
        if (window) drawObjects->Place(kWindowLayer, window);
        if (rightFrame) drawObjects->Place(kFrameLayer, rightFrame);
        if (leftFrame) drawObjects->Place(kFrameLayer, leftFrame);
        if (leftSide) drawObjects->Place(kSidePieceLayer, leftSide);
        if (rightSide) drawObjects->Place(kSidePieceLayer, rightSide);
        if (ornament) drawObjects->Place(kFrameLayer, ornament);
        TalkStageHooks().ResetEffects();
        if (ornament) {
            ornament->ClearEffect();
            ornament->SetDrawEffect(Turning(4800));
        }
        messagePos = {kMessageX, kMessageY};
    } else if (mode == 1) {
        if (window) drawObjects->Place(kWindowLayer, window);
    }
    activeCount = 0;
}

// When turned on, the icon's turn is restarted and the focus sound plays on every call; when
// turned off, the icon and label are only removed from the container, and the objects are kept for
// the next time.
void sopsopADVDrawLayer::ShowAutoModeIcon(bool on) {
    if (!autoIcon) return;
    if (on) {
        autoIcon->ClearEffect();
        autoIcon->SetDrawEffect(Turning(480));
        PlaySe(g_SeMenufocus);
        drawObjects->Place(kAutoIconLayer, autoIcon);
        if (autoLabel) drawObjects->Place(kAutoIconLayer, autoLabel);
    } else {
        drawObjects->RemoveObject(autoIcon.get());
        if (autoLabel) drawObjects->RemoveObject(autoLabel.get());
    }
}

// Layers 0 to 2, the count GetReservedLayerCount reports; the name plates and the message lie on
// them.
void sopsopADVDrawLayer::HideWindowLayers() {
    for (int32_t layer : {0, 1, 2}) drawObjects->HideLayer(layer);
}

void sopsopADVDrawLayer::ShowWindowLayers() {
    for (int32_t layer : {0, 1, 2}) drawObjects->ShowLayer(layer);
}

// The old message is deleted even when no new one follows, so in modes other than 0 and 1 the
// message disappears. The text starts rubySize pixels above messagePos: with a ruby size of 12 and
// the default position it starts at 224, 474.
void sopsopADVDrawLayer::ShowMessage(int32_t, const char* text, int32_t, int32_t minimumFrames) {
    DeleteAndDrop(message);
    if (mode != 0 && mode != 1) return;
    message = owner->CreateSentStringObject({messagePos.x, messagePos.y - float(owner->setting.rubySize)},
                                            text, minimumFrames, &kWrap);
    if (message) drawObjects->Add(kMessageLayer, message);
}

int32_t sopsopADVDrawLayer::GetMessageWait() {
    return message ? message->GetMessageWait() : 0;
}

void sopsopADVDrawLayer::CompleteMessage() {
    // The frame's own step shows the typewriter's end; nothing moves further for it.
    if (message) message->CompleteText();
}

// The bounds check shared by the character methods: a position outside 0..3 gives null, and they
// then leave the object alone.
IDrawObject* sopsopADVDrawLayer::CharaAt(int32_t position) const {
    if (position < 0 || position >= int32_t(charas.size())) return nullptr;
    return charas[size_t(position)].get();
}

// The object slides while it fades in: right positions (2 and 3) are offset by +20 at once and
// left ones by -20, and both move back by the opposite amount over the 10 fade frames.
void sopsopADVDrawLayer::ShowChara(int32_t position) {
    if ((mode != 0 && mode != 1) || position < 0 || position >= int32_t(charas.size())) return;
    auto object = owner->BuildCharaDrawObjects(position, {kCharaAnchorX[position], kCharaAnchorY},
                                               owner->GetMirror(position));
    // An earlier object of the position was removed by the character commands already.
    charas[size_t(position)] = object;
    if (!object) return;
    const int32_t from = IsRightPosition(position) ? 20 : -20;
    DrawEffect entry = FadeIn(10);
    entry.move(0, 0, from, 0, 0);
    entry.move(0, 10, -from, 0, 0);
    object->AddDrawEffect(entry);
    drawObjects->AddCharacter(object);
}

// The plate is shown before activeCount is raised, so the first active character's plate takes
// place 0. An inactive character is greyed and moved to the grey layer after ShowChara has added
// it.
void sopsopADVDrawLayer::ShowCharaObject(int32_t position, bool active) {
    if (active) {
        ShowNamePlate(position);
        ++activeCount;
    }
    ShowChara(position);
    if (!active) {
        if (IDrawObject* chara = CharaAt(position)) {
            chara->SetColorValue(kGreyed);
            drawObjects->Place(kGreyCharaLayer, charas[size_t(position)]);
        }
    }
}

// wasActive has to match how the character was counted in; otherwise activeCount drifts and later
// plates go to the wrong place.
void sopsopADVDrawLayer::RemoveCharaObject(int32_t position, bool wasActive) {
    RemoveNamePlate(position);
    if (CharaAt(position)) DeleteAndDrop(charas[size_t(position)]);
    if (wasActive) --activeCount;
}

void sopsopADVDrawLayer::ActivateChara(int32_t position) {
    ShowNamePlate(position);
    if (IDrawObject* chara = CharaAt(position)) {
        chara->SetColorValue(kOpaqueWhite);
        drawObjects->Place(kActiveCharaLayer, charas[size_t(position)]);
    }
    ++activeCount;
}

// activeCount is lowered even when the position holds no object, just as ActivateChara raises it
// in that case.
void sopsopADVDrawLayer::DeactivateChara(int32_t position) {
    RemoveNamePlate(position);
    if (IDrawObject* chara = CharaAt(position)) {
        chara->SetColorValue(kGreyed);
        drawObjects->Place(kGreyCharaLayer, charas[size_t(position)]);
    }
    --activeCount;
}

std::shared_ptr<IDrawObject> sopsopADVDrawLayer::GetCharaObject(int32_t position) {
    if (!CharaAt(position)) return nullptr;
    return charas[size_t(position)];
}

// The position also serves as the plate index and is limited to 0..3. The clamp turns a negative
// activeCount into place 0. The plate is centred on kPlateX with half its width cut to whole
// pixels: a width of 75 gives x 94 - 37 = 57, and with activeCount 1 its y is 506.
void sopsopADVDrawLayer::ShowNamePlate(int32_t position) {
    if (position < 0 || position >= kPlatePlaces) return;
    const stCharaEntry* entry = owner->FindCharaBySlot(position);
    if (!entry) return;
    // A plate still shown for the position would stay on screen with no record.
    RemoveNamePlate(position);
    // Only two places were laid out; further active characters go on below, 40 apart.
    const int32_t place = std::clamp(activeCount, 0, kPlatePlaces - 1);
    CADVRect size{};
    auto plate = owner->CreateStringObject(entry->namePlate.c_str(), {0, 0}, nullptr, &size);
    if (!plate) return;
    plate->SetPosition({kPlateX - float(int32_t(size.w) / 2), kPlateY + kPlateStep * float(place)});
    namePlates[size_t(position)] = {1, plate};
    drawObjects->Add(kPlateLayer, plate);
}

void sopsopADVDrawLayer::RemoveNamePlate(int32_t position) {
    if (position < 0 || position >= kPlatePlaces) return;
    stNamePlate& plate = namePlates[size_t(position)];
    DeleteAndDrop(plate.object);
    plate.shown = 0;
}

// The panel is added at once; the arrows are only made here, and DrawBacklog decides whether each
// of them shows. Opening always starts at entry 0.
void sopsopADVDrawLayer::OpenBacklog() {
    backlogPanel = MakeImage(kBacklog, {5, 0, 1280, 677}, 0, 26);
    drawObjects->Add(kBacklogLayer, backlogPanel);
    backlogIndex = backlogTop = 0;
    backlogUp = MakeImage(kBacklog, {0, 677, 84, 57}, 600, 35);
    backlogDown = MakeImage(kBacklog, {84, 677, 84, 57}, 600, 658);
}

// backlogIndex can grow to count - 3, the top of the last three-row page: with 10 entries it stops
// at 7, showing entries 7 to 9.
void sopsopADVDrawLayer::ScrollBacklog(bool towardNewer) {
    // Signed: with 0 or 1 entries "count - 2" is below zero and nothing scrolls.
    const int32_t count = int32_t(owner->backlog.size());
    if (towardNewer) {
        if (backlogIndex != 0) --backlogIndex;
    } else if (backlogIndex + 1 < count - 2) {
        ++backlogIndex;
    }
    backlogTop = backlogIndex;
}

// The rows are rebuilt on every call: the row layer is cleared, and then up to three entries from
// backlogTop are laid out. Row 0, the entry at backlogTop, is drawn lowest: 208·(2 - row) + 83
// plus -10, 0 or +10 gives y 489, 291 and 93. Names are centred on x 161, and texts start at x
// 298.
void sopsopADVDrawLayer::DrawBacklog() {
    const int32_t count = int32_t(owner->backlog.size());
    const int32_t top = backlogTop;
    // A top past the entry count draws nothing; a top equal to the count leaves no rows but still
    // sets the arrows.
    if (top < 0 || top > count) return;
    drawObjects->Remove(kBacklogRowLayer);
    for (int32_t e = top; e < count && e < top + 3; ++e) {
        const int32_t row = e - top;
        const float y = float(208 * (2 - row) + 83 + (row == 0 ? -10 : row == 2 ? 10 : 0));
        const stBacklogEntry& entry = owner->backlog[size_t(e)];
        const uint32_t colour = e == 0 ? kBacklogLatest : e == count - 1 ? kBacklogOldest : kBacklogOther;
        // The texts were shown once already; a row that no longer lays out is left empty.
        try {
            if (!entry.namePlate.empty()) {
                CADVRect size{};
                auto name = owner->CreateStringObject(entry.namePlate.c_str(), {0, 0}, nullptr, &size);
                if (name) {
                    name->SetColorValue(colour);
                    name->SetPosition({161.0f - float(int32_t(size.w * 0.5f)), y});
                    drawObjects->Add(kBacklogRowLayer, name);
                }
            }
            if (!entry.text.empty()) {
                CADVRect size{};
                auto text = owner->CreateStringObject(entry.text.c_str(), {0, 0}, &kBacklogWrap, &size);
                if (text) {
                    text->SetColorValue(colour);
                    text->SetPosition({298.0f, y});
                    drawObjects->Add(kBacklogRowLayer, text);
                }
            }
        } catch (...) {
            LogWarning("talk: backlog entry %d could not be laid out", int(e));
        }
    }
    // The up arrow shows while ScrollBacklog(false) can still move the index (index < count - 3),
    // the down arrow while the index is at least 1; with 10 entries at index 7 only the down arrow
    // shows.
    if (backlogUp) {
        if (backlogIndex < count - 3)
            drawObjects->Place(kBacklogLayer, backlogUp);
        else
            drawObjects->RemoveObject(backlogUp.get());
    }
    if (backlogDown) {
        if (backlogIndex < 1)
            drawObjects->RemoveObject(backlogDown.get());
        else
            drawObjects->Place(kBacklogLayer, backlogDown);
    }
}

// The row texts go with their layer; the panel and arrows are flagged and released, so the next
// OpenBacklog makes them anew.
void sopsopADVDrawLayer::CloseBacklog() {
    drawObjects->Remove(kBacklogRowLayer);
    DeleteAndDrop(backlogPanel);
    DeleteAndDrop(backlogDown);
    DeleteAndDrop(backlogUp);
}

// The backgrounds are the pictures from the first ending's on, one for each kind.
static_assert(uint32_t(sopsopADVDrawLayer::kImageCount - sopsopADVDrawLayer::kEnding1) == kBackgroundKinds);

// Unknown kinds are ignored. Each background covers the screen on the frame layer; the deque holds
// weak references with the newest last, and when a fifth one is pushed, the oldest is deleted if
// still alive and popped, so at most four stay.
void sopsopADVDrawLayer::DrawBG(uint32_t kind) {
    if (kind >= kBackgroundKinds) return;
    auto background = MakeImage(int(kEnding1 + kind), {0, 0, 1280, 720}, 0, 0);
    drawObjects->Add(kFrameLayer, background);
    backgrounds.push_back(background);
    if (backgrounds.size() <= kMaxStackedBackgrounds) return;
    if (std::shared_ptr<ImageDrawObject> hidden = backgrounds.front().lock()) DeleteAndDrop(hidden);
    backgrounds.pop_front();
}

// Only layers 0 to 12 are cleared, leaving the auto icon and an open backlog on their negative
// layers. The window fades in over fadeFrames when that is positive; at 0 or below it shows at
// once.
void sopsopADVDrawLayer::SetEndingMode(int32_t fadeFrames) {
    mode = 1;
    for (int32_t layer = 0; layer <= 12; ++layer) drawObjects->Remove(layer);
    ShowWindowLayers();
    ClearForMode();
    window = MakeImage(kSystem, kWindowSource, kWindowX, kWindowY);
    messagePos = {kMessageX, kMessageY};
    if (fadeFrames > 0) window->SetDrawEffect(FadeIn(uint32_t(fadeFrames)));
    drawObjects->Place(kWindowLayer, window);
}

// The frames are rebuilt at their default-mode positions and each is given the same fade;
// ShowWindow then places them, clearing the ornament's effect and starting its turn.
void sopsopADVDrawLayer::SetDefaultMode(int32_t fadeFrames) {
    mode = 0;
    for (int32_t layer = 0; layer <= 12; ++layer) drawObjects->Remove(layer);
    ShowWindowLayers();
    ClearForMode();
    MakeFrames(true);
    messagePos = {kMessageX, kMessageY};
    if (fadeFrames > 0) {
        const DrawEffect fade = FadeIn(uint32_t(fadeFrames));
        for (auto* piece : {&leftFrame, &rightFrame, &leftSide, &rightSide, &ornament, &window})
            (*piece)->SetDrawEffect(fade);
    }
    ShowWindow();
}
