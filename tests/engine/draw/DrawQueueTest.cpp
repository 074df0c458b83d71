/*
 * Tests the sprite draw queue against a headless backend that records each library call. Each test
 * queues commands through EnqueueSprite, EnqueueSpriteEx or EnqueueDrawCommand, runs
 * FlushDrawQueue, and reads back the recorded Sprite calls. The fixture tags every command by its
 * source x, so the flushed order can be read from srcX. SetUp prepares a 1280x720 library, the
 * queue, and three 16x16 white slots with blend ids 0, 1 and 2. The file also checks the two
 * white-with-alpha colour helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "engine/draw/DrawColour.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/ImageGroup.h"
#include "engine/draw/Screen.h"
#include "platform/DxCore.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "support/HeadlessTest.h"

namespace {

// The angle expectations are built from this float-precision pi, so EXPECT_DOUBLE_EQ passes only
// if the library angles use the same value.
constexpr double kPiF = 3.1415927410125732;

class DrawQueueTest : public HeadlessTest {
protected:
    void SetUp() override {
        // Window, scale and screen mode are set before DxInitLibrary; the draw queue and the
        // images are created after it.
        HeadlessTest::SetUp();
        UseWindow(1280, 720);
        DxSetScreenMode(1280, 720, 32, 60);
        ASSERT_EQ(DxInitLibrary(), 0);
        DxHeadlessSetRasterize(false);
        InitDrawQueue();
        const std::vector<uint8_t> px(16 * 16 * 4, 255);
        for (int slot : {1, 2, 3}) {
            g_ImageSlots[slot].handles = {DxCreateImageFromPixels(16, 16, px.data())};
            m_handleOfSlot[slot] = g_ImageSlots[slot].handles[0];
        }
        g_ImageSlots[1].blendId = 0;  // opaque
        g_ImageSlots[2].blendId = 1;  // alpha
        g_ImageSlots[3].blendId = 2;  // additive
    }
    static void UseWindow(int width, int height) {
        // The logical screen stays 1280x720 whatever the arguments. Only the window changes, so
        // UpdateScreenScale derives the scale and bars from the window alone.
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
        g_ScreenConfig.windowWidth = width;
        g_ScreenConfig.windowHeight = height;
        UpdateScreenScale();
    }
    static std::vector<stDxDrawCall> Sprites() {
        std::vector<stDxDrawCall> out;
        for (const auto& call : DxHeadlessDrawCalls())
            if (call.kind == eDxCallKind::Sprite) out.push_back(call);
        return out;
    }
    // Flushes and returns the source x of each drawn sprite (the tests tag commands by it).
    static std::vector<int> FlushTags() {
        // The call record is cleared first so that only this flush is read. The command queue
        // itself is kept, so calling this twice draws the same commands twice.
        DxHeadlessClearDrawCalls();
        FlushDrawQueue();
        std::vector<int> tags;
        for (const auto& call : Sprites()) tags.push_back(call.srcX);
        return tags;
    }
    static void Queue(int slot, int tag, uint16_t depth, uint32_t colour = 0xFFFFFFFFu) {
        // The tag becomes the x of a 1x1 source. Every destination is the same 10x10 square at the
        // origin.
        EnqueueSprite(slot, {static_cast<float>(tag), 0, 1, 1}, {0, 0, 10, 10}, depth, colour);
    }
    int m_handleOfSlot[4] = {};
};

// Of these cases, the following keep a command out: a missing group, a group with no handles,
// alpha byte 0, a source width of 0 or height of -1, and a zero destination height. A -1 handle, a
// zero or negative destination width, and a source far outside the int range are still queued.
TEST_F(DrawQueueTest, RejectsCommandsThatCannotDraw) {
    struct stCase {
        const char* name;
        ImageGroup* group;
        stDrawRect source, destination;
        uint32_t colour;
        bool queued;
    };
    ImageGroup empty;
    ImageGroup failed;
    failed.handles = {-1};
    const stDrawRect src{0, 0, 4, 4}, dst{0, 0, 8, 8};
    const stCase cases[] = {
        {"no group", nullptr, src, dst, 0xFFFFFFFFu, false},
        {"group without image", &empty, src, dst, 0xFFFFFFFFu, false},
        {"failed load is queued (draws nothing)", &failed, src, dst, 0xFFFFFFFFu, true},
        {"alpha 0", &g_ImageSlots[1], src, dst, 0x00FFFFFFu, false},
        {"alpha 1", &g_ImageSlots[1], src, dst, 0x01FFFFFFu, true},
        {"source width 0", &g_ImageSlots[1], {0, 0, 0, 4}, dst, 0xFFFFFFFFu, false},
        {"source height negative", &g_ImageSlots[1], {0, 0, 4, -1}, dst, 0xFFFFFFFFu, false},
        {"destination height 0", &g_ImageSlots[1], src, {0, 0, 8, 0}, 0xFFFFFFFFu, false},
        {"destination width 0 is not tested", &g_ImageSlots[1], src, {0, 0, 0, 8}, 0xFFFFFFFFu, true},
        {"destination width negative", &g_ImageSlots[1], src, {0, 0, -10, 8}, 0xFFFFFFFFu, true},
        {"source beyond the int range", &g_ImageSlots[1], {-1e20f, 0, 1e20f, 4}, dst, 0xFFFFFFFFu, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_DrawCommands.clear();
        EnqueueDrawCommand(c.group, c.source, c.destination, 100, 0, 0.5f, 0.5f, c.colour, 0);
        EXPECT_EQ(g_DrawCommands.size(), c.queued ? 1u : 0u);
        FlushDrawQueue();  // must be safe whatever was queued
    }
    g_DrawCommands.clear();
    // Slots -1 and kImageGroupSlotCount lie just outside the valid indices on each side, and
    // EnqueueSprite queues neither.
    EnqueueSprite(-1, src, dst, 1, 0xFFFFFFFFu);
    EnqueueSprite(kImageGroupSlotCount, src, dst, 1, 0xFFFFFFFFu);
    EXPECT_TRUE(g_DrawCommands.empty());
}

// Traced order: depth 65535 (tag 4) comes first. At depth 500 the opaque commands 2, 3, 6 and 7
// keep their queue order, followed by the translucent 1 and 8. Depth 0 (tag 5) comes last. In
// these cases a command is translucent when its blend id is not 0 and its alpha is below 255.
TEST_F(DrawQueueTest, DrawsBackToFrontOpaqueFirstThenInQueueOrder) {
    Queue(2, 1, 500, 0x80FFFFFFu);  // translucent, same depth as the next two
    Queue(1, 2, 500);
    Queue(1, 3, 500);
    Queue(1, 4, 65535);
    Queue(2, 5, 0);
    Queue(3, 6, 500);               // additive at full alpha is not translucent
    Queue(1, 7, 500, 0x80FFFFFFu);  // blend id 0 is never translucent
    Queue(3, 8, 500, 0x40FFFFFFu);
    EXPECT_EQ(FlushTags(), (std::vector<int>{4, 2, 3, 6, 7, 1, 8, 5}));
    // The library depth follows the command depth.
    const auto sprites = Sprites();
    // The endpoints show the mapping: depth 65535 is drawn first at library depth 1.0, and depth 0
    // is drawn last at 0.0.
    EXPECT_FLOAT_EQ(sprites.front().depth, 1.0f);
    EXPECT_FLOAT_EQ(sprites.back().depth, 0.0f);
    // Flushing does not empty the queue.
    EXPECT_EQ(g_DrawCommands.size(), 8u);
}

// A frame's worth of commands over a few dozen depths, some of them at the far ends of the
// range, opaque and translucent mixed: the same order as a stable sort by the rule above.
TEST_F(DrawQueueTest, AFullQueueKeepsTheStableOrder) {
    std::mt19937 rng(3);
    const uint16_t depths[] = {0, 1, 255, 256, 257, 39767, 40767, 65279, 65280, 65534, 65535};
    struct stQueued {
        int tag;
        uint16_t depth;
        bool translucent;
    };
    std::vector<stQueued> queued;
    g_DrawCommands.clear();
    for (int tag = 0; tag < 3000; ++tag) {
        const uint16_t depth =
            tag % 3 == 0 ? depths[rng() % 11] : static_cast<uint16_t>(30000 + rng() % 40 * 100);
        const bool translucent = rng() % 4 == 0;
        Queue(translucent ? 2 : 1, tag, depth, translucent ? 0x80FFFFFFu : 0xFFFFFFFFu);
        queued.push_back({tag, depth, translucent});
    }
    // Higher depth first, and opaque before translucent at equal depth. stable_sort keeps queue
    // order among the remaining ties.
    std::stable_sort(queued.begin(), queued.end(), [](const stQueued& a, const stQueued& b) {
        return a.depth != b.depth ? a.depth > b.depth : a.translucent < b.translucent;
    });
    std::vector<int> expected;
    for (const stQueued& q : queued) expected.push_back(q.tag);
    EXPECT_EQ(FlushTags(), expected);
    // Already in order: drawn as queued.
    EXPECT_EQ(FlushTags(), expected);
}

TEST_F(DrawQueueTest, BlendIdsMapToLibraryKindsAndUnknownIdsUseAlpha) {
    const int expected[] = {0, 1, 2, 3, 11, 10, 12, 13, 8, 9, 14, 15};
    for (int id = 0; id <= 11; ++id) EXPECT_EQ(BlendKindForId(id), expected[id]) << id;
    // An id out of range must not inherit the previous command's additive blend.
    g_ImageSlots[4].handles = g_ImageSlots[1].handles;
    g_ImageSlots[4].blendId = 12;
    // Depth 2 beats depth 1, so the additive sprite is flushed first and the unknown id comes
    // straight after it.
    Queue(3, 1, 2);
    Queue(4, 2, 1, 0x80FFFFFFu);
    FlushTags();
    const auto sprites = Sprites();
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[0].blendKind, kDxBlendAdd);
    EXPECT_EQ(sprites[1].blendKind, kDxBlendAlpha);
    EXPECT_EQ(sprites[1].blendAlpha, 0x80);
}

TEST_F(DrawQueueTest, MapsPositionPivotAndSizeIntoTheWindow) {
    struct stCase {
        const char* name;
        int windowW, windowH;
        stDrawRect source, destination;
        float pivotX, pivotY;
        float x, y, centreX, centreY;
        double scaleX, scaleY;
        int filter;
    };
    // First case traced: destination {100, 50, 32, 16} with pivot 0.5 gives x = 100 + 0.5 * 32 =
    // 116 and y = 50 + 0.5 * 16 = 58. The centre is the pivot times the source size (8, 8), and
    // the scale is destination over source (32 / 16 = 2). The 1024x576 window multiplies these by
    // 0.8, giving 116 * 0.8 = 92.8. The 1280x800 window adds its 40-pixel offset: 10 + 8 + 40 =
    // 58.
    const stCase cases[] = {
        {"scale 1 centre pivot",
         1280,
         720,
         {0, 0, 16, 16},
         {100, 50, 32, 16},
         0.5f,
         0.5f,
         116,
         58,
         8,
         8,
         2.0,
         1.0,
         kDxFilterNearest},
        {"scale 0.8",
         1024,
         576,
         {0, 0, 16, 16},
         {100, 50, 32, 16},
         0.5f,
         0.5f,
         92.8f,
         46.4f,
         8,
         8,
         1.6,
         0.8,
         kDxFilterBilinear},
        {"bars above and below",
         1280,
         800,
         {2, 4, 8, 8},
         {10, 10, 8, 8},
         0.0f,
         1.0f,
         10,
         58,
         0,
         8,
         1.0,
         1.0,
         kDxFilterNearest},
        // The rectangle is truncated; the centre keeps the fractional size.
        {"fractional source is truncated",
         1280,
         720,
         {1.7f, 2.9f, 10.5f, 4.2f},
         {0, 0, 21, 8.4f},
         0.5f,
         0.5f,
         10.5f,
         4.2f,
         5.25f,
         2.1f,
         2.0,
         2.0,
         kDxFilterNearest},
        {"fractional source, corner pivot",
         1280,
         720,
         {0, 0, 7.5f, 3.5f},
         {0, 0, 15, 7},
         1.0f,
         0.25f,
         15,
         1.75f,
         7.5f,
         0.875f,
         2.0,
         2.0,
         kDxFilterNearest},
        {"zero width",
         1280,
         720,
         {0, 0, 16, 16},
         {0, 0, 0, 10},
         0.5f,
         0.5f,
         0,
         5,
         8,
         8,
         0.0,
         10.0 / 16,
         kDxFilterNearest},
        {"negative width",
         1280,
         720,
         {0, 0, 16, 16},
         {0, 0, -10, 10},
         0.5f,
         0.5f,
         -5,
         5,
         8,
         8,
         -10.0 / 16,
         10.0 / 16,
         kDxFilterNearest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseWindow(c.windowW, c.windowH);
        g_DrawCommands.clear();
        EnqueueSpriteEx(1, c.source, c.destination, 10, 0, c.pivotX, c.pivotY, 0xFFFFFFFFu, 0);
        FlushTags();
        const auto sprites = Sprites();
        ASSERT_EQ(sprites.size(), 1u);
        const auto& s = sprites[0];
        EXPECT_FLOAT_EQ(s.x, c.x);
        EXPECT_FLOAT_EQ(s.y, c.y);
        // Source x and width reach the library truncated to int (1.7 becomes 1, 10.5 becomes 10),
        // while the centre uses the unrounded size: 0.5 * 10.5 = 5.25.
        EXPECT_EQ(s.srcX, static_cast<int>(c.source.x));
        EXPECT_EQ(s.srcW, static_cast<int>(c.source.w));
        EXPECT_FLOAT_EQ(s.centreX, c.centreX);
        EXPECT_FLOAT_EQ(s.centreY, c.centreY);
        EXPECT_NEAR(s.scaleX, c.scaleX, 1e-6);
        EXPECT_NEAR(s.scaleY, c.scaleY, 1e-6);
        // Only the 1024x576 case, the one with a window scale other than 1, expects
        // kDxFilterBilinear here.
        EXPECT_EQ(s.filter, c.filter);
        EXPECT_EQ(s.handle, m_handleOfSlot[1]);
    }
}

TEST_F(DrawQueueTest, AnglesFlipsAndColourReachTheLibrary) {
    g_ImageSlots[1].bilinear = 1;
    // Depths 9 down to 6 make the flush order equal the queue order, so s[i] is the i-th command.
    EnqueueDrawCommand(&g_ImageSlots[1], {0, 0, 4, 4}, {0, 0, 4, 4}, 9, 0x4000, 0.5f, 0.5f, 0xFF102030u, 0);
    EnqueueDrawCommand(&g_ImageSlots[1], {0, 0, 4, 4}, {0, 0, 4, 4}, 8, 0x14000, 0.5f, 0.5f, 0xFFFFFFFFu, 1);
    EnqueueDrawCommand(&g_ImageSlots[1], {0, 0, 4, 4}, {0, 0, 4, 4}, 7, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 2);
    EnqueueDrawCommand(&g_ImageSlots[1], {0, 0, 4, 4}, {0, 0, 4, 4}, 6, 0, 0.5f, 0.5f, 0xFFFFFFFFu, 3);
    FlushTags();
    const auto s = Sprites();
    ASSERT_EQ(s.size(), 4u);
    // The angle is units * 2 * pi / 65536, so 0x4000 gives pi / 2.
    EXPECT_DOUBLE_EQ(s[0].angle, 0x4000 * 2.0 * kPiF / 65536.0);
    EXPECT_EQ(s[0].mirror, 0);
    EXPECT_EQ(s[0].red, 0x10);
    EXPECT_EQ(s[0].green, 0x20);
    EXPECT_EQ(s[0].blue, 0x30);
    EXPECT_EQ(s[0].filter, kDxFilterBilinear);
    EXPECT_DOUBLE_EQ(s[1].angle, s[0].angle);  // only the low 16 bits turn
    EXPECT_EQ(s[1].mirror, 1);
    EXPECT_DOUBLE_EQ(s[2].angle, kPiF);  // flip 2: mirrored and half a turn
    EXPECT_EQ(s[2].mirror, 1);
    EXPECT_DOUBLE_EQ(s[3].angle, 0.0);  // flip 3 draws as is
    EXPECT_EQ(s[3].mirror, 0);
    for (const auto& call : s) EXPECT_EQ(call.transparent, 1);
}

TEST_F(DrawQueueTest, FailedImageDrawsNothing) {
    g_ImageSlots[5].handles = {-1};
    Queue(5, 1, 1);
    FlushTags();
    EXPECT_TRUE(Sprites().empty());
}

// The two whites differ only outside 0..255: a fade that overshoots is clamped, a counter
// kept in a byte wraps. Swapping one for the other changes what such a frame shows.
TEST(DrawColourTest, WhiteClampsOrWrapsAnAlphaOutsideItsByte) {
    struct stCase {
        int alpha;
        uint32_t clamped, wrapped;
    };
    // Traced: 300 clamps to 255 but wraps to 300 - 256 = 44 = 0x2C; -1 clamps to 0 but wraps to
    // 255.
    const stCase cases[] = {{0, 0x00FFFFFFu, 0x00FFFFFFu},   {150, 0x96FFFFFFu, 0x96FFFFFFu},
                            {255, 0xFFFFFFFFu, 0xFFFFFFFFu}, {256, 0xFFFFFFFFu, 0x00FFFFFFu},
                            {300, 0xFFFFFFFFu, 0x2CFFFFFFu}, {-1, 0x00FFFFFFu, 0xFFFFFFFFu}};
    for (const stCase& c : cases) {
        EXPECT_EQ(WhiteWithAlpha(c.alpha), c.clamped) << c.alpha;
        EXPECT_EQ(WhiteWithAlphaByte(c.alpha), c.wrapped) << c.alpha;
    }
}

}  // namespace
