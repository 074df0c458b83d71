// Ogg Vorbis files from the data folders through our decoder's callbacks, reads and
// sample-exact seeks, then as static and streamed players mixed for a few blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/files/MemoryReadFile.h"
#include "engine/sound/OggDecoder.h"
#include "engine/sound/SoundEngine.h"
#include "platform/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        SoundPlayer::COggDecoder decoder(
            std::make_shared<Velmora::File::MemoryReadFile>(data, static_cast<int64_t>(size)));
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
    static const bool engine = InitSound();
    (void)engine;
    for (bool streaming : {false, true}) {
        auto* player = CreateSoundFromReader(
            nullptr, u"BGM/fuzz.ogg",
            std::make_shared<Velmora::File::MemoryReadFile>(data, static_cast<int64_t>(size)), nullptr,
            streaming);
        player->SetLoopRange(static_cast<unsigned>(size % 4099), static_cast<unsigned>(size % 17));
        player->Loop();
        std::vector<float> out(2 * 512);
        for (int i = 0; i < 4; ++i) Mixer::Mix(out.data(), 512);
        player->Release();
    }
    return 0;
}
