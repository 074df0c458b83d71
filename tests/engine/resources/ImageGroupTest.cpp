/*
 * Tests image groups, the slots of g_ImageSlots that hold decoded image handles for drawing. Plain
 * loads go through a handle cache that shares one decoded image among groups loading the same file
 * and counts references, so an image is deleted only when its last holder lets go. Groups loaded
 * through an AsyncLoadResourceList are held by the list instead and freed when it clears. Later
 * tests cover colour keys, damaged files and decoding ahead on worker threads. The fixture mounts
 * an archive holding two small PNGs of different sizes.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/draw/DrawQueue.h"
#include "engine/resources/HandleCache.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/resources/ResourceFixture.h"
#include "platform/DxGraphics.h"
#include "platform/DxHeadless.h"
#include "platform/DxLoadImage.h"
#include "platform/Log.h"

using Velmora::Resource::AsyncLoadResourceList;
using Velmora::Resource::CachedHandleCount;

namespace {

class ImageGroupTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        WriteFile("data.bin", Archive({{"img/a.png", PngBytes(Image(4, 2, 1))},
                                       {"img/b.png", PngBytes(Image(3, 3, 2))}}));
        MountGameFolder();
    }
    static ImageGroup* Slot(int i) { return &g_ImageSlots[size_t(i)]; }
    static std::vector<uint8_t> Pixels(int handle) {
        int w = 0, h = 0;
        std::vector<uint8_t> rgba;
        EXPECT_TRUE(DxHeadlessReadPixels(handle, &w, &h, rgba));
        return rgba;
    }
};

TEST_F(ImageGroupTest, OneFileInTwoGroupsDecodesOnceAndLivesUntilBothRelease) {
    // Judging by the checks on slot 7, the last two arguments become the group's bilinear and
    // blendId.
    ASSERT_TRUE(LoadImageGroup(u"img/a.png", Slot(5), 0, 1));
    ASSERT_TRUE(LoadImageGroup(u"img/b.png", Slot(6), 1, 2));
    ASSERT_TRUE(LoadImageGroup(u"img/a.png", Slot(7), 1, 2));
    // The same file in slots 5 and 7 gives the same handle with a cache count of 2, while each
    // slot keeps its own flags.
    EXPECT_EQ(Slot(5)->handles, Slot(7)->handles);
    EXPECT_EQ(Slot(7)->bilinear, 1);
    EXPECT_EQ(Slot(7)->blendId, 2);
    EXPECT_EQ(Slot(7)->ownsImages, 1);
    const int shared = Slot(5)->handles[0];
    EXPECT_EQ(CachedHandleCount(shared), 2);
    EXPECT_EQ(Pixels(shared), Image(4, 2, 1).pixels);
    const int before = DxGetImageCount();

    // Releasing one holder empties that slot but keeps the image: the count does not change and
    // DxGetImageSize still returns 0. After the second release the image is gone and
    // DxGetImageSize returns nonzero.
    ReleaseImageGroup(Slot(5));
    EXPECT_TRUE(Slot(5)->handles.empty());
    EXPECT_EQ(DxGetImageCount(), before);
    int w = 0, h = 0;
    EXPECT_EQ(DxGetImageSize(shared, &w, &h), 0);
    ReleaseImageGroup(Slot(7));
    EXPECT_EQ(DxGetImageCount(), before - 1);
    EXPECT_NE(DxGetImageSize(shared, &w, &h), 0);
    ReleaseImageGroup(Slot(6));
    EXPECT_EQ(DxGetImageCount(), 0);
}

TEST_F(ImageGroupTest, MissingFileReturnsFalseDrawsNothingAndIsNotCached) {
    EXPECT_FALSE(LoadImageGroup(u"img/none.png", Slot(3), 0, 1));
    // A failed load leaves the group holding -1, and -1 is never entered in the cache.
    EXPECT_EQ(Slot(3)->handles, std::vector<int>{-1});
    EXPECT_EQ(CachedHandleCount(-1), 0);
    g_DrawCommands.clear();
    EnqueueSprite(3, {0, 0, 4, 4}, {0, 0, 4, 4}, 100, 0xFFFFFFFFu);
    DxHeadlessClearDrawCalls();
    // The sprite queued for slot 3 reaches the flush but produces no Sprite call.
    FlushDrawQueue();
    for (const auto& call : DxHeadlessDrawCalls()) EXPECT_NE(call.kind, eDxCallKind::Sprite);

    // The file turns up later: the earlier failure was not remembered.
    UnmountFileSystem();
    WriteFile("img/none.png", PngBytes(Image(2, 2, 9)));
    MountFileSystem();
    EXPECT_TRUE(LoadImageGroup(u"img/none.png", Slot(3), 0, 1));
    EXPECT_NE(Slot(3)->handles[0], -1);

    // A failed load into a list finishes its item with failure.
    AsyncLoadResourceList list;
    std::vector<bool> outcomes;
    // The failed asynchronous load still adds one item, already finished and failed, so the list
    // counts as loaded.
    EXPECT_FALSE(LoadImageGroupAsync(list, u"img/other.png", Slot(4), 1));
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_FALSE(list.At(0).Success());
    EXPECT_TRUE(list.Clear());
}

TEST_F(ImageGroupTest, ReloadingInPlaceLoadsTheImageAgain) {
    ASSERT_TRUE(LoadImageGroup(u"img/a.png", Slot(2), 0, 1));
    // Loading into the same slot releases the slot's earlier reference first, so there is one
    // image with a count of 1, not 2.
    ASSERT_TRUE(LoadImageGroup(u"img/a.png", Slot(2), 0, 1));
    EXPECT_EQ(DxGetImageCount(), 1);
    EXPECT_EQ(CachedHandleCount(Slot(2)->handles[0]), 1);
    EXPECT_EQ(Pixels(Slot(2)->handles[0]), Image(4, 2, 1).pixels);
    // Loading a different file into the slot frees 'a', so one image remains.
    ASSERT_TRUE(LoadImageGroup(u"img/b.png", Slot(2), 0, 1));
    EXPECT_EQ(DxGetImageCount(), 1);
}

TEST_F(ImageGroupTest, ListOwnedGroupKeepsItsImageUntilTheListClears) {
    AsyncLoadResourceList list;
    ASSERT_TRUE(LoadImageGroupAsync(list, u"img/a.png", Slot(8), 2));
    // The list holds the reference, not the group, so ownsImages is 0.
    EXPECT_EQ(Slot(8)->bilinear, 1);
    EXPECT_EQ(Slot(8)->ownsImages, 0);
    EXPECT_TRUE(list.IsLoaded());
    // Releasing a list-owned group only empties its handles; the image lives on until the list
    // clears.
    ReleaseImageGroup(Slot(8));
    EXPECT_TRUE(Slot(8)->handles.empty());
    EXPECT_EQ(DxGetImageCount(), 1);
    EXPECT_TRUE(list.Clear());
    EXPECT_EQ(DxGetImageCount(), 0);

    // Cleared list, group still showing the load: emptied by the list.
    ASSERT_TRUE(LoadImageGroupAsync(list, u"img/a.png", Slot(8), 2));
    // Clearing the list also empties a group that still shows the list's load.
    EXPECT_TRUE(list.Clear());
    EXPECT_TRUE(Slot(8)->handles.empty());
}

TEST_F(ImageGroupTest, ListReleaseLeavesAGroupThatWasReloadedSince) {
    AsyncLoadResourceList stageList;
    AsyncLoadResourceList titleList;
    ASSERT_TRUE(LoadImageGroupAsync(stageList, u"img/a.png", Slot(9), 1));
    ASSERT_TRUE(LoadImageGroupAsync(titleList, u"img/b.png", Slot(9), 1));
    // Slot 9 now shows the second list's load. Clearing the first list frees 'a' but leaves the
    // slot holding 'b'.
    const int b = Slot(9)->handles[0];
    EXPECT_TRUE(stageList.Clear());
    EXPECT_EQ(Slot(9)->handles, std::vector<int>{b});
    EXPECT_EQ(DxGetImageCount(), 1);  // a is gone, b stays

    // Reloaded by a plain load of the same file: the group holds its own reference.
    ASSERT_TRUE(LoadImageGroup(u"img/b.png", Slot(9), 0, 1));
    EXPECT_TRUE(titleList.Clear());
    EXPECT_EQ(Slot(9)->handles, std::vector<int>{b});
    ReleaseImageGroup(Slot(9));
    EXPECT_EQ(DxGetImageCount(), 0);
}

TEST_F(ImageGroupTest, ReleaseAllEmptiesTheQueueAndTheTable) {
    ASSERT_TRUE(LoadImageGroup(u"img/a.png", Slot(0), 0, 1));
    ASSERT_TRUE(LoadImageGroup(u"img/b.png", Slot(56), 0, 2));
    EnqueueSprite(0, {0, 0, 4, 2}, {0, 0, 4, 2}, 100, 0xFFFFFFFFu);
    ASSERT_EQ(g_DrawCommands.size(), 1u);
    // ReleaseAllImageGroups also drops queued draw commands and empties g_ImageSlots itself.
    ReleaseAllImageGroups();
    EXPECT_TRUE(g_DrawCommands.empty());
    EXPECT_TRUE(g_ImageSlots.empty());
    EXPECT_EQ(DxGetImageCount(), 0);
}

TEST_F(ImageGroupTest, ImagesNotFromTheCacheAreDeletedWithTheirGroup) {
    ImageGroup screen;
    // DxCreateRenderImage images never pass through the cache, so releasing a group deletes them
    // directly.
    screen.handles = {DxCreateRenderImage(8, 8, 1)};
    ImageGroup cut;
    cut.baseHandle = DxCreateRenderImage(8, 8, 1);
    // With keepBase set, release sets baseHandle to -1 but leaves the image alive; cutOwningBase
    // leaves keepBase unset, so its base is deleted.
    cut.keepBase = 1;
    ImageGroup cutOwningBase;
    cutOwningBase.baseHandle = DxCreateRenderImage(8, 8, 1);
    ASSERT_EQ(DxGetImageCount(), 3);
    ReleaseImageGroup(&screen);
    ReleaseImageGroup(&cut);
    ReleaseImageGroup(&cutOwningBase);
    EXPECT_EQ(cut.baseHandle, -1);
    EXPECT_EQ(DxGetImageCount(), 1);  // the kept base
}

TEST_F(ImageGroupTest, TgaLoadsAndTheColourKeyClearsOnlyImagesWithoutAlpha) {
    // Two opaque RGBA pixels: magenta, then (10, 20, 30).
    const std::vector<uint8_t> px = {255, 0, 255, 255, 10, 20, 30, 255};
    UnmountFileSystem();
    datagen::stTgaOptions rgb;
    rgb.bitsPerPixel = 24;
    rgb.rle = true;
    WriteFile("img/rgb.tga", datagen::EncodeTga(2, 1, px.data(), rgb));
    WriteFile("img/rgba.tga", datagen::EncodeTga(2, 1, px.data()));
    MountFileSystem();

    ASSERT_TRUE(LoadImageGroup(u"img/rgb.tga", Slot(1), 0, 1));  // no key by default
    EXPECT_EQ(Pixels(Slot(1)->handles[0]), px);
    ReleaseImageGroup(Slot(1));

    // With key 0xFF00FF the magenta pixel's alpha (byte 3) becomes 0, while the other pixel's
    // alpha (byte 7) stays 255. The key also stays set as the current colour key.
    ASSERT_TRUE(LoadImageGroup(u"img/rgb.tga", Slot(1), 0, 1, 0xFF00FF));
    EXPECT_EQ(DxGetTransColor(), 0xFF00FF);
    EXPECT_EQ(Pixels(Slot(1)->handles[0])[3], 0);
    EXPECT_EQ(Pixels(Slot(1)->handles[0])[7], 255);
    // The 32-bit TGA already has alpha, so the key leaves it unchanged.
    ASSERT_TRUE(LoadImageGroup(u"img/rgba.tga", Slot(2), 0, 1, 0xFF00FF));
    EXPECT_EQ(Pixels(Slot(2)->handles[0]), px);

    // Without a key argument the load uses g_ImageColorKey; 0x0A141E is the second pixel's 10, 20,
    // 30, so that pixel's alpha is cleared.
    g_ImageColorKey = 0x0A141E;
    ASSERT_TRUE(LoadImageGroup(u"img/rgb.tga", Slot(1), 0, 1));
    EXPECT_EQ(Pixels(Slot(1)->handles[0])[7], 0);
}

TEST_F(ImageGroupTest, DamagedOrUnreadableImagesFailCleanly) {
    UnmountFileSystem();
    // A PNG signature followed by two zero bytes, and plain text; both must fail to decode.
    WriteFile("img/bad.png", datagen::Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    WriteFile("img/text.png", datagen::Bytes{'h', 'e', 'l', 'l', 'o'});
    MountFileSystem();
    EXPECT_FALSE(LoadImageGroup(u"img/bad.png", Slot(1), 0, 1));
    EXPECT_FALSE(LoadImageGroup(u"img/text.png", Slot(1), 0, 1));
    // A null path and null memory both give -1, and no image is left afterwards.
    EXPECT_EQ(DxLoadImage(nullptr), -1);
    EXPECT_EQ(DxLoadImageFromMemory(nullptr, 0), -1);
    EXPECT_EQ(DxGetImageCount(), 0);
    // 0x1000000 does not fit in 24 bits, so it is refused with -1.
    EXPECT_EQ(DxSetTransColor(0x1000000), -1);
}

// Start-up decodes its images ahead on worker threads: every load must come out as it would
// have without that (pixels, the colour key of the moment, failures and their log lines),
// whether the load finds its image decoded, being decoded, not begun, or asked for twice.
TEST_F(ImageGroupTest, ImagesDecodedAheadLoadExactlyAsWithoutAndFailuresReportAtTheLoad) {
    UnmountFileSystem();
    const std::vector<uint8_t> px = {255, 0, 255, 255, 10, 20, 30, 255};
    datagen::stTgaOptions rgb;
    rgb.bitsPerPixel = 24;
    rgb.rle = true;
    WriteFile("img/rgb.tga", datagen::EncodeTga(2, 1, px.data(), rgb));
    WriteFile("img/big.png", PngBytes(Image(300, 200, 7)));
    WriteFile("img/bad.png", datagen::Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
    MountFileSystem();
    // The list mixes image types, a large image, a damaged file and a missing file, and asks for
    // 'a' twice.
    const std::vector<std::u16string> files = {u"img/a.png",   u"img/rgb.tga",  u"img/big.png",
                                               u"img/bad.png", u"img/none.png", u"img/b.png",
                                               u"img/a.png"};
    std::vector<std::string> logged;
    const LogSink previous = SetLogSink([&](eLogLevel, const std::string& text) { logged.push_back(text); });
    // What each load gives (pixels, or empty for -1) and logs, with the key set at load time.
    const auto loadAll = [&] {
        std::vector<std::vector<uint8_t>> images;
        DxSetTransColor(0xFF00FF);
        for (const std::u16string& file : files) {
            const int handle = DxLoadImage(file.c_str());
            images.push_back(handle == -1 ? std::vector<uint8_t>() : Pixels(handle));
            if (handle != -1) DxDeleteImage(handle);
        }
        DxSetTransColor(kDxNoColorKey);
        return images;
    };
    const auto plain = loadAll();
    // std::exchange takes the plain pass's log and leaves logged empty for the next pass.
    const std::vector<std::string> plainLog = std::exchange(logged, {});
    ASSERT_EQ(plain.size(), files.size());
    EXPECT_EQ(plain[1][3], 0) << "the key clears the 24-bit image's magenta";
    EXPECT_TRUE(plain[3].empty());
    EXPECT_TRUE(plain[4].empty());
    // The passes that decode ahead must reproduce these two log lines exactly.
    ASSERT_EQ(plainLog.size(), 2u);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Decoding ahead happens while no key is set; the loads set the key afterwards, and their
        // pixels must still show the key in force at load time.
        DxDecodeImagesAhead(files);
        EXPECT_TRUE(logged.empty()) << "decoding ahead reports nothing of its own";
        EXPECT_EQ(loadAll(), plain);
        EXPECT_EQ(logged, plainLog);
        logged.clear();
        // Dropping the decoded images between rounds means each round decodes again.
        DxDropImagesDecodedAhead();
    }

    // Forgotten before any load took them: the loads decode for themselves.
    DxDecodeImagesAhead(files);
    DxDropImagesDecodedAhead();
    EXPECT_EQ(loadAll(), plain);
    EXPECT_EQ(logged, plainLog);
    SetLogSink(previous);
    EXPECT_EQ(DxGetImageCount(), 0);
}

}  // namespace
