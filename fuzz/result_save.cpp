// "resultsave2.dat" from untrusted bytes: a rejected file leaves the ranking identical; an
// applied one sorts, inserts and packs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/core/ResultRanking.h"
#include "save/ResultSaveFile.h"

namespace {
// Compares field by field: the player id with its own ==, each array by its bytes, so only these
// members decide sameness.
bool SameRanking(const stResultRanking& a, const stResultRanking& b) {
    return a.m_Count == b.m_Count && a.m_PlayerId == b.m_PlayerId &&
           std::memcmp(a.m_Level, b.m_Level, sizeof a.m_Level) == 0 &&
           std::memcmp(a.m_MaxRank, b.m_MaxRank, sizeof a.m_MaxRank) == 0 &&
           std::memcmp(a.m_Score, b.m_Score, sizeof a.m_Score) == 0 &&
           std::memcmp(a.m_MaxTension, b.m_MaxTension, sizeof a.m_MaxTension) == 0 &&
           std::memcmp(a.m_StickStyle, b.m_StickStyle, sizeof a.m_StickStyle) == 0 &&
           std::memcmp(a.m_Reserved, b.m_Reserved, sizeof a.m_Reserved) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh ranking whose count and id are off their defaults, so SameRanking catches a partial
    // write by a rejected file.
    g_ResultRanking = stResultRanking{};
    g_ResultRanking.m_Count = 7;
    g_ResultRanking.m_PlayerId = "before";
    const stResultRanking before = g_ResultRanking;
    std::string reason;
    if (!ApplyResultSaveBytes(std::string(reinterpret_cast<const char*>(data), size), reason)) {
        if (reason.empty() || !SameRanking(before, g_ResultRanking)) __builtin_trap();
        return 0;
    }
    // Only an applied file goes on to the sort, the insert of one fixed result and the pack.
    SortLocalRanking();
    const int place = InsertLocalRanking(12345, 1, 2, 30, 0);
    // The returned place must stay within -1..19 whatever ranking the file left.
    if (place < -1 || place > 19) __builtin_trap();
    if (PackResultSave().size() < 146) __builtin_trap();
    return 0;
}
