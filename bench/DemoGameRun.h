#pragma once
// The whole program on the headless back end with the generated demo data (build/<flavour>/data),
// run from a fresh temporary game folder with a dispatch in front of the scenes that measures
// and then sets g_QuitRequested.
#include <filesystem>
#include <string>

#include "engine/text/CharCode.h"
#include "platform/DxHeadless.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "shell/AppMain.h"
#include "shell/GameMain.h"

inline void RunDemoGame(const std::string& folderName, SceneDispatchFn dispatch) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / folderName;
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(GAME_BINARY_DIR) / "data", folder / "data");
    SetLogLevel(eLogLevel::Warning);
    ResetAllState();
    DxOverrideModulePath(Utf8ToUtf16((folder / "game").string()));
    DxHeadlessUseRealClock(true);
    DxHeadlessSetRecording(false);
    SetGameMainDispatch(dispatch);
    RunApplication({}, eDxBackend::Headless);
    fs::remove_all(folder);
}
