/*
 * Compresses a buffer as a series of independent zstd frames. Before each frame it writes a
 * 12-byte zstd skippable frame (magic 0x184D2A50, payload size 4) whose payload is the compressed
 * size of the frame that follows.
 */
#include "datagen/writers/ZstWriter.h"

#include <zstd.h>

#include <memory>

namespace datagen {

bool WriteZstPairs(const uint8_t* data, size_t size, const stZstOptions& options, Bytes& out, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return false;
    };
    if (!data || size == 0) return fail("nothing to compress");
    std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    if (!cctx) return fail("cannot create a zstd context");
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_compressionLevel, options.level);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_contentSizeFlag, options.omitContentSize ? 0 : 1);
    ZSTD_CCtx_setParameter(cctx.get(), ZSTD_c_checksumFlag, 0);

    // A frameSize of 0 means one frame for the whole input; 10 MiB cut at 4 MiB gives frames of 4,
    // 4 and 2 MiB.
    const size_t frameSize = options.frameSize ? options.frameSize : size;
    out.clear();
    Bytes frame;
    for (size_t pos = 0; pos < size; pos += frameSize) {
        const size_t chunk = size - pos < frameSize ? size - pos : frameSize;
        // The buffer is sized to zstd's worst case, so a single call has room for the whole frame.
        frame.resize(ZSTD_compressBound(chunk));
        const size_t n = ZSTD_compress2(cctx.get(), frame.data(), frame.size(), data + pos, chunk);
        if (ZSTD_isError(n)) return fail(ZSTD_getErrorName(n));
        if (n > UINT32_MAX) return fail("frame too large");
        AppendU32(out, 0x184D2A50);
        AppendU32(out, 4);
        AppendU32(out, static_cast<uint32_t>(n));
        AppendBytes(out, frame.data(), n);
    }
    return true;
}

}  // namespace datagen
