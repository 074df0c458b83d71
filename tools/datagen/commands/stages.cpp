// datagen stages SRCDIR OUTDIR: compiles every stage source SRCDIR/W_S.txt into
// OUTDIR/stage/W_S.dsm, and writes the stage-list file OUTDIR/mirabostage/stagelist.bin.
// datagen stageinfo ROOT NAME: what the game's reader makes of a stage file, with ROOT as
// the executable's folder and the three mounts of start-up.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/StageSource.h"
#include "datagen/writers/StageWriter.h"
#include "engine/files/OpenFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "stage/StageFile.h"

namespace fs = std::filesystem;

namespace {

// The game reads the list's 8-byte header and drops it.
const char kStageListHeader[8] = {'S', 'T', 'G', 'L', 0, 0, 0, 0};

// Compiles each source on its own. The first unreadable or unparsable file stops with 1 and leaves
// the .dsm files already written.
int RunStages(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen stages SRCDIR OUTDIR\n");
        return 2;
    }
    std::vector<fs::path> sources;
    std::error_code ec;
    // Only regular .txt files directly in SRCDIR count; subfolders are not searched.
    for (const auto& entry : fs::directory_iterator(args[0], ec))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") sources.push_back(entry.path());
    if (ec) {
        std::fprintf(stderr, "datagen stages: cannot list %s: %s\n", args[0].c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified, so sorting makes the compile order and the first reported
    // error the same on every run.
    std::sort(sources.begin(), sources.end());
    for (const auto& path : sources) {
        datagen::Bytes text;
        CStageModel stage;
        std::string error;
        if (!datagen::ReadFileBytes(path.string(), text) ||
            !datagen::ParseStageSource(std::string(text.begin(), text.end()), stage, &error)) {
            std::fprintf(stderr, "datagen stages: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
        // The stem keeps the source's name: 1_2.txt becomes OUTDIR/stage/1_2.dsm.
        const fs::path out = fs::path(args[1]) / "stage" / (path.stem().string() + ".dsm");
        if (!datagen::WriteFileBytes(out.string(), datagen::WriteStageFile(stage))) return 1;
    }
    // The list is written with the header alone; the compiled stages are not entered in it.
    datagen::Bytes list(kStageListHeader, kStageListHeader + sizeof kStageListHeader);
    return datagen::WriteFileBytes((fs::path(args[1]) / "mirabostage/stagelist.bin").string(), list) ? 0 : 1;
}

// Counts each chip id and treats ids 1 to 499 as solid. Sizes are printed in chips and in pixels,
// at 40 pixels a chip.
void PrintMap(size_t index, const CMapModel& m) {
    std::map<int, int> ids;
    int solid = 0;
    for (const auto& chip : m.chips) {
        ++ids[chip.id];
        if (chip.id > 0 && chip.id < 500) ++solid;
    }
    std::printf("map %zu: layer %d, %d x %d chips (%d x %d pixels), background %d, %zu chips (%d solid), %zu objects\n",
                index, m.I3, m.I9, m.I8, m.I9 * 40, m.I8 * 40, m.I2, m.chips.size(), solid, m.objects.size());
    std::printf("  unused: I1 %d I4 %d I5 %d I6 %d I7 %d S1 \"%s\" S2 \"%s\"\n", m.I1, m.I4, m.I5, m.I6, m.I7,
                m.S1.c_str(), m.S2.c_str());
    std::printf("  chip ids:");
    // std::map keeps the ids in ascending order, so the line reads like ' 0 x5 3 x2'.
    for (const auto& [id, count] : ids) std::printf(" %d x%d", id, count);
    std::printf("\n");
    for (const auto& o : m.objects) {
        float p[14];
        ObjectChipFactoryValues(o, p);
        // Positions are chip centres: column 3, row 2 prints (140, 100).
        std::printf("  object kind %d at column %d row %d (%d, %d) mode %g p", o.kind, o.column, o.row,
                    o.column * 40 + 20, o.row * 40 + 20, static_cast<double>(o.e10));
        for (float v : p) std::printf(" %g", static_cast<double>(v));
        std::printf("\n");
    }
}

// Enters ROOT, mounts three locations, loads NAME through the game's own reader, prints it, then
// unmounts. Returns 1 when ROOT can't be entered or the stage can't be read.
int RunStageInfo(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen stageinfo ROOT NAME\n");
        return 2;
    }
    if (DxSetCurrentDir(DxPathFromUtf8(args[0]).c_str()) != 0) {
        std::fprintf(stderr, "datagen stageinfo: cannot enter %s\n", args[0].c_str());
        return 1;
    }
    // The slots are set before MountFileSystem mounts them. Each call gives a folder name and a
    // .bin name.
    SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
    SetMountSlot(14, u"data2", u"data2.bin");
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();
    int result = 0;
    {
        CStageInfo info;
        if (!info.Load(DxPathFromUtf8(args[1]).c_str())) {
            std::fprintf(stderr, "datagen stageinfo: %s: not read (see the log above)\n", args[1].c_str());
            result = 1;
        } else {
            const CStageModel& s = info.model;
            std::printf("%s: %zu maps; unused: A \"%s\" B \"%s\" P %d Q %d\n", args[1].c_str(), s.maps.size(),
                        s.A.c_str(), s.B.c_str(), s.P, s.Q);
            for (size_t i = 0; i < s.maps.size(); ++i) PrintMap(i, s.maps[i]);
            const CMapModel* main = info.FindMainMap();
            // The main map's index is its offset from the start of maps; a pointer to maps[2]
            // prints 2.
            std::printf("main map: %s\n", main ? std::to_string(main - s.maps.data()).c_str() : "none");
        }
    }
    UnmountFileSystem();
    return result;
}

}  // namespace

DATAGEN_COMMAND(stages, "stages", "SRCDIR OUTDIR", RunStages);
DATAGEN_COMMAND(stageinfo, "stageinfo", "ROOT NAME", RunStageInfo);
