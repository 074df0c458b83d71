// datagen savedump FILE: prints "save.dat", "globalsave.dat" or "resultsave2.dat" (or its
// ".bak") as the game's reader takes it, or why the game would ignore it. The kind comes
// from the file name.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "engine/core/GlobalSave.h"
#include "engine/core/ResultRanking.h"
#include "engine/core/SaveData.h"
#include "save/GlobalSaveFile.h"
#include "save/ResultSaveFile.h"
#include "save/SaveCodec.h"
#include "save/SaveDataFile.h"

namespace {

// Prints count values on one indented line after the label.
void PrintInts(const char* name, const int* values, int count) {
    std::printf("  %s:", name);
    for (int i = 0; i < count; ++i) std::printf(" %d", values[i]);
    std::printf("\n");
}

// Prints only the cells that differ from fill, with the header printed before the first such cell,
// or a single "all" line when none differ. T is deduced from both the table and fill, so fill must
// have the table's exact type.
template <typename T>
void PrintStageTable(const char* name, const T (&table)[kSaveWorldCount][kSaveStageCount], T fill) {
    int shown = 0;
    for (int w = 0; w < kSaveWorldCount; ++w)
        for (int t = 0; t < kSaveStageCount; ++t)
            if (table[w][t] != fill) {
                if (shown++ == 0)
                    std::printf("  %s (entries other than %lld):\n", name, static_cast<long long>(fill));
                std::printf("    [%d][%d] %lld\n", w, t, static_cast<long long>(table[w][t]));
            }
    if (shown == 0) std::printf("  %s: all %lld\n", name, static_cast<long long>(fill));
}

// Reads g_SaveData, so it shows the file's contents only after ApplySaveDataBytes has succeeded.
void DumpSaveData() {
    const cSaveData& d = g_SaveData;
    for (int s = 0; s < kSaveSlotCount; ++s) {
        std::printf("slot %d\n", s);
        std::printf("  used %d, best level %d, play seconds %d, highest world %d, lives %d\n", d.m_Used[s],
                    d.m_BestLevel[s], d.m_PlaySeconds[s], d.m_HighestWorld[s], d.m_Lives[s]);
        // The first three flags are shown here as the date of the last write; the full flags array
        // is printed again below.
        std::printf("  last write %04d-%02d-%02d, hub position %g, %g\n", d.m_Flags[s][0], d.m_Flags[s][1],
                    d.m_Flags[s][2], d.m_MapX[s], d.m_MapY[s]);
        std::printf("  max HP %d (bought %d), rotation speed %d (range %d), move speed %g (range %g)\n",
                    d.m_MaxHp[s], d.m_MaxHpBought[s], d.m_RotationSpeed[s], d.m_RotationRange[s],
                    d.m_MoveSpeed[s], d.m_MoveRange[s]);
        std::printf("  max tension %d (bought %d), reserved %d\n", d.m_MaxTension[s], d.m_MaxTensionBought[s],
                    d.m_Reserved[s]);
        PrintInts("gems", d.m_Gems[s], kSaveGemKinds);
        PrintInts("flags", d.m_Flags[s], kSaveFlagCount);
        PrintInts("purchases", d.m_Purchases[s], kSavePurchaseCount);
        // 0u is needed because this table is unsigned and a plain 0 would not match T.
        PrintStageTable("stage best score", d.m_StageBestScore[s], 0u);
        PrintStageTable("stage record count", d.m_StageRecordCount[s], 0);
        PrintStageTable("stage starts", d.m_StageStarts[s], 0);
        PrintStageTable("stage mark", d.m_StageMark[s], 0);
        PrintStageTable("stage reserved A", d.m_StageReservedA[s], 0);
        // This table is compared against 999999 rather than 0.
        PrintStageTable("stage reserved B", d.m_StageReservedB[s], 999999);
    }
}

void DumpGlobalSave() {
    const stGlobalSave& g = g_GlobalSave;
    std::printf("volumes: SE %d, BGM %d, voice %d\n", g.m_SeVolume, g.m_BgmVolume, g.m_VoiceVolume);
    // The last slot is taken from the first cell of the slot table.
    std::printf("screen mode %d, highest world %d, stage starts %d, last slot %d\n", g.m_ScreenMode,
                g.m_HighestWorld, g.m_StageStartCount, g.m_SlotTable[0][0]);
    std::printf("reserved %d, %d\n", g.m_Reserved0, g.m_Reserved1);
    PrintInts("reserved A", g.m_ReservedA, 30);
    PrintInts("reserved B", g.m_ReservedB, 30);
    for (int row = 0; row < 10; ++row) {
        const std::string name = "slot table row " + std::to_string(row);
        PrintInts(name.c_str(), g.m_SlotTable[row], 100);
    }
}

// Reads g_ResultRanking, which ApplyResultSaveBytes must have filled first.
void DumpResultSave() {
    const stResultRanking& r = g_ResultRanking;
    std::printf("results recorded %d, player id \"%s\" (%zu bytes)\n", r.m_Count, r.m_PlayerId.c_str(),
                r.m_PlayerId.size());
    std::printf("place       score level maxrank tension style reserved\n");
    for (int i = 0; i < kRankingEntries; ++i)
        std::printf("%5d %11u %5d %7d %7d %5d %8d\n", i, r.m_Score[i], r.m_Level[i], r.m_MaxRank[i],
                    r.m_MaxTension[i], r.m_StickStyle[i], r.m_Reserved[i]);
}

// Pairs a file name with the reader that fills the game's globals from the bytes, reporting a
// reason on failure, and with the dump that prints those globals.
struct stKind {
    const char* name;
    bool (*apply)(const std::string&, std::string&);
    void (*dump)();
};

int RunSaveDump(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "datagen savedump: usage: datagen savedump FILE\n");
        return 2;
    }
    const std::string& path = args[0];
    // Keeps what follows the last slash or backslash; a path with neither is taken whole.
    std::string base =
        path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // A trailing ".bak" is dropped so that a backup is read as its kind. A name that is only
    // ".bak" is left as it is.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".bak") == 0) base.resize(base.size() - 4);
    const stKind kinds[] = {{"save.dat", &ApplySaveDataBytes, &DumpSaveData},
                            {"globalsave.dat", &ApplyGlobalSaveBytes, &DumpGlobalSave},
                            {"resultsave2.dat", &ApplyResultSaveBytes, &DumpResultSave}};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "datagen savedump: cannot open %s\n", path.c_str());
        return 1;
    }
    std::string bytes;
    char chunk[65536];
    // gcount covers the final partial chunk. Reading stops once more than kMaxSaveFileBytes are
    // held, so a large file is cut at most one chunk past that limit.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        bytes.append(chunk, static_cast<size_t>(in.gcount()));
        if (bytes.size() > kMaxSaveFileBytes) break;
    }
    // The name says which file it is; another name is tried as each of the three.
    std::string reasons;
    bool named = false;
    // named becomes true when the base name matches any of the three kinds.
    for (const auto& k : kinds) named = named || base == k.name;
    for (const auto& k : kinds) {
        // A known name tries only its own kind. Any other name tries all three in order, and the
        // first kind that accepts the bytes is dumped.
        if (named && base != k.name) continue;
        std::string reason;
        if (k.apply(bytes, reason)) {
            std::printf("%s: %zu bytes, read as %s (members the file lacks show the start values)\n",
                        path.c_str(), bytes.size(), k.name);
            k.dump();
            return 0;
        }
        // Each failed kind adds a line, so the message below explains every attempt made.
        reasons += std::string("  as ") + k.name + ": " + reason + "\n";
    }
    std::printf("%s: the game ignores this file:\n%s", path.c_str(), reasons.c_str());
    return 1;
}

}  // namespace

DATAGEN_COMMAND(savedump, "savedump",
                "FILE  (save.dat, globalsave.dat or resultsave2.dat as the game reads it)", RunSaveDump);
