#pragma once
// The tutorial sign: touching it unfolds a large explanation picture that stays while the
// heroine stands at the sign and folds back when she leaves. `mode` picks the picture (0..5).
#include <cstdint>

#include "stage/DrawLayers.h"
#include "stage/EnemyObjectBase.h"
#include "stage/ObjectKinds.h"

constexpr int kTutorialKind = kTutorialSignKind;
constexpr int kTutorialPanelWidth = 756;
constexpr int kTutorialPanelHeight = 497;

class Tutorialobj : public cEnemyObjectBase {
public:
    Tutorialobj();
    void Collide() override;
    void Draw() override;

    // Only ever shrink and are held at 0; nothing reads them.
    int32_t spareCountdown0 = 0;
    int32_t spareCountdown1 = 0;
    float panelWidth = 0.0f;
    float panelHeight = 0.0f;
    int32_t pictureAlpha = 0;
    uint8_t shown = 0;
};

bool RegisterTutorialSigns();
