#pragma once
// The frame's sprite queue. Scenes and objects queue commands in any order during a frame;
// FlushDrawQueue draws them back to front by depth, mapped from the logical screen into
// the window.
#include <cstdint>
#include <vector>

#include "engine/draw/DrawRect.h"
#include "engine/draw/ImageGroup.h"

struct DrawCommand {
    ImageGroup* group = nullptr;  // draws the group's first image handle
    stDrawRect source;            // image pixels
    stDrawRect destination;       // logical screen pixels
    uint16_t depth = 0;           // larger is drawn first (further back)
    uint32_t colour = 0;          // ARGB: A blend alpha, RGB brightness (255 unchanged)
    uint32_t angle = 0;           // low 16 bits: 65536 a turn, about the pivot
    float pivotX = 0.5f;          // fractions of the size; the same point of source and
    float pivotY = 0.5f;          // destination coincide
    int flip = 0;                 // 0 none, 1 mirrored left-right, 2 mirrored and half a turn
    uint8_t translucent = 0;      // the group blends (id not 0) and alpha is below 255
};

constexpr int kDrawQueueReserve = 1000;
extern std::vector<DrawCommand> g_DrawCommands;

// Queues one command, unless the group holds no image, the alpha is 0, the source has no
// area or the destination height is 0 or less.
void EnqueueDrawCommand(ImageGroup* group, const stDrawRect& source, const stDrawRect& destination,
                        uint16_t depth, uint32_t angle, float pivotX, float pivotY, uint32_t colour,
                        int flip);
// By slot number of g_ImageSlots; angle 0, pivot at the centre, no flip.
void EnqueueSprite(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t depth,
                   uint32_t colour);
// Angle 0, pivot at the centre.
void EnqueueSpriteFromGroup(ImageGroup* group, const stDrawRect& source, const stDrawRect& destination,
                            uint16_t depth, uint32_t colour, int flip);
void EnqueueSpriteEx(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t depth,
                     uint32_t angle, float pivotX, float pivotY, uint32_t colour, int flip);

// Start-up: sizes the image-group table when start-up has not, and reserves the queue.
void InitDrawQueue();
// Sorts (depth descending, opaque before translucent, then queue order) and draws the queue.
// The queue stays as it is.
void FlushDrawQueue();
// True when a is drawn before b.
bool CompareDrawCommand(const DrawCommand& a, const DrawCommand& b);
void ExecuteDrawCommand(const DrawCommand& command);

// The library's blend for an image group's blend id (0 to 11); any other id draws with
// alpha blending.
constexpr int kMaxBlendId = 11;
constexpr int kDefaultBlendId = 1;
int BlendKindForId(int blendId);
void SetBlendById(int alpha, int blendId);
