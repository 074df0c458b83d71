// WAVE files from the data folders: the RIFF parser, the decoder's reads and seeks, and a
// static player built on whatever parsed, mixed for a few blocks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzReader.h"
#include "engine/sound/PCMWaveDecoder.h"
#include "engine/sound/SoundEngine.h"
#include "platform/Mixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Starts the sound engine once per process; the result is not checked.
    static const bool engine = InitSound();
    (void)engine;
    {
        cFuzzReader reader(data, size);
        SoundPlayer::stWaveFormat format;
        uint64_t dataSize = 0, dataStart = 0;
        // The parser runs on its own first, and its outputs are not used.
        SoundPlayer::ParseRiffWave(format, reader, dataSize, dataStart);
    }
    {
        SoundPlayer::CPCMWaveDecoder decoder(std::make_shared<cFuzzReader>(data, size));
        std::vector<uint8_t> buffer(4096);
        // Reads to the end; the loop stops only when the decoder returns 0.
        while (decoder.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) > 0) {
        }
        decoder.Seek(decoder.GetLength() / 2);
        decoder.Read(buffer.data(), 7);
        // A seek past the end, followed by a small read.
        decoder.Seek(decoder.GetLength() + 12345);
        decoder.Read(buffer.data(), 3);
    }
    for (bool streaming : {false, true}) {
        auto* player = CreateSoundFromReader(nullptr, u"SE/fuzz.wav", std::make_shared<cFuzzReader>(data, size),
                                             nullptr, streaming);
        // Loop points come from the size: size 100 gives 3 and 9, while size 20 gives 20 and 7,
        // with the first value above the second.
        player->SetLoopRange(size % 97, size % 13);
        player->Loop();
        std::vector<float> out(2 * 512);
        for (int i = 0; i < 4; ++i) Mixer::Mix(out.data(), 512);
        // Each pass mixes four blocks while the player is live, then releases it before the next
        // pass.
        player->Release();
    }
    return 0;
}
