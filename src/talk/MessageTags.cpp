/*
 * The game's markup callbacks: OnMessageTag sets only the override that a known tag name calls
 * for, reading numeric arguments through two saturating parsers, and GameIconCallback answers
 * every icon with the same blank source and colour.
 */
#include "talk/MessageTags.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// C atoi without its undefined overflow: saturates at the int32 range.
int32_t ReadDecimal(const char* text) {
    const char* p = text;
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    int64_t value = 0;
    // Capping at 2^32 keeps value * 10 within int64 and still lies beyond the int32 range for
    // either sign, so "99999999999" ends at INT32_MAX and "-99999999999" at INT32_MIN.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(1) << 32);
    if (negative) value = -value;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

// strtol with base detection as a 32-bit long reads it: the 64-bit long here is clamped.
int32_t ReadSigned32(const char* text) {
    // Base 0 reads "0x" as hex and a leading 0 as octal: "0xFFFF0000" is 4294901760, which
    // saturates to 0x7FFFFFFF.
    const long long value = std::strtoll(text, nullptr, 0);
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(value);
}

}  // namespace

// The current style, colour and size go unused; an unknown or null name leaves all three outputs
// as they were.
void OnMessageTag(const char* name, const char* argument, uint16_t, uint32_t, uint32_t,
                  std::optional<uint16_t>& newStyle, std::optional<uint32_t>& newColour,
                  std::optional<uint32_t>& newSize) {
    if (!name) return;
    // A null argument reads as empty, so "size" without one gives 0.
    const char* arg = argument ? argument : "";
    if (std::strcmp(name, "tume") == 0)
        newStyle = uint16_t(0x8000);
    else if (std::strcmp(name, "size") == 0)
        newSize = uint32_t(ReadDecimal(arg));
    else if (std::strcmp(name, "red") == 0)
        newColour = 0xFFFF0000u;
    else if (std::strcmp(name, "white") == 0)
        newColour = 0xFFFFFFFFu;
    else if (std::strcmp(name, "color") == 0)
        newColour = uint32_t(ReadSigned32(arg));
}

ImageGroup* GameIconCallback(const char*, CADVRect& source, uint32_t& colour) {
    source = {0.0f, 0.0f, 30.0f, 30.0f};
    colour = 0xFFFFFFFFu;
    return nullptr;
}
