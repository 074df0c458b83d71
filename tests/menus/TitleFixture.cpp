/*
 * Builds what the title tests share: a game folder whose data links to the built game's data, the
 * title's four image groups rendered from demo recipes, and a SetUp that starts the headless
 * library without rasterizing and resets the title. Frame feeds one pressed and held pair to
 * UpdateTitle, and PassGate runs idle frames until the ring takes presses.
 */
#include "menus/TitleFixture.h"

#include "engine/core/Title.h"
#include "menus/TitleServices.h"
#include "platform/DxCore.h"
#include "platform/DxHeadless.h"
#include "support/GoldenFrame.h"

namespace menustest {

std::filesystem::path MakeGameFolder(const std::filesystem::path& parent) {
    const std::filesystem::path folder = parent / "game";
    std::filesystem::create_directories(folder);
    // The data folder is a directory symlink to the built game's data, not a copy of it.
    std::filesystem::create_directory_symlink(std::filesystem::path(GAME_BINARY_DIR) / "data",
                                              folder / "data");
    return folder;
}

void InstallTitleImages() {
    InstallDemoImage(0, "img/system/loading.png");
    InstallDemoImage(2, "img/system/title_set.png");
    InstallDemoImage(3, "img/system/title_chara.png");
    InstallDemoImage(64, "img/system/save_set.png");
}

void TitleTest::SetUp() {
    SaveFileTest::SetUp();
    UseHeadlessScreen(1280, 720, 320, 180);
    ASSERT_EQ(DxInitLibrary(), 0);
    DxHeadlessSetRasterize(false);
    InstallTitleImages();
    ResetTitle();
}

void TitleTest::Frame(ButtonMask pressed, ButtonMask held) {
    g_InputState[0].pressed = pressed;
    g_InputState[0].held = held;
    UpdateTitle();
}

void TitleTest::PassGate() {
    while (g_Title.loadedFrames < 51 || g_Title.stateFrames < 2) Frame();
}

}  // namespace menustest
