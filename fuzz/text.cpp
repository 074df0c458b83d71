// Text conversion of outside text (talk scripts, server replies, names): damaged bytes
// must give replacement characters, never a crash or an endless walk.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/text/CharCode.h"
#include "engine/text/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::u16string fromCp932 = ToWString(text);
    const std::u16string fromUtf8 = ConvertToWString(CHARCODE_UTF8, text);
    (void)ToMultiByteString(fromCp932);
    (void)Utf16ToUtf8(fromUtf8);
    if (size >= 2) {
        const std::u16string wide(reinterpret_cast<const char16_t*>(data), size / 2);
        (void)Utf16ToUtf8(wide);
        (void)ToMultiByteString(wide);
    }
    // Walk the NUL-terminated copy the way the talk engine does, one sequence at a time.
    const char* p = text.c_str();
    while (*p) {
        const int length = Utf8SequenceLength(p);
        char16_t unit = 0;
        (void)DecodeUtf8Char(p, unit);
        p += length > 0 ? length : 1;
    }
    return 0;
}
