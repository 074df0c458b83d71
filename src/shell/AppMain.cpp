/*
 * Sets the text code pages, stores the arguments, picks the back end and runs GameMain, then, when
 * the application was initialised, stops sound, saves achievements and frees fonts, images, the
 * file system and the library in that order, logging each step.
 */
#include "shell/AppMain.h"

#include "engine/draw/Screen.h"
#include "engine/files/OpenFile.h"
#include "engine/resources/FontSprite.h"
#include "engine/resources/ImageGroupLoad.h"
#include "engine/sound/SoundEngine.h"
#include "engine/text/CharCode.h"
#include "online/PostingLibrary.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "save/AchievementFile.h"
#include "shell/GameMain.h"
#include "shell/StartUp.h"

int RunApplication(const std::vector<std::string>& args, eDxBackend backend) {
    SetCurrentCharCodes(CHARCODE_SHIFTJIS, CHARCODE_UTF16LE);
    g_CommandLine = args;
    DxSelectBackend(backend);
    const int result = GameMain();
    if (g_AppInitialized) {
        LogInfo("shutdown: ShutdownSound");
        ShutdownSound();
        LogInfo("shutdown: SaveAchievements");
        SaveAchievements();
        LogInfo("shutdown: DeleteFonts");
        Velmora::g_FontSprites.clear();
        LogInfo("shutdown: ReleaseAllImageGroups");
        ReleaseAllImageGroups();
        LogInfo("shutdown: UnmountFileSystem");
        UnmountFileSystem();
        LogInfo("shutdown: DxShutdownLibrary");
        DxShutdownLibrary();
        g_AppInitialized = 0;
    }
    // Unloaded whether or not the application was initialised.
    UnloadPostingLibrary();
    return result;
}

int AppMain(int argc, char** argv) {
    // An error-box run ends here with 0 and never starts the game.
    if (DxRunErrorBoxCommand(argc, argv)) return 0;
    std::vector<std::string> args;
    // From 1, so the program name is not passed on.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return RunApplication(args, eDxBackend::Sdl);
}
