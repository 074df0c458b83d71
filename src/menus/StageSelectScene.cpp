#include "menus/StageSelectScene.h"

#include "engine/draw/ImageGroup.h"
#include "engine/resources/ImageGroupLoad.h"
#include "platform/StateReset.h"
#include "stage/StageScene.h"

// Never destroyed, like the title's list: exit() may come while other tables are gone.
Velmora::Resource::AsyncLoadResourceList& g_StageSelectLoadList = *new Velmora::Resource::AsyncLoadResourceList;

namespace {
struct stHubImage {
    int group;
    const char16_t* file;
};
constexpr stHubImage kHubImages[] = {
    {47, u"img/system/stageselect_set.png"},
    {43, u"img/system/submenu_set.png"},
    {38, u"img/dot/boss01.png"},
    {39, u"img/dot/boss02.png"},
};
constexpr int kHubImageBlendId = 1;

uint8_t g_imagesRequested = 0;

void ResetStageSelectScene() {
    g_StageSelectLoadList.Clear();
    g_imagesRequested = 0;
}
REGISTER_STATE_RESET(ResetStageSelectScene);
}  // namespace

void LoadStageSelectImages() {
    if (g_imagesRequested) return;
    g_imagesRequested = 1;
    for (const stHubImage& image : kHubImages)
        LoadImageGroupAsync(g_StageSelectLoadList, image.file, GetImageGroup(image.group), kHubImageBlendId);
    LoadStageImages();
}
