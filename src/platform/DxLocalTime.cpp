/*
 * Returns today's local date from the system clock unless a test has fixed one, which a state
 * reset clears.
 */
#include "platform/DxLocalTime.h"

#include <time.h>

#include "platform/StateReset.h"

namespace {
stDxDate g_dateOverride;

void ResetLocalDateOverride() {
    g_dateOverride = stDxDate{};
}
REGISTER_STATE_RESET(ResetLocalDateOverride);
}  // namespace

stDxDate DxGetLocalDate() {
    // Year 0 means no fixed date; a fixed date is returned exactly as set, unchecked.
    if (g_dateOverride.year != 0) return g_dateOverride;
    const time_t now = time(nullptr);
    struct tm local {};
    stDxDate date;
    // If the conversion fails, the date stays all zero.
    if (localtime_r(&now, &local) == nullptr) return date;
    // struct tm counts years from 1900 and months from 0.
    date.year = local.tm_year + 1900;
    date.month = local.tm_mon + 1;
    date.day = local.tm_mday;
    return date;
}

void DxOverrideLocalDate(int year, int month, int day) {
    g_dateOverride.year = year;
    g_dateOverride.month = month;
    g_dateOverride.day = day;
}
