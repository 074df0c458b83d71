#pragma once
// The title on the headless screen with the demo data's system images rendered from their
// recipes, and player 1's buttons set by hand for each frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "support/DemoImages.h"
#include "support/HeadlessTest.h"
#include "support/SaveFixture.h"

namespace menustest {

// The title's groups: 0 loading picture, 2 title_set, 3 title_chara, 64 save_set.
void InstallTitleImages();

class TitleTest : public SaveFileTest {
protected:
    void SetUp() override;
    // One UpdateTitle with these presses (pressed) and held buttons.
    void Frame(ButtonMask pressed = 0, ButtonMask held = 0);
    // Frames without input until the ring takes presses.
    void PassGate();
};

}  // namespace menustest
