// datagen pack: turns a folder of game files into a PACK archive (or a mount folder),
// storing the chosen files zstd-compressed as NAME.zst and listing them in "compression.dat".
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/CompressionListWriter.h"
#include "datagen/writers/PackWriter.h"
#include "datagen/writers/ZstWriter.h"

namespace fs = std::filesystem;

namespace {

// The parsed command line. When folderOutput is set, entries keep their plain relative names
// instead of going through PackEntryName. When compressAll is set, compressExtensions is not
// consulted.
struct stPackOptions {
    std::string source;
    std::string output;
    bool folderOutput = false;
    bool compressAll = false;
    std::set<std::string> compressExtensions;  // lower case, with the dot
    datagen::stZstOptions zst;
};

// Lowers only ASCII A to Z; every other byte is left as it is.
std::string Lower(std::string s) {
    for (auto& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The whole text must be a decimal number above zero. For example, "12k" stops at used 2 of 3 and
// fails, "0" fails, and text that stoull rejects or cannot hold throws, which is caught as false.
bool ParseSize(const std::string& text, size_t& out) {
    try {
        size_t used = 0;
        const unsigned long long v = std::stoull(text, &used);
        if (used != text.size() || v == 0) return false;
        out = static_cast<size_t>(v);
        return true;
    } catch (...) {
        return false;
    }
}

// Value flags take the next argument. A value flag given last has no value, so it falls to the
// dash branch and fails, as does any unknown dash argument. Exactly two positional arguments must
// remain.
bool ParseArgs(const std::vector<std::string>& args, stPackOptions& o) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--folder") {
            o.folderOutput = true;
        } else if (a == "--zstd" && hasValue) {
            const std::string list = args[++i];
            if (list == "all") {
                o.compressAll = true;
                continue;
            }
            size_t start = 0;
            // The <= lets the item after the last comma be read. For "PNG,.ogg," this gives ".png"
            // and ".ogg"; then start reaches 9, the size, the empty tail is skipped, and start
            // becomes 10, ending the loop.
            while (start <= list.size()) {
                size_t end = list.find(',', start);
                if (end == std::string::npos) end = list.size();
                std::string ext = Lower(list.substr(start, end - start));
                if (!ext.empty()) o.compressExtensions.insert(ext[0] == '.' ? ext : "." + ext);
                start = end + 1;
            }
        } else if (a == "--frame-size" && hasValue) {
            if (!ParseSize(args[++i], o.zst.frameSize)) return false;
        } else if (a == "--level" && hasValue) {
            size_t level;
            // ParseSize already rejects 0, so the level accepted is 1 to 22.
            if (!ParseSize(args[++i], level) || level > 22) return false;
            o.zst.level = static_cast<int>(level);
        } else if (!a.empty() && a[0] == '-') {
            return false;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 2) return false;
    o.source = positional[0];
    o.output = positional[1];
    return true;
}

// Accepts only bytes 1 to 127. A NUL byte or any byte of 0x80 or above fails, whether char is
// signed or not.
bool IsPlainAscii(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c > 0 && static_cast<unsigned char>(c) < 0x80; });
}

int RunPack(const std::vector<std::string>& args) {
    stPackOptions o;
    if (!ParseArgs(args, o)) {
        std::fprintf(stderr, "datagen pack: bad arguments\n");
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(o.source, ec)) {
        std::fprintf(stderr, "datagen pack: %s is not a folder\n", o.source.c_str());
        return 1;
    }

    std::vector<std::string> files;
    // Iteration stops at the first error, and ec is checked once the loop ends.
    for (auto it = fs::recursive_directory_iterator(o.source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // generic_string gives forward slashes, so names are the same on every platform.
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), o.source, ec).generic_string());
    }
    if (ec) {
        std::fprintf(stderr, "datagen pack: cannot list %s: %s\n", o.source.c_str(), ec.message().c_str());
        return 1;
    }
    // Sorting fixes the archive order and decides which of two case-colliding names counts as the
    // earlier one.
    std::sort(files.begin(), files.end());

    std::vector<datagen::stPackInput> entries;
    std::vector<datagen::stCompressionListEntry> compressed;
    std::set<std::string> storedNames;
    for (const std::string& rel : files) {
        if (!IsPlainAscii(rel)) {
            std::fprintf(stderr, "datagen pack: %s: only ASCII names can be found in an archive\n", rel.c_str());
            return 1;
        }
        // The name compression.dat is kept for the list this command writes, so a source file of
        // that name is refused.
        if (rel == "compression.dat") {
            std::fprintf(stderr, "datagen pack: the source holds its own compression.dat; it is written here\n");
            return 1;
        }
        datagen::Bytes data;
        if (!datagen::ReadFileBytes((fs::path(o.source) / rel).string(), data)) {
            std::fprintf(stderr, "datagen pack: cannot read %s\n", rel.c_str());
            return 1;
        }
        const std::string ext = Lower(fs::path(rel).extension().string());
        // Empty files are never compressed, even with --zstd all.
        const bool compress = !data.empty() && (o.compressAll || o.compressExtensions.count(ext));
        std::string stored = rel;
        if (compress) {
            datagen::Bytes zst;
            std::string error;
            if (!datagen::WriteZstPairs(data.data(), data.size(), o.zst, zst, &error)) {
                std::fprintf(stderr, "datagen pack: %s: %s\n", rel.c_str(), error.c_str());
                return 1;
            }
            // The compression list holds both sizes as uint32_t, so neither size may exceed
            // 4294967295 bytes.
            if (data.size() > UINT32_MAX || zst.size() > UINT32_MAX) {
                std::fprintf(stderr, "datagen pack: %s is too large\n", rel.c_str());
                return 1;
            }
            compressed.push_back({rel, static_cast<uint32_t>(data.size()), static_cast<uint32_t>(zst.size())});
            stored += ".zst";
            // After the swap, data holds the compressed bytes that the entry stores under
            // NAME.zst.
            data.swap(zst);
        }
        // The insert fails when PackEntryName maps this stored name to the same name as an earlier
        // file. In folder output no such mapping is done, so no check is made.
        if (!o.folderOutput && !storedNames.insert(datagen::PackEntryName(stored)).second) {
            std::fprintf(stderr, "datagen pack: warning: %s differs only in case from an earlier file; the earlier wins\n",
                         stored.c_str());
        }
        entries.push_back({o.folderOutput ? stored : datagen::PackEntryName(stored), std::move(data)});
    }
    // The list is written only when at least one file was compressed, and it goes after every
    // other entry.
    if (!compressed.empty()) {
        const datagen::Bytes list = datagen::WriteCompressionList(compressed);
        entries.push_back({o.folderOutput ? "compression.dat" : datagen::PackEntryName("compression.dat"), list});
    }

    if (o.folderOutput) {
        // A failed write returns 1 without a message from this command.
        for (const auto& e : entries)
            if (!datagen::WriteFileBytes((fs::path(o.output) / e.name).string(), e.data)) return 1;
    } else {
        datagen::Bytes archive;
        std::string error;
        if (!datagen::WritePackArchive(entries, archive, &error)) {
            std::fprintf(stderr, "datagen pack: %s\n", error.c_str());
            return 1;
        }
        if (!datagen::WriteFileBytes(o.output, archive)) return 1;
    }
    // The count is of source files; compression.dat is not included.
    std::fprintf(stderr, "datagen pack: %zu files (%zu compressed) -> %s\n", files.size(), compressed.size(),
                 o.output.c_str());
    return 0;
}

}  // namespace

DATAGEN_COMMAND(pack, "pack", "SOURCE_FOLDER OUTPUT [--folder] [--zstd all|EXT,...] [--frame-size BYTES] [--level N]",
                RunPack);
