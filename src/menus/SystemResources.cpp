#include <string>

#include "engine/core/GlobalSave.h"
#include "engine/draw/ImageGroup.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundHandles.h"
#include "menus/CustomizeScreen.h"
#include "menus/TitleServices.h"
#include "platform/StateReset.h"
#include "stage/DrawLayers.h"

// Never destroyed: exit() may come from inside a library at any moment, and the destructor
// would reach tables of other files that may already be gone.
Velmora::Resource::AsyncLoadResourceList& g_TitleLoadList = *new Velmora::Resource::AsyncLoadResourceList;
uint8_t g_TitleImagesLoaded = 0;

namespace {
// Sounds are created once per run; later calls only queue the images again.
uint8_t g_soundsLoaded = 0;

struct stSystemImage {
    int group;
    const char16_t* file;
};
// In queue order.
constexpr stSystemImage kSystemImages[] = {
    {kTitleSetImageGroup, u"img/system/title_set.png"},
    {kTitleCharaImageGroup, u"img/system/title_chara.png"},
    {kTitleRingImageGroup, u"img/system/title_ring.png"},
    {kCustomizeGroup, u"img/system/custom.png"},
    {kConfigImageGroup, u"img/system/config.png"},
    {kResultSetImageGroup, u"img/system/result_set.png"},
    {kSaveSetImageGroup, u"img/system/save_set.png"},
    {kPlayerImageGroup, u"img/dot/player.png"},
};
constexpr int kSystemImageBlendId = 1;

void ResetSystemResources() {
    g_TitleLoadList.Clear();
    g_TitleImagesLoaded = 0;
    g_soundsLoaded = 0;
}
REGISTER_STATE_RESET(ResetSystemResources);
}  // namespace

void LoadSystemResources() {
    g_TitleImagesLoaded = 0;
    // Each return to the title queues the images again; dropping the finished items first
    // keeps the list from growing by eight items every time.
    if (g_TitleLoadList.Size() > 0 && g_TitleLoadList.IsLoaded()) g_TitleLoadList.Clear();
    LoadSystemImages();
    if (!g_soundsLoaded) {
        for (const auto& e : g_SeHandleTable) *e.handle = CreateSound(nullptr, e.file, g_SeGroup, false);
        for (const auto& e : g_VoiceHandleTable)
            *e.handle = CreateSound(nullptr, e.file, g_VoiceGroup, false);
        g_soundsLoaded = 1;
    }
    ApplyVolumeSettings(g_GlobalSave.m_SeVolume, g_GlobalSave.m_VoiceVolume);
}

void LoadSystemImages() {
    for (const auto& image : kSystemImages)
        LoadImageGroupAsync(g_TitleLoadList, image.file, GetImageGroup(image.group), kSystemImageBlendId);
}

std::vector<std::u16string> SystemImageFiles() {
    std::vector<std::u16string> files;
    for (const auto& image : kSystemImages) files.emplace_back(image.file);
    return files;
}

void ReleaseSystemSoundHandles() {
    ReleaseSoundHandles();
    g_soundsLoaded = 0;
}
