#include "engine/draw/DrawQueue.h"

#include <algorithm>

#include "engine/draw/Screen.h"
#include "platform/DxGraphics.h"
#include "platform/StateReset.h"

std::vector<DrawCommand> g_DrawCommands;

namespace {
constexpr double kPi = 3.1415927410125732;  // pi in single precision, used as a double

constexpr int kBlendKinds[kMaxBlendId + 1] = {
    kDxBlendNone,      kDxBlendAlpha,        kDxBlendAdd,     kDxBlendSub,
    kDxBlendMulAlpha,  kDxBlendInvSrc,       kDxBlendAlphaX4, kDxBlendAddX4,
    kDxBlendDestColor, kDxBlendInvDestColor, kDxBlendSrcColor, kDxBlendHalfAdd,
};

// Truncates toward zero; values beyond the int range (or NaN) would be undefined to cast.
int TruncateToInt(float v) {
    if (!(v > -2147483520.0f)) return v != v ? 0 : -2147483520;
    if (!(v < 2147483520.0f)) return 2147483520;
    return static_cast<int>(v);
}

void ResetDrawQueue() {
    g_DrawCommands.clear();
    g_DrawCommands.shrink_to_fit();
}
REGISTER_STATE_RESET(ResetDrawQueue);
}  // namespace

int BlendKindForId(int blendId) {
    if (blendId < 0 || blendId > kMaxBlendId) blendId = kDefaultBlendId;
    return kBlendKinds[blendId];
}

void SetBlendById(int alpha, int blendId) { DxSetBlend(BlendKindForId(blendId), alpha); }

void EnqueueDrawCommand(ImageGroup* group, const stDrawRect& source, const stDrawRect& destination,
                        uint16_t depth, uint32_t angle, float pivotX, float pivotY, uint32_t colour, int flip) {
    if (group == nullptr || group->handles.empty()) return;
    if (colour < 0x01000000u) return;
    if (source.w <= 0.0f || source.h <= 0.0f) return;
    if (destination.h <= 0.0f) return;
    DrawCommand command;
    command.group = group;
    command.source = source;
    command.destination = destination;
    command.depth = depth;
    command.colour = colour;
    command.angle = angle;
    command.pivotX = pivotX;
    command.pivotY = pivotY;
    command.flip = flip;
    command.translucent = group->blendId != 0 && (colour >> 24) < 255 ? 1 : 0;
    g_DrawCommands.push_back(command);
}

void EnqueueSprite(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t depth,
                   uint32_t colour) {
    EnqueueDrawCommand(GetImageGroup(slot), source, destination, depth, 0, 0.5f, 0.5f, colour, 0);
}

void EnqueueSpriteFromGroup(ImageGroup* group, const stDrawRect& source, const stDrawRect& destination,
                            uint16_t depth, uint32_t colour, int flip) {
    EnqueueDrawCommand(group, source, destination, depth, 0, 0.5f, 0.5f, colour, flip);
}

void EnqueueSpriteEx(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t depth,
                     uint32_t angle, float pivotX, float pivotY, uint32_t colour, int flip) {
    EnqueueDrawCommand(GetImageGroup(slot), source, destination, depth, angle, pivotX, pivotY, colour, flip);
}

void InitDrawQueue() {
    if (g_ImageGroupCount == 0) {
        g_ImageGroupCount = 90;
        ResizeImageGroupTable();
    }
    g_DrawCommands.reserve(kDrawQueueReserve);
}

bool CompareDrawCommand(const DrawCommand& a, const DrawCommand& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.translucent < b.translucent;
}

void FlushDrawQueue() {
    if (g_DrawCommands.empty()) return;
    std::stable_sort(g_DrawCommands.begin(), g_DrawCommands.end(), CompareDrawCommand);
    for (const auto& command : g_DrawCommands) ExecuteDrawCommand(command);
}

void ExecuteDrawCommand(const DrawCommand& command) {
    const ImageGroup& group = *command.group;
    const double scale = g_ScreenConfig.scale;
    DxSetSamplingFilter(scale != 1.0 || group.bilinear ? kDxFilterBilinear : kDxFilterNearest);
    SetBlendById(static_cast<int>(command.colour >> 24), group.blendId);
    DxSetBrightness((command.colour >> 16) & 0xFF, (command.colour >> 8) & 0xFF, command.colour & 0xFF);
    DxSetSpriteDepth(static_cast<float>(command.depth / 65535.0));
    if (group.handles.empty() || group.handles[0] == -1) return;

    const stDrawRect& src = command.source;
    const stDrawRect& dst = command.destination;
    const float x = static_cast<float>(dst.x * scale + g_ScreenOffsetX) +
                    static_cast<float>(command.pivotX * dst.w * scale);
    const float y = static_cast<float>(dst.y * scale + g_ScreenOffsetY) +
                    static_cast<float>(command.pivotY * dst.h * scale);
    const int srcX = TruncateToInt(src.x), srcY = TruncateToInt(src.y);
    const int srcW = TruncateToInt(src.w), srcH = TruncateToInt(src.h);
    const double scaleX = dst.w * scale / src.w;
    const double scaleY = dst.h * scale / src.h;
    const uint32_t turn = command.angle & 0xFFFFu;
    double radians = turn == 0 ? 0.0 : turn * 2.0 * kPi / 65536.0;
    if (command.flip == 2) radians += kPi;
    const int mirror = command.flip == 1 || command.flip == 2 ? 1 : 0;
    // The centre and the scale use the source size as given, so the pivot point of the
    // source lands on the pivot point of the destination even for fractional sizes.
    DxDrawSubImageRotated(x, y, srcX, srcY, srcW, srcH, src.w * command.pivotX, src.h * command.pivotY, scaleX,
                          scaleY, radians, group.handles[0], 1, mirror);
}
