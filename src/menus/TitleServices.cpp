/*
 * Loads the system images and sound handles, and runs a bare title frame. The frame shows a name,
 * a quit hint and player 1's held buttons; a MENU press sets the quit request. Sound handles are
 * created only while g_soundsLoaded is false, so repeated LoadSystemResources calls re-queue just
 * the image. ReleaseSystemSoundHandles and the registered state reset both clear the flag, so the
 * next load creates the handles again.
 */
#include "menus/TitleServices.h"

#include <string>

#include "engine/core/GameState.h"
#include "engine/draw/SceneDraw.h"
#include "engine/input/Input.h"
#include "engine/draw/ImageGroup.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundEngine.h"
#include "engine/sound/SoundHandles.h"
#include "platform/StateReset.h"
#include "stage/StageServices.h"

Velmora::Resource::AsyncLoadResourceList g_TitleLoadList;

namespace {
constexpr int kTitleMusic = 9;
constexpr int kMenuDepth = 33265;

// The sounds are created once per run; later calls only queue the images again.
bool g_soundsLoaded = false;

void ResetTitleServices() {
    g_TitleLoadList.Clear();
    g_soundsLoaded = false;
}
REGISTER_STATE_RESET(ResetTitleServices);

// Names of the held logical buttons of player 1, so that a player sees the input arrive.
std::u16string HeldButtonNames() {
    // Indexed by bit number: bit b of held shows kNames[b], and the loop reads bits 0 to 10, one
    // per entry. For example, held 0x11 (bits 0 and 4) gives "UP DECIDE".
    static const char16_t* const kNames[] = {u"UP",     u"DOWN", u"LEFT",   u"RIGHT", u"DECIDE", u"CANCEL",
                                             u"6",      u"TURN_R", u"MENU", u"CHANGE", u"TURN_L"};
    std::u16string out;
    for (int b = 0; b < 11; ++b) {
        if (g_InputState[0].held & (1u << b)) {
            // The space goes only between names, so no held button gives an empty string.
            if (!out.empty()) out += u' ';
            out += kNames[b];
        }
    }
    return out;
}
}  // namespace

void LoadSystemResources() {
    LoadImageGroupAsync(g_TitleLoadList, u"img/dot/player.png", GetImageGroup(27), 1);
    if (!g_soundsLoaded) {
        for (const auto& e : g_SeHandleTable) *e.handle = CreateSound(nullptr, e.file, g_SeGroup, false);
        for (const auto& e : g_VoiceHandleTable) *e.handle = CreateSound(nullptr, e.file, g_VoiceGroup, false);
        g_soundsLoaded = true;
    }
    // Applied on every call, whether or not the handles were just created.
    ApplyVolumeSettings();
}

void ReleaseSystemSoundHandles() {
    ReleaseSoundHandles();
    g_soundsLoaded = false;
}

void ResetTitle() { PlayBgm(kTitleMusic); }

void UpdateTitle() {
    DrawSceneFrame(0xFF000000u, [] {
        Velmora::DrawFontText(0, u"ぱるてぃお", 560, 280, kMenuDepth, 0xFFFFFFFFu);
        Velmora::DrawFontText(1, u"MENU: quit", 560, 340, kMenuDepth, 0xFFA0C0FFu);
        // The temporary string lives until the end of this full expression, so c_str stays valid
        // for the call.
        Velmora::DrawFontText(1, HeldButtonNames().c_str(), 560, 400, kMenuDepth, 0xFFFFE08Cu);
    });
    // Tests pressed, not held, so only the frame the button goes down counts.
    if (g_InputState[0].pressed & Button::MENU) g_QuitRequested = 1;
}

void UpdateStageSelect() { DrawSceneFrame(0xFF000000u, [] {}); }
