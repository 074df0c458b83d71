// PNG reader on libpng, from memory. Every colour type and depth is brought to 8-bit
// RGBA (palette and grey expanded, transparency chunk to alpha, 16-bit stripped, a
// filler alpha of 255 where the file has none).
//
// libpng reports errors through a callback that must not return. We leave it with
// png_longjmp back to the one setjmp below, never by throwing: an exception must not
// unwind through libpng's C frames. The function holding the setjmp keeps no C++ object
// of its own that changes after the setjmp; everything it fills lives in its caller.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "platform/ImageDecode.h"

namespace {

struct stPngSource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    char message[160] = {};
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* src = static_cast<stPngSource*>(png_get_io_ptr(png));
    if (count > src->size - src->pos) png_error(png, "truncated data");
    std::memcpy(out, src->data + src->pos, count);
    src->pos += count;
}

void OnPngError(png_structp png, png_const_charp message) {
    auto* src = static_cast<stPngSource*>(png_get_error_ptr(png));
    if (src) std::snprintf(src->message, sizeof src->message, "%s", message ? message : "error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

enum class eStage { Ok, Refused, Failed };

// Header, transformations and size checks; the pixel rows are filled by the second call.
eStage ReadPng(png_structp png, png_infop info, stDecodedImage* out, std::vector<png_bytep>* rows,
               const stImageDecodeLimits* limits, char* refusal, size_t refusalSize) {
    if (setjmp(png_jmpbuf(png))) return eStage::Failed;

    png_set_user_limits(png, static_cast<png_uint_32>(limits->maxSide), static_cast<png_uint_32>(limits->maxSide));
    png_set_chunk_malloc_max(png, 8u * 1024u * 1024u);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (int64_t(width) * int64_t(height) > limits->maxPixels) {
        std::snprintf(refusal, refusalSize, "PNG: image too large");
        return eStage::Refused;
    }

    const bool hasTrns = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    out->hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTrns;
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (hasTrns) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!out->hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    if (png_get_rowbytes(png, info) != size_t(width) * 4) {
        std::snprintf(refusal, refusalSize, "PNG: unexpected row layout");
        return eStage::Refused;
    }
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->rgba.resize(size_t(width) * height * 4);
    rows->resize(height);
    for (png_uint_32 y = 0; y < height; ++y) (*rows)[y] = out->rgba.data() + size_t(y) * width * 4;
    png_read_image(png, rows->data());
    return eStage::Ok;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, stDecodedImage& out, std::string* error,
               const stImageDecodeLimits& limits) {
    out = stDecodedImage{};
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        if (error) *error = "PNG: no PNG signature";
        return false;
    }
    stPngSource source;
    source.data = data;
    source.size = size;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, OnPngError, OnPngWarning);
    if (!png) {
        if (error) *error = "PNG: out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        if (error) *error = "PNG: out of memory";
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);

    std::vector<png_bytep> rows;
    char refusal[160] = {};
    const eStage stage = ReadPng(png, info, &out, &rows, &limits, refusal, sizeof refusal);
    png_destroy_read_struct(&png, &info, nullptr);
    if (stage == eStage::Ok) return true;
    if (error) *error = stage == eStage::Refused ? refusal : std::string("PNG: ") + source.message;
    out = stDecodedImage{};
    return false;
}
