#include "engine/draw/DrawQueue.h"

#include <algorithm>

#include "engine/draw/Screen.h"
#include "platform/DxGraphics.h"
#include "platform/StateReset.h"

std::vector<DrawCommand> g_DrawCommands;

namespace {
constexpr double kPi = 3.1415927410125732;  // pi in single precision, used as a double

constexpr int kBlendKinds[kMaxBlendId + 1] = {
    kDxBlendNone,      kDxBlendAlpha,        kDxBlendAdd,      kDxBlendSub,
    kDxBlendMulAlpha,  kDxBlendInvSrc,       kDxBlendAlphaX4,  kDxBlendAddX4,
    kDxBlendDestColor, kDxBlendInvDestColor, kDxBlendSrcColor, kDxBlendHalfAdd,
};

// Truncates toward zero; values beyond the int range (or NaN) would be undefined to cast.
int TruncateToInt(float v) {
    if (!(v > -2147483520.0f)) return v != v ? 0 : -2147483520;
    if (!(v < 2147483520.0f)) return 2147483520;
    return static_cast<int>(v);
}

// The sort's scratch: keys, the order being built and the commands in their new order.
std::vector<uint32_t> g_sortKeys;
std::vector<uint32_t> g_sortOrder, g_sortSpare;
std::vector<DrawCommand> g_sortedCommands;

void ResetDrawQueue() {
    g_DrawCommands.clear();
    g_DrawCommands.shrink_to_fit();
    for (std::vector<uint32_t>* v : {&g_sortKeys, &g_sortOrder, &g_sortSpare}) {
        v->clear();
        v->shrink_to_fit();
    }
    g_sortedCommands.clear();
    g_sortedCommands.shrink_to_fit();
}

// The order CompareDrawCommand gives, stable: a radix sort over the key (depth from the back,
// then the translucent flag), a byte at a time from the lowest, skipping the bytes that every
// key shares. A frame queues thousands of commands from a few dozen depths; moving the large
// records through a merge sort cost more than drawing them.
void SortDrawCommands() {
    const size_t n = g_DrawCommands.size();
    g_sortKeys.resize(n);
    g_sortOrder.resize(n);
    g_sortSpare.resize(n);
    bool sorted = true;
    for (size_t i = 0; i < n; ++i) {
        const DrawCommand& c = g_DrawCommands[i];
        g_sortKeys[i] = static_cast<uint32_t>(0xFFFFu - c.depth) << 8 | c.translucent;
        g_sortOrder[i] = static_cast<uint32_t>(i);
        sorted = sorted && (i == 0 || g_sortKeys[i - 1] <= g_sortKeys[i]);
    }
    if (sorted) return;
    for (int shift = 0; shift < 24; shift += 8) {
        size_t count[257] = {};
        for (size_t i = 0; i < n; ++i) ++count[(g_sortKeys[i] >> shift & 0xFFu) + 1];
        if (std::find(count + 1, count + 257, n) != count + 257) continue;
        for (int b = 0; b < 256; ++b) count[b + 1] += count[b];
        for (size_t i = 0; i < n; ++i) {
            const uint32_t at = g_sortOrder[i];
            g_sortSpare[count[g_sortKeys[at] >> shift & 0xFFu]++] = at;
        }
        g_sortOrder.swap(g_sortSpare);
    }
    g_sortedCommands.clear();
    g_sortedCommands.reserve(n);
    for (const uint32_t at : g_sortOrder) g_sortedCommands.push_back(g_DrawCommands[at]);
    g_DrawCommands.swap(g_sortedCommands);
}
REGISTER_STATE_RESET(ResetDrawQueue);
}  // namespace

int BlendKindForId(int blendId) {
    if (blendId < 0 || blendId > kMaxBlendId) blendId = kDefaultBlendId;
    return kBlendKinds[blendId];
}

void SetBlendById(int alpha, int blendId) {
    DxSetBlend(BlendKindForId(blendId), alpha);
}

void EnqueueDrawCommand(ImageGroup* group, const stDrawRect& source, const stDrawRect& destination,
                        uint16_t depth, uint32_t angle, float pivotX, float pivotY, uint32_t colour,
                        int flip) {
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
    SortDrawCommands();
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
    DxDrawSubImageRotated(x, y, srcX, srcY, srcW, srcH, src.w * command.pivotX, src.h * command.pivotY,
                          scaleX, scaleY, radians, group.handles[0], 1, mirror);
}
