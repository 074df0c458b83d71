/*
 * Saves and loads g_ResultRanking as resultsave2.dat and keeps its local ranking ordered. The
 * field list maps the record onto the codec: a count, six columns of kRankingEntries cells each
 * and a player id string. Loading decodes onto FreshResultRanking() and replaces the global only
 * when the whole decode succeeds. Sorting and inserting move the five columns of stRankingEntry
 * together and leave m_Count, m_Reserved and m_PlayerId where they are.
 */
#include "save/ResultSaveFile.h"

#include "engine/core/ResultRanking.h"
#include "save/SaveCodec.h"
#include "save/SaveFolderFile.h"

namespace {
const char16_t kResultSaveFile[] = u"resultsave2.dat";

using Field = stSaveField<stResultRanking>;
// Every array field here is one row of kRankingEntries cells; rank 0 fields ignore the dimensions.
#define RANKING_FIELD(kind, rank, member)                         \
    Field {                                                       \
        eSaveFieldKind::kind, rank, {kRankingEntries, 0, 0},      \
            [](stResultRanking& r) -> void* { return &r.member; } \
    }

const std::vector<Field>& ResultSaveFields() {
    // Never destroyed: the files are also written from the exit handler, after exit() has
    // destroyed the statics built since the handler was installed.
    static const std::vector<Field>& fields = *new std::vector<Field>{
        RANKING_FIELD(Int, 0, m_Count),      RANKING_FIELD(Int, 1, m_Level),
        RANKING_FIELD(Int, 1, m_MaxRank),    RANKING_FIELD(Uint, 1, m_Score),
        RANKING_FIELD(Int, 1, m_MaxTension), RANKING_FIELD(Int, 1, m_StickStyle),
        RANKING_FIELD(Int, 1, m_Reserved),   RANKING_FIELD(String, 0, m_PlayerId),
    };
    return fields;
}
#undef RANKING_FIELD

// The five columns that sorting and inserting move together.
struct stRankingEntry {
    int level, maxRank;
    uint32_t score;
    int maxTension, stickStyle;
};

stRankingEntry TakeEntry(const stResultRanking& r, int i) {
    return {r.m_Level[i], r.m_MaxRank[i], r.m_Score[i], r.m_MaxTension[i], r.m_StickStyle[i]};
}

void PutEntry(stResultRanking& r, int i, const stRankingEntry& e) {
    r.m_Level[i] = e.level;
    r.m_MaxRank[i] = e.maxRank;
    r.m_Score[i] = e.score;
    r.m_MaxTension[i] = e.maxTension;
    r.m_StickStyle[i] = e.stickStyle;
}

// Higher score first, then higher level; entries equal in both are never ahead of each other,
// which keeps the sort stable and puts a new result before its ties.
bool Ahead(uint32_t scoreA, int levelA, uint32_t scoreB, int levelB) {
    return scoreA > scoreB || (scoreA == scoreB && levelA > levelB);
}
}  // namespace

std::string PackResultSave() {
    return PackSaveRecord(g_ResultRanking, ResultSaveFields());
}

bool ApplyResultSaveBytes(const std::string& bytes, std::string& reason) {
    stResultRanking fresh = FreshResultRanking();
    if (!DecodeSaveRecord(bytes, fresh, ResultSaveFields(), reason)) return false;
    g_ResultRanking = fresh;
    return true;
}

bool LoadResultSave() {
    return LoadSaveFolderFile(kResultSaveFile, &ApplyResultSaveBytes) == eSaveFileLoad::Applied;
}

void WriteResultSave() {
    WriteSaveFolderFile(kResultSaveFile, PackResultSave());
}

void SortLocalRanking() {
    stResultRanking& r = g_ResultRanking;
    // Selection sort that shifts instead of swapping: the best entry from i onward is taken out
    // and entries i..best-1 move down one place, so equal entries keep their order.
    for (int i = 0; i < kRankingEntries; ++i) {
        int best = i;
        for (int j = i + 1; j < kRankingEntries; ++j)
            if (Ahead(r.m_Score[j], r.m_Level[j], r.m_Score[best], r.m_Level[best])) best = j;
        const stRankingEntry taken = TakeEntry(r, best);
        for (int k = best; k > i; --k) PutEntry(r, k, TakeEntry(r, k - 1));
        PutEntry(r, i, taken);
    }
}

int InsertLocalRanking(uint32_t score, int maxRank, int level, int maxTension, int stickStyle) {
    stResultRanking& r = g_ResultRanking;
    int i = 0;
    // Stops at the first entry the result is not behind; if all kRankingEntries entries are ahead,
    // -1 comes back and nothing changes.
    while (Ahead(r.m_Score[i], r.m_Level[i], score, level)) {
        if (++i >= kRankingEntries) return -1;
    }
    // Shifting from the end downward drops the last entry and frees place i without overwriting
    // anything still needed.
    for (int k = kRankingEntries - 1; k > i; --k) PutEntry(r, k, TakeEntry(r, k - 1));
    PutEntry(r, i, {level, maxRank, score, maxTension, stickStyle});
    return i;
}
