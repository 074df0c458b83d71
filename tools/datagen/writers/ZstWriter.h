#pragma once
// Writes ".zst" data files in the frame-pair layout (described at the top of
// engine/files/ZstdFrames.h). Unlike the zstd tool's parallel mode, every frame declares
// its content size, which the game's reader requires.
#include <cstddef>
#include <cstdint>
#include <string>

#include "datagen/writers/Bytes.h"

namespace datagen {

struct stZstOptions {
    size_t frameSize = 4 * 1024 * 1024;  // input bytes per frame
    int level = 3;
    // For fixtures of damaged files: frames that do not declare their content size.
    bool omitContentSize = false;
};

// False (with a message) for empty input (the reader takes no empty file) or a zstd error.
bool WriteZstPairs(const uint8_t* data, size_t size, const stZstOptions& options, Bytes& out,
                   std::string* error = nullptr);

}  // namespace datagen
