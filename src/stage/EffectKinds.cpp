// What each effect kind does in one frame: its motion, its look and its end. A record
// advances only when it is drawn, so motion and drawing live in the same step. The kinds are
// stepped by family (EffectSparks, EffectDebris, EffectAuras, EffectScreen).
#include "stage/EffectObject.h"
#include "stage/EffectSteps.h"

namespace {
// 7, 99, 101, 103..109, 118, 119 and anything a script invents: nothing shows and the
// record stays until its ring is cleared or the record is reused.
void Step(cEffectObject& e, int t) {
    using namespace effectstep;
    if (e.kind < 1) return;
    if (e.kind <= 30) return StepSparks(e, t);
    if (e.kind <= 60) return StepDebris(e, t);
    if (e.kind <= 92) return StepAuras(e, t);
    if (e.kind <= 120) return StepScreen(e, t);
}
}  // namespace

void cEffectObject::UpdateAndDraw() {
    frame += 1;
    Step(*this, frame);
}
