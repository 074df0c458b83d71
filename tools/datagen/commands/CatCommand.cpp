// datagen cat: writes to standard output the bytes the game reads for a name when ROOT is
// the executable's folder, with the three mounts of start-up. A maintainer's check of a
// data layout.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "engine/files/OpenFile.h"
#include "engine/files/SyncReadFile.h"
#include "platform/DxFile.h"
#include "platform/DxFilePath.h"

namespace {

// Takes exactly ROOT and NAME. It returns 2 for a wrong argument count, 1 when the folder cannot
// be entered, the name is not found, output fails or fewer bytes arrive than the file's size, and
// 0 otherwise.
int RunCat(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "datagen cat: usage: datagen cat ROOT NAME\n");
        return 2;
    }
    const std::string& root = args[0];
    const std::string& name = args[1];
    if (DxSetCurrentDir(DxPathFromUtf8(root).c_str()) != 0) {
        std::fprintf(stderr, "datagen cat: cannot enter %s\n", root.c_str());
        return 1;
    }
    // The three slots are filled before MountFileSystem so that it mounts them. Their paths are
    // relative, so they resolve inside ROOT after the change of directory above.
    SetMountSlot(13, u"data_ps4", u"data_ps4.bin");
    SetMountSlot(14, u"data2", u"data2.bin");
    SetMountSlot(15, u"data", u"data.bin");
    MountFileSystem();

    int result = 0;
    {
        // The inner block closes the file before UnmountFileSystem runs below.
        Velmora::File::SyncReadFile file(DxPathFromUtf8(name));
        if (!file.IsOpen()) {
            std::fprintf(stderr, "datagen cat: %s: not found in any mount of %s\n", name.c_str(), root.c_str());
            result = 1;
        } else {
            const int64_t size = file.GetSize();
            // A 1 MiB (1048576-byte) buffer, so a large file streams through without being held
            // whole.
            std::vector<char> buffer(1 << 20);
            int64_t total = 0;
            for (;;) {
                const uint32_t n = file.Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
                if (n > 0 && std::fwrite(buffer.data(), 1, n, stdout) != n) {
                    std::fprintf(stderr, "datagen cat: cannot write to standard output\n");
                    result = 1;
                    break;
                }
                total += n;
                // A short read ends the loop. For example, a 2.5 MiB file reads 1048576, 1048576,
                // then 524288 and stops, while a file of exactly 1 MiB needs a further read of 0.
                if (n < buffer.size()) break;
            }
            // A read that stops early leaves total below GetSize, and this is reported as damage;
            // a failed write has already set result, so it is not reported twice.
            if (result == 0 && total != size) {
                std::fprintf(stderr, "datagen cat: %s: read %lld of %lld bytes (damaged file; see the log above)\n",
                             name.c_str(), static_cast<long long>(total), static_cast<long long>(size));
                result = 1;
            }
        }
    }
    // Reached on both success and failure, once the file is closed.
    UnmountFileSystem();
    std::fflush(stdout);
    return result;
}

}  // namespace

DATAGEN_COMMAND(cat, "cat", "ROOT NAME", RunCat);
