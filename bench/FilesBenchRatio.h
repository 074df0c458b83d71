#pragma once
// Runs the registered benchmarks and then prints, for each pair given, how many times
// faster the first ran than the second (the baseline) in this same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "datagen/writers/PackWriter.h"
#include "engine/files/OpenFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"

namespace filesbench {

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs)
            if (!r.error_occurred) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

inline int RunWithRatios(int argc, char** argv, const std::vector<std::pair<std::string, std::string>>& pairs) {
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [fast, base] : pairs) {
        auto f = reporter.times.find(fast);
        auto b = reporter.times.find(base);
        if (f == reporter.times.end() || b == reporter.times.end() || f->second <= 0) continue;
        std::printf("ratio %-40s vs %-40s %.2fx\n", fast.c_str(), base.c_str(), b->second / f->second);
    }
    benchmark::Shutdown();
    return 0;
}

// Writes the entries as data.bin in a temporary game folder named folderName and mounts it
// as the data archive (slot 15), with that folder as the current one. Returns the folder.
inline std::filesystem::path MountBenchArchive(const char* folderName, const std::vector<datagen::stPackInput>& entries) {
    const auto dir = std::filesystem::temp_directory_path() / folderName;
    std::filesystem::create_directories(dir);
    datagen::Bytes archive;
    datagen::WritePackArchive(entries, archive);
    datagen::WriteFileBytes((dir / "data.bin").string(), archive);
    DxSetCurrentDir(DxPathFromUtf8(dir.string()).c_str());
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();
    return dir;
}

}  // namespace filesbench
