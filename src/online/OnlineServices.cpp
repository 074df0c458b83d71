/*
 * Holds the start-up hooks for the updater and the version check; as written they do nothing, and
 * because no update address is ever reported as read, the start-up scene resets the title and
 * switches to it on its first update.
 */
#include "online/OnlineServices.h"

#include "engine/core/GameState.h"
#include "menus/TitleServices.h"

bool ReplaceUpdaterIfNew() { return true; }

bool LaunchUnelevated(const std::u16string& /*path*/, const std::u16string& /*parameters*/) { return false; }

void ReadLocalVersionPath() {}

void ReadUpdateUrl() {}

bool UpdateUrlWasRead() { return false; }

void StopVersionCheck() {}

void UpdateStartUpScene() {
    if (!UpdateUrlWasRead()) {
        ResetTitle();
        g_SceneId = eSceneId::Title;
    }
}
