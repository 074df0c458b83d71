#pragma once
// Bubbles in three sizes. They drift, push each other apart, breathe (`param4` swells and
// shrinks the sprite) and split when shot to death: a big one into two middle ones, a middle
// one into two small ones; a small one simply bursts. Each bursts by itself after its lifetime.
// `state` 1 marks a bubble that has split (it takes no more shots).
#include <cstdint>

#include "stage/EnemyObjectBase.h"

// What sets the sizes apart in the collision step.
struct stBubbleSize {
    int halfSize;
    int radius;
    double push;       // drift gained per frame from each overlapping bubble
    bool trailShield;  // a trail hit makes it invulnerable for the rest of the step
    int lifetime;      // counts of `timer`
    int splitKind;     // 0: it does not split
};

class cBubble : public cEnemyObjectBase {
public:
    // Drift, launch speed slowing to rest, breathing: the same for every size.
    void Update() override;

    float driftX = 0.0f, driftY = 0.0f;
    uint8_t breathingUp = 0;

protected:
    cBubble(int kind, int radius, int halfSize, float hp, int score, int smallGems, int middleGems);
    void CollideAsBubble(const stBubbleSize& size);
    // The one picture, scaled to `base` + the breathing counter.
    void DrawScaled(int64_t base);

private:
    // Away from every overlapping bubble of the map-object list, in list order.
    void PushApart(const stBubbleSize& size);
    void PushOff(const cEnemyObjectBase& other, const stBubbleSize& size);
};

class Awa_big : public cBubble {
public:
    Awa_big();
    void Collide() override;
    void Draw() override;
};

class Awa_middle : public cBubble {
public:
    Awa_middle();
    void Collide() override;
    void Draw() override;
};

class Awa_small : public cBubble {
public:
    Awa_small();
    void Collide() override;
    void Draw() override;
};

// Kinds 112-114.
bool RegisterBubbleKinds();
