#pragma once
// The frame every world boss shares: the update, the view test of an intro, the hand-over
// from intro to fight, the test that ends a fight, and the one-frame leaving step that hands
// over to the base's Finish.
//
// A world boss fights exactly one timed stock; its variant picks the attack phase for the
// whole fight. Its intro counts its own frames (the update counts only from the fight on),
// runs Init on its first frame and ends with StartWorldFight. Each phase ends its frame with
// EndTest, whose rule says what a beaten or timed-out fight leaves:
//
//     void Phase1() {
//         ...attack of the frame...
//         EndTest({eClear::Always, eLifeUp::OnDefeat});
//     }
//
// The end binds Leave, which binds Finish (HP 0, defeated, the field flagged, one LifeUP,
// the boss finished, the next wave).
#include "stage/BossBase.h"

class cWorldBoss : public cBossBase {
public:
    // Frame count from the fight on (the intro counts itself), the time bonus while
    // fighting, then the step. No Init and no hit-box update here.
    void Update() override;
    // One frame: eases toward (camera + 900, camera + 360), damage factor 0.5, Finish bound.
    void Leave();

protected:
    enum class eClear { Always, OnDefeat, Never };
    enum class eLifeUp { None, OnDefeat, Always };
    // What EndTest does when the fight is over, in this order: `first`, the field cleared,
    // a LifeUP, the defeated state, the stock settled, Leave bound.
    struct stEndRule {
        eClear clear = eClear::Always;
        eLifeUp lifeUp = eLifeUp::None;
        bool stateFourFirst = false;  // defeated (not drawn, not hit) before the stock settles
        Action first = {};
    };

    // The drawn position lies in the window an intro waits for (wider than a stage boss's,
    // since world bosses come in from the right).
    bool InIntroView() const;
    // The phase for variants 0..3; any other variant gets none.
    Action PhaseOfVariant(Action p0, Action p1, Action p2, Action p3) const;
    // The intro's last step: damage factor 0.5, scroll lock, the no-damage mark (unless told
    // not to), fighting, stock 0, vulnerable, the talk scenario `talk` (when not negative),
    // `next` bound (an empty one leaves the intro bound, which then starts stock 0 again).
    // The body worlds 2-6 start with: their kind and size, the stock presets 500-700 at HP
    // 500, hit by the stick and by shots, never solid.
    void SetWorldBossBody(int bodyKind, int bodyRadius, int halfW, int halfH);
    // The four stocks a world boss's Init sets: HP, frames, score and gems of each; the HP
    // starts at the first stock's.
    struct stWorldStock {
        float hp;
        int time;
        int score;
        stStockGems gems;
    };
    void SetWorldStocks(const stWorldStock (&stocks)[4]);
    void StartWorldFight(Action next, int talk = -1, bool setNoDamage = true);

    // HP gone or time up.
    bool FightOver() const;
    // Enemy bullets, then every listed object.
    void ClearField();
    // A LifeUP (kind 430) at the drawn position, thrown toward the heroine.
    void DropLifeUp();
    // Pays a beaten stock, or ends a timed-out one.
    void SettleStock();
    // After a phase's frame: true when the fight ended (Leave is then bound).
    bool EndTest(const stEndRule& rule);

    // The slow vertical sway of the idle phases.
    void Sway();
};
