#include "platform/DxFilePath.h"

#include "platform/Utf8Codec.h"

std::string DxPathToUtf8(const char16_t* path) {
    if (!path) return std::string();
    std::u16string text(path);
    for (auto& c : text)
        if (c == u'\\') c = u'/';
    return EncodeUtf8(text);
}

std::string DxPathToUtf8(const std::u16string& path) { return DxPathToUtf8(path.c_str()); }

std::u16string DxPathFromUtf8(const std::string& path) { return DecodeUtf8(path); }
