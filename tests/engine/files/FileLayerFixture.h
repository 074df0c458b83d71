#pragma once
// Fixture of the file-layer tests: a temporary game folder with the three start-up mount
// slots, and helpers that write loose files, archives and compressed files into it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datagen/writers/Bytes.h"
#include "datagen/writers/CompressionListWriter.h"
#include "datagen/writers/PackWriter.h"
#include "datagen/writers/ZstWriter.h"
#include "engine/files/IReadFile.h"
#include "engine/files/OpenFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"
#include "platform/StateReset.h"
#include "support/HeadlessTest.h"

class FileLayerTest : public HeadlessTest {
protected:
    using Bytes = datagen::Bytes;

    static Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

    static Bytes Pattern(size_t size, uint32_t seed = 1) {
        Bytes b(size);
        uint32_t x = seed;
        for (size_t i = 0; i < size; ++i) {
            x = x * 1103515245u + 12345u;
            // Compressible but not trivial: runs of a slowly changing byte with noise.
            b[i] = static_cast<uint8_t>((i / 64) ^ ((x >> 16) & 3));
        }
        return b;
    }

    std::string Path(const std::string& relative) { return (TempDir() / relative).string(); }

    void WriteFile(const std::string& relative, const Bytes& bytes) {
        ASSERT_TRUE(datagen::WriteFileBytes(Path(relative), bytes));
    }

    static Bytes Archive(const std::vector<std::pair<std::string, Bytes>>& files) {
        std::vector<datagen::stPackInput> inputs;
        for (const auto& [name, data] : files) inputs.push_back({name, data});
        Bytes out;
        std::string error;
        EXPECT_TRUE(datagen::WritePackArchive(inputs, out, &error)) << error;
        return out;
    }

    static Bytes Zst(const Bytes& data, size_t frameSize, bool omitContentSize = false) {
        datagen::stZstOptions options;
        options.frameSize = frameSize;
        options.omitContentSize = omitContentSize;
        Bytes out;
        std::string error;
        EXPECT_TRUE(datagen::WriteZstPairs(data.data(), data.size(), options, out, &error)) << error;
        return out;
    }

    // Slots 13..15 as at start-up, mounted with the temporary folder as the current folder.
    void MountGameFolder() {
        ASSERT_EQ(DxSetCurrentDir(DxPathFromUtf8(TempDir().string()).c_str()), 0);
        SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
        SetMountSlot(14, u"data2", u"data2.bin");
        SetMountSlot(15, u"data", u"data.bin");
        MountFileSystem();
    }

    // The whole content OpenFile gives for name, or "<none>" when it opens nothing.
    static std::string ReadAll(const char16_t* name) {
        std::unique_ptr<Velmora::File::IReadFile> f(OpenFile(name));
        if (!f) return "<none>";
        std::string out;
        char buffer[4096];
        for (;;) {
            const uint32_t n = f->Read(buffer, sizeof buffer);
            out.append(buffer, n);
            if (n < sizeof buffer) break;
        }
        return out;
    }
};
