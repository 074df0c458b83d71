#pragma once
// Reading stage files into the stage model (format at the top of StageFile.cpp).
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/files/IReadFile.h"
#include "stage/StageModel.h"

constexpr int64_t kMaxStageFileBytes = int64_t{16} << 20;
// Widths and heights in chips; a larger map could not be drawn or walked anyway.
constexpr int kMaxStageMapSide = 65535;
constexpr uint32_t kMaxStageArrayItems = 1048576;
constexpr uint32_t kMaxStageStringBytes = 65536;
constexpr uint32_t kMaxStageDepth = 6;
// Far beyond any real stage (the largest demo map has a few thousand cells and a few hundred
// objects), low enough that a stage at the limits loads quickly and plays a frame within the
// frame's time (bench/stage_frame.cpp measures it).
constexpr int64_t kMaxStageMapCells = 262144;
constexpr uint32_t kMaxStageObjects = 20000;

// Converts one stage file's bytes. On any fault (msgpack, types, limits) returns false with
// the reason in error and leaves out untouched.
bool ParseStageFile(const uint8_t* data, size_t size, CStageModel& out, std::string* error);
// Reads the whole file from an open reader and converts it; a size outside 1 byte … 16 MiB
// or a short read rejects the file. Faults are logged with the reader's name.
bool ReadStageFile(Velmora::File::IReadFile& file, CStageModel& out);
