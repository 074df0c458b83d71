/*
 * Defines the ranking record with a reset to the zeroed record, and builds the record that file
 * loads start from.
 */
#include "engine/core/ResultRanking.h"

#include "platform/StateReset.h"

stResultRanking g_ResultRanking;

namespace {
void ResetResultRanking() {
    g_ResultRanking = stResultRanking{};
}
REGISTER_STATE_RESET(ResetResultRanking);
}  // namespace

stResultRanking FreshResultRanking() {
    stResultRanking fresh;
    for (int& tension : fresh.m_MaxTension) tension = 30;
    return fresh;
}
