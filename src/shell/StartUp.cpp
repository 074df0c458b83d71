/*
 * Runs the start-up steps in the order GameMain calls them. StartUp handles the command line and
 * the updater hand-over, then records the window settings, mounts, save folder, posting library
 * and screen mode. InitApplication applies those settings to the platform library and starts the
 * drawing, callouts, fonts, input, random numbers and sound. CheckStartUpFiles ends a run whose
 * data cannot be opened, and SetupGameResources loads the shared data and selects the first scene.
 * The state reset clears g_CommandLine and the one-shot save-folder message, so a later run starts
 * afresh.
 */
#include "shell/StartUp.h"

#include <ctime>
#include <iterator>
#include <memory>

#include "engine/core/GameState.h"
#include "engine/core/GlobalSave.h"
#include "engine/draw/DrawQueue.h"
#include "engine/draw/FrameFlags.h"
#include "engine/draw/ImageGroup.h"
#include "engine/math/Random.h"
#include "engine/draw/Screen.h"
#include "engine/draw/SceneDraw.h"
#include "engine/draw/Wipe.h"
#include "engine/draw/ScreenModes.h"
#include "engine/files/OpenFile.h"
#include "engine/input/Input.h"
#include "engine/resources/FontSheet.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundEngine.h"
#include "engine/text/CharCode.h"
#include "menus/TitleServices.h"
#include "bosses/RegisterBosses.h"
#include "objects/RegisterStageObjects.h"
#include "online/PostingLibrary.h"
#include "online/RankingScreen.h"
#include "online/update/UpdaterHandOver.h"
#include "online/update/VersionCheck.h"
#include "platform/DxAudio.h"
#include "platform/DxCore.h"
#include "platform/DxFile.h"
#include "platform/DxGraphics.h"
#include "platform/DxLoadImage.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/KeyMap.h"
#include "engine/core/Achievements.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "save/SaveFolderFile.h"
#include "shell/CommandLine.h"
#include "shell/FramePacing.h"
#include "shell/StageCalloutsInstall.h"
#include "stage/DrawLayers.h"
#include "stage/StageServices.h"

// Filled before StartUp reads it; ResetStartUp empties it through the registered state reset.
std::vector<std::string> g_CommandLine;

namespace {
// The logical canvas the game draws on; InitApplication falls back to the window size only when
// these are zero.
constexpr int kLogicalWidth = 1280;
constexpr int kLogicalHeight = 720;
constexpr int kGraphicsApi = 3;
// The process named by "-pid" is not our child and can only be polled: waiting has a bound,
// so a stale id (reused by an unrelated long-running process) cannot hang start-up.
constexpr int kPidWaitMilliseconds = 30000;

// Keeps the save-folder message box to one per run, even if StartUp runs again before a state
// reset.
bool g_saveFolderFailureShown = false;

void ResetStartUp() {
    g_CommandLine.clear();
    g_saveFolderFailureShown = false;
}
REGISTER_STATE_RESET(ResetStartUp);

// The executable's folder with a trailing separator; empty when unknown.
std::u16string ExecutableFolder() {
    const std::u16string module = DxGetModulePath();
    const size_t slash = module.find_last_of(u"/\\");
    // A path with no separator has no folder part; the empty result tells callers to keep the
    // current directory.
    if (module.empty() || slash == std::u16string::npos) return std::u16string();
    return module.substr(0, slash + 1);
}

std::u16string ProcessIdText() {
    return Utf8ToUtf16(std::to_string(DxGetProcessId()));
}

void ApplyScreenMode() {
    // These defaults are used when the platform cannot report the desktop size.
    int desktopWidth = 1920, desktopHeight = 1080;
    if (!DxGetDesktopSize(desktopWidth, desktopHeight))
        LogWarning("desktop size unknown; keeping the saved screen mode");
    const int mode = ScreenModeForDesktop(g_GlobalSave.m_ScreenMode, desktopWidth, desktopHeight);
    // The chosen mode is written back to the global save, so the stored mode matches the one
    // applied.
    g_GlobalSave.m_ScreenMode = mode;
    const stScreenModeWindow window = ScreenModeWindow(mode);
    ChangeWindowSize(window.width, window.height, window.windowed ? 1 : 0);
}
}  // namespace

std::u16string GetSaveFolderPath() {
    std::u16string folder = ExecutableFolder();
    if (folder.empty()) folder = u"./";
    return folder + u"save/";
}

bool CreateSaveFolder(const std::u16string& path) {
    if (DxDirectoryExists(path)) return true;
    return DxCreateDirectory(path);
}

bool StartUp() {
    // File logging is on for start-up; InitApplication switches it off again before the library
    // starts.
    DxSetLogFileEnabled(1);

    const stCommandLine commandLine = ParseCommandLine(g_CommandLine);
    // The wait happens only with a -pid argument; a timeout is logged and start-up goes on.
    if (commandLine.waitPid && !DxWaitForProcessExit(*commandLine.waitPid, kPidWaitMilliseconds))
        LogWarning("process %u still runs after %d ms; starting anyway", *commandLine.waitPid,
                   kPidWaitMilliseconds);

    // A failed replacement is reported; there is no elevated relaunch on this platform.
    if (!ReplaceUpdaterIfNew()) LogError("the updater could not be replaced by its new copy");

    // With -update the game relaunches itself with -pid and its own process id, then returns false
    // so that this process exits and the new one waits for it.
    if (commandLine.update) {
        LaunchUnelevated(DxGetModulePath(), u"-pid " + ProcessIdText());
        return false;
    }

    ReadLocalVersionPath();
    ReadUpdateUrl();

    g_WindowTitle = u"ぱるてぃお（ver0401a）";
    g_ScreenConfig.fps = 60;
    g_ScreenConfig.vsync = 1;

    // Three archive mounts by slot number, each pairing a folder with its archive file;
    // CheckStartUpFiles names these same folders and archives when data is missing.
    SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
    SetMountSlot(14, u"data2", u"data2.bin");
    SetMountSlot(15, u"data", u"data.bin");

    // Set before the log folder and the posting library, which both read it.
    g_SaveFolder = GetSaveFolderPath();
    // A failure is not fatal: start-up continues, and progress is simply not kept.
    if (!CreateSaveFolder(g_SaveFolder)) {
        const std::string path = Utf16ToUtf8(g_SaveFolder);
        LogError("cannot create the save folder %s: progress and settings will not be kept", path.c_str());
        if (!g_saveFolderFailureShown) {
            g_saveFolderFailureShown = true;
            DxShowErrorMessageBox(u"エラー", u"セーブフォルダを作成できません: " + g_SaveFolder);
        }
    }
    DxSetLogFolder(g_SaveFolder);
    RemoveStaleSaveTemporaries();

    LoadPostingLibrary(ExecutableFolder());

    g_ImageGroupCount = kImageGroupSlotCount;
    ResizeImageGroupTable();

    // Read here because ApplyScreenMode needs its screen mode; SetupGameResources reads it again
    // later.
    LoadGlobalSave();

    g_ScreenConfig.graphicsApi = kGraphicsApi;
    g_FullScreenResolutionPolicy = 0;
    g_ScreenConfig.stretchFilter = 0;
    g_LogicalWidth = kLogicalWidth;
    g_LogicalHeight = kLogicalHeight;

    ApplyScreenMode();

    g_FpsDisplayMode = 1;
    DxSetKeepRunningInBackground(1);
    return true;
}

bool InitApplication() {
    // g_AppInitialized makes a second call return true without repeating any step.
    if (g_AppInitialized) return true;

    const std::u16string folder = ExecutableFolder();
    if (!folder.empty()) DxSetCurrentDir(folder.c_str());

    DxSetAsyncLoading(1);
    DxSetLogFileEnabled(0);
    if (g_LogicalWidth == 0 || g_LogicalHeight == 0) {
        g_LogicalWidth = g_ScreenConfig.windowWidth;
        g_LogicalHeight = g_ScreenConfig.windowHeight;
    }
    UpdateScreenScale();

    DxSetResetOnScreenChange(0);
    DxSelectGraphicsApi(g_ScreenConfig.graphicsApi);
    ChangeWindowMode(g_ScreenConfig.windowed);
    DxSetWindowTitle(g_WindowTitle);
    DxSetScreenMode(g_ScreenConfig.windowWidth, g_ScreenConfig.windowHeight, 32, g_ScreenConfig.fps);
    DxResetClipArea();
    DxSetVSyncWait(g_ScreenConfig.vsync);
    DxSetFullScreenResolutionPolicy(g_FullScreenResolutionPolicy);
    // g_ClearColor is packed as 0xRRGGBB; for 0x204060 the channels passed are 0x20, 0x40 and
    // 0x60.
    DxSetClearColor((g_ClearColor >> 16) & 0xFF, (g_ClearColor >> 8) & 0xFF, g_ClearColor & 0xFF);

    // A return of -1 from the library start is the only failure InitApplication reports.
    if (DxInitLibrary() == -1) return false;
    DxSelectDrawTarget(kDxBackBuffer);
    DxSetFullScreenStretchFilter(g_ScreenConfig.stretchFilter);

    MountFileSystem();
    InitDrawQueue();
    SetScreenTransitionHook(&DrawScreenTransition);
    InstallStageCallouts();
    InitRankingScreen();
    InstallRankingScreen();
    Velmora::InitFontTable();
    g_AchievementDirty = false;
    InitInput();
    // The seed is the low 32 bits of the current time, so two runs started in the same second draw
    // the same numbers.
    InitGenRand(static_cast<uint32_t>(static_cast<uint64_t>(std::time(nullptr)) & 0xFFFFFFFFu));

    // A sound failure only produces a warning: the initialised flag below is still set and the
    // game carries on.
    if (!InitSound()) {
        // What failed on this platform, with the audio system's own reason.
        std::u16string text =
            u"音声デバイスを開けませんでした。\r\n"
            u"ゲームは続行できますが、BGMは鳴りません。";
        const std::string reason = DxAudioLastError();
        text += u"\r\n\r\n(the audio device could not be opened";
        if (!reason.empty()) text += u": " + Utf8ToUtf16(reason);
        text += u")";
        DxShowErrorMessageBox(u"エラー", text);
    }

    g_AppInitialized = 1;
    return true;
}

namespace {
const char16_t* const kStartUpImages[] = {u"img/system/loading.png", u"img/system/wipe.png",
                                          u"img/addeffect.png"};
const char16_t* const kStartUpFonts[] = {u"font.mfw", u"font_shortm.mfw", u"font_talk.mfw", u"font_rubi.mfw"};
}  // namespace

bool CheckStartUpFiles() {
    // Images are checked before fonts, and the first missing name ends the check.
    std::vector<const char16_t*> names(std::begin(kStartUpImages), std::end(kStartUpImages));
    names.insert(names.end(), std::begin(kStartUpFonts), std::end(kStartUpFonts));
    for (const char16_t* name : names) {
        std::unique_ptr<Velmora::File::IReadFile> file(OpenFile(name));
        if (file) continue;
        const std::u16string folder = g_BaseDirectory.empty() ? DxGetCurrentDirString() : g_BaseDirectory;
        LogError(
            "the game's data was not found: %s is in none of data/, data2/, data_ps4/ or their .bin archives "
            "in %s",
            Utf16ToUtf8(name).c_str(), Utf16ToUtf8(folder).c_str());
        DxShowErrorMessageBox(u"エラー",
                              u"The game's data was not found in " + folder +
                                  u"\r\n(looked for data/, data2/, data_ps4/ and data.bin, data2.bin, "
                                  u"data_ps4.bin; missing: " +
                                  name + u").");
        return false;
    }
    return true;
}

namespace {
// Every image that start-up loads below, in the order it loads them: the title's, the shared
// ones and the fonts' sheets (the bulk of the time).
std::vector<std::u16string> StartUpImageFiles() {
    std::vector<std::u16string> files = SystemImageFiles();
    files.insert(files.end(), std::begin(kStartUpImages), std::end(kStartUpImages));
    for (const char16_t* font : kStartUpFonts) {
        // A font file may span several sheets; all of them are listed so that every sheet is
        // decoded ahead.
        const std::vector<std::u16string> sheets = Velmora::FontSheetFiles(font, u".tga");
        files.insert(files.end(), sheets.begin(), sheets.end());
    }
    return files;
}
}  // namespace

void SetupGameResources() {
    // Decoded on worker threads while the saves, sounds and stage list load; each load below
    // still takes its image from its own call (and reports a bad file there, as ever).
    DxDecodeImagesAhead(StartUpImageFiles());
    ReadKeyMap();
    InitStageList();
    LoadStageList();
    LoadGlobalSave();
    LoadResultSave();
    LoadSaveData();

    g_SeGroup = CreatePlayerGroupe();
    g_VoiceGroup = CreatePlayerGroupe();

    LoadSystemResources();
    ResetTitle();

    LoadSharedImagesAndFonts();
    if (!RegisterGameClasses()) LogError("some stage object kinds kept an earlier class or none");
    CreateEffectRings();
    CreatePlayerBulletRing();
    CreateEnemyBulletRing();
    CreateJemRing();
    ResetPlayerForRun();
    // Runs only after every load above, so each load has had its chance to take its decoded image.
    DxDropImagesDecodedAhead();

    // The start-up check is the first scene the loop dispatches.
    g_SceneId = eSceneId::StartUp;
}

void LoadSharedImagesAndFonts() {
    LoadImageGroup(u"img/system/loading.png", GetImageGroup(kLoadingImageGroup), 0, 1);
    LoadImageGroup(u"img/system/wipe.png", GetImageGroup(kWipeImageSlot), 0, 1);
    LoadImageGroup(u"img/addeffect.png", GetImageGroup(kAddEffectImageGroup), 1, 2);

    // Fonts load into g_FontSprites by index, in kStartUpFonts order; a failed font is logged and
    // the rest still load.
    for (int i = 0; i < 4; ++i) {
        if (!Velmora::LoadFontSprite(kStartUpFonts[i], Velmora::g_FontSprites[i]))
            LogError("cannot load the font %s", Utf16ToUtf8(kStartUpFonts[i]).c_str());
    }
}

bool RegisterGameClasses() {
    const bool objects = RegisterStageObjects();
    const bool bosses = RegisterBosses();
    // Both registrations always run, even when the first fails, so one failure does not leave the
    // other kinds unregistered.
    return objects && bosses;
}

void ReleaseGameSounds() {
    // Releases the system sound handles first, then the BGM, then the two groups, so players go
    // before their groups; each pointer is nulled, so a second call skips it.
    ReleaseSystemSoundHandles();
    if (g_Bgm) {
        g_Bgm->Release();
        g_Bgm = nullptr;
    }
    if (g_SeGroup) {
        g_SeGroup->Release();
        g_SeGroup = nullptr;
    }
    if (g_VoiceGroup) {
        g_VoiceGroup->Release();
        g_VoiceGroup = nullptr;
    }
}
