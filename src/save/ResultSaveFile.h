#pragma once
// "resultsave2.dat" and the local ranking operations on g_ResultRanking.
#include <cstdint>
#include <string>

bool LoadResultSave();
void WriteResultSave();

// Orders the 20 entries: score descending (unsigned), then level descending; fully equal
// entries keep their order and m_Reserved stays in place.
void SortLocalRanking();
// The place 0..19 where the result entered (before every entry it ties with), or -1.
int InsertLocalRanking(uint32_t score, int maxRank, int level, int maxTension, int stickStyle);

std::string PackResultSave();
bool ApplyResultSaveBytes(const std::string& bytes, std::string& reason);
