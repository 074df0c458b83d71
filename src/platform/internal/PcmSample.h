#pragma once
// Inside the platform layer only: one sample of integer PCM (little-endian; 8-bit samples
// are unsigned) as a float in [-1, 1).
#include <cstdint>

namespace Mixer {

inline float ReadSample(const uint8_t* p, int bits) {
    switch (bits) {
        case 8:
            return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
        case 16:
            return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8))) * (1.0f / 32768.0f);
        case 24: {
            const int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[0] << 8 | p[1] << 16 | p[2] << 24)) >> 8;
            return v * (1.0f / 8388608.0f);
        }
        default: {
            const int32_t v =
                static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                     static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
            return static_cast<float>(v) * (1.0f / 2147483648.0f);
        }
    }
}

}  // namespace Mixer
