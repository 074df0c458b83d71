/*
 * Encodes and decodes RGBA8 PNG images in memory through libpng's simplified png_image interface,
 * with file wrappers on top. Both directions refuse sizes that fail ValidSize before any pixel
 * buffer is allocated, and pass libpng's message back through the optional error string.
 */
#include "datagen/writers/Png.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace datagen {
namespace {

// libpng's simplified interface keeps its own error recovery inside the library: no
// callback of ours runs, so nothing of C++ ever unwinds through libpng.
void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// Each side is at most 16384, so the product fits in int64; the area limit of 2^25 pixels still
// refuses 16384 by 4096, while 8192 by 4096 passes exactly.
bool ValidSize(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPngSide && height <= kMaxPngSide &&
           width * height <= kMaxPngPixels;
}

}  // namespace

bool EncodePng(const stRgbaImage& image, Bytes& out, std::string* error) {
    out.clear();
    // The pixel bytes must match exactly: a 3 by 2 image needs 24.
    if (!ValidSize(image.width, image.height) ||
        image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4) {
        SetError(error, "bad image size");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = image.width * 4;
    // One pass for the usual case: a guess that fits flat and small pictures; the encoder
    // reports the size it needs when the guess is short, and a second pass uses that.
    png_alloc_size_t size = image.pixels.size() / 4 + 65536;
    // The first guess is one byte per pixel plus 64 KiB, so a 256 by 256 image starts with 131072
    // bytes. When that is too small, written comes back larger than size and the second pass
    // retries with it; any other failure leaves written no larger and ends the loop.
    for (int pass = 0; pass < 2; ++pass) {
        std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
        png_alloc_size_t written = size;
        if (png_image_write_to_memory(&png, buffer.get(), &written, 0, image.pixels.data(), stride, nullptr)) {
            out.assign(buffer.get(), buffer.get() + written);
            return true;
        }
        if (written <= size) break;
        size = written;
        // The control structure is freed and filled in again so the retry starts from the same
        // state as the first pass.
        png_image_free(&png);
        std::memset(&png, 0, sizeof png);
        png.version = PNG_IMAGE_VERSION;
        png.width = static_cast<png_uint_32>(image.width);
        png.height = static_cast<png_uint_32>(image.height);
        png.format = PNG_FORMAT_RGBA;
    }
    SetError(error, png.message);
    png_image_free(&png);
    out.clear();
    return false;
}

bool DecodePng(const uint8_t* data, size_t size, stRgbaImage& out, std::string* error) {
    out = stRgbaImage{};
    if (!data || size == 0) {
        SetError(error, "no data");
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        SetError(error, png.message);
        png_image_free(&png);
        return false;
    }
    // Only the header has been read here, so an oversized image is refused from its declared size
    // before the pixel buffer is allocated.
    if (!ValidSize(png.width, png.height)) {
        SetError(error, "image too large");
        png_image_free(&png);
        return false;
    }
    // Asking for RGBA makes libpng convert palette, grey and 16-bit input; PNG_IMAGE_SIZE then
    // gives the byte count for that format with tightly packed rows.
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        SetError(error, png.message);
        png_image_free(&png);
        return false;
    }
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels = std::move(pixels);
    return true;
}

bool WritePng(const std::string& path, const stRgbaImage& image) {
    Bytes bytes;
    std::string error;
    if (!EncodePng(image, bytes, &error)) {
        std::fprintf(stderr, "cannot encode %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return WriteFileBytes(path, bytes);
}

bool ReadPng(const std::string& path, stRgbaImage& out, std::string* error) {
    Bytes bytes;
    if (!ReadFileBytes(path, bytes)) {
        SetError(error, "cannot read " + path);
        return false;
    }
    return DecodePng(bytes.data(), bytes.size(), out, error);
}

}  // namespace datagen
