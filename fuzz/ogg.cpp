// Ogg Vorbis files from the data folders through our decoder's callbacks, reads and
// sample-exact seeks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "FuzzReader.h"
#include "engine/sound/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        SoundPlayer::COggDecoder decoder(std::make_shared<cFuzzReader>(data, size));
        std::vector<uint8_t> buffer(8192);
        // Bounded, so that a stream announcing hours of audio does not time out.
        uint64_t total = 0;
        for (int i = 0; i < 64; ++i) {
            const uint32_t n = decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
            if (n == 0) break;
            if (n > buffer.size()) __builtin_trap();
            total += n;
        }
        decoder.Seek(decoder.GetLength() / 2);
        decoder.Read(buffer.data(), 1000);
        decoder.Seek(0);
        decoder.Read(buffer.data(), 3);
        (void)decoder.Tell();
        (void)total;
    } catch (const std::runtime_error&) {
    }
    return 0;
}
