#pragma once
// The local ranking of the 20 best stage results and the score server's player id
// ("resultsave2.dat"): six parallel columns, entry 0 the best.
#include <cstdint>
#include <string>

constexpr int kRankingEntries = 20;

struct stResultRanking {
    // Results recorded so far: a counter, not an entry index; it grows past 19.
    int m_Count = 0;
    int m_Level[kRankingEntries] = {};
    int m_MaxRank[kRankingEntries] = {};
    uint32_t m_Score[kRankingEntries] = {};
    int m_MaxTension[kRankingEntries] = {};
    int m_StickStyle[kRankingEntries] = {};
    // Only loaded and saved; sorting and inserting leave it in place.
    int m_Reserved[kRankingEntries] = {};
    // Code page 932 bytes; empty until the player registers a name.
    std::string m_PlayerId;
};

// Starts zeroed.
extern stResultRanking g_ResultRanking;

// What a record read from a file starts with before the file's members apply: the same as
// the zeroed record but MAX tension 30 in every entry.
stResultRanking FreshResultRanking();
