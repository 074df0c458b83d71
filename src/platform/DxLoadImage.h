#pragma once
// Image loading of the platform layer: reads the whole file through the file-read
// handles (so the installed file-access table, with its mounts and archives, resolves
// the name), decodes PNG or TGA and creates an image handle.
//
// Colour key: an image without an alpha channel (24-bit TGA, RGB or grey PNG without a
// transparency chunk) gets alpha 0 on every pixel of exactly the key colour, at load
// time. The default is no key (-1), so such images load fully opaque; our data keeps
// transparency in alpha channels. A key set later does not change images already loaded.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ImageDecode.h"

constexpr int32_t kDxNoColorKey = -1;

// rgb 0xRRGGBB, or kDxNoColorKey. 0 on success, -1 for a value outside both.
int DxSetTransColor(int32_t rgb);
int32_t DxGetTransColor();

// An image handle, or -1 when the file cannot be read or decoded (logged).
int DxLoadImage(const char16_t* path);
int DxLoadImageFromMemory(const void* data, size_t size);

// The picture's format and size from the first kImageHeaderBytes of its file, read through the
// file-read handles as DxLoadImage reads it; Unknown when the file does not open or its head does
// not tell (ReadImageHeader). A compressed file of a mount is decompressed whole by its first read.
stImageHeader DxReadImageHeader(const char16_t* path);

// Image files decoded (or tried) since the last state reset, on whichever thread: tests see that
// a picture refused by its header never reached a decoder.
int64_t DxImageDecodeCount();

// Decoding ahead, for start-up's many large images: the files are read now, in the calling
// thread (the file layer is the caller's), and decoded on worker threads while the caller
// goes on. A later DxLoadImage of the same path takes the decoded pixels, waiting for them
// (or decoding them itself when no worker has begun), so its result does not change; a file
// that could not be read or decoded ahead is left to DxLoadImage, which reads it again and
// reports it as it always does. Paths are matched exactly. The colour key is applied by
// DxLoadImage, as ever.
void DxDecodeImagesAhead(const std::vector<std::u16string>& paths);
// Waits for the workers and forgets every image decoded ahead that no load took.
void DxDropImagesDecodedAhead();
