/*
 * Serializes the compression list as one MessagePack array holding, in the given order, a
 * three-element array per entry: name string, uncompressed size, compressed size. The packed
 * buffer is then copied into a byte vector.
 */
#include "datagen/writers/CompressionListWriter.h"

#include <msgpack.hpp>

namespace datagen {

Bytes WriteCompressionList(const std::vector<stCompressionListEntry>& entries) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> pk(buffer);
    pk.pack_array(static_cast<uint32_t>(entries.size()));
    for (const auto& e : entries) {
        pk.pack_array(3);
        pk.pack_str(static_cast<uint32_t>(e.name.size()));
        pk.pack_str_body(e.name.data(), static_cast<uint32_t>(e.name.size()));
        pk.pack_uint32(e.uncompressedSize);
        pk.pack_uint32(e.compressedSize);
    }
    const auto* p = reinterpret_cast<const uint8_t*>(buffer.data());
    return Bytes(p, p + buffer.size());
}

}  // namespace datagen
