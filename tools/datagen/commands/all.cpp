// datagen all DATASRC OUT: the whole demo data set from its readable sources.
//   OUT/data/     the folder layout (mounted as the folder "data")
//   OUT/packed/   the packed layout: data.bin, data2.bin and the folder data_ps4 with
//                 compressed files and their compression.dat (see DATASRC/layout.txt)
// Everything is deterministic: the same sources give byte-identical trees.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/FontSheets.h"
#include "datagen/writers/RecipeText.h"

namespace fs = std::filesystem;

namespace {

// The system copy of the font's licence. MakeFonts copies it into the data folder as
// kFontLicenceName, and MakePacked copies it from there into packed, so the data steps must run
// first.
const char* const kFontLicence = "/usr/share/doc/fonts-vlgothic/copyright";
const char* const kFontLicenceName = "fonts-vlgothic.copyright";

// Reads the whole file as raw bytes. On failure it prints the path itself, so callers only return
// false.
bool ReadText(const fs::path& path, std::string& out) {
    datagen::Bytes bytes;
    if (!datagen::ReadFileBytes(path.string(), bytes)) {
        std::fprintf(stderr, "datagen all: cannot read %s\n", path.c_str());
        return false;
    }
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Non-comment lines split into words.
std::vector<std::vector<std::string>> Lines(const std::string& text) {
    std::vector<std::vector<std::string>> out;
    for (auto& line : datagen::SplitRecipeLines(text)) out.push_back(std::move(line.words));
    return out;
}

// Runs another datagen command as if it were called from the command line.
bool RunCommand(const char* name, const std::vector<std::string>& args) {
    // Finds the command by exact name, and the first match wins. Only exit code 0 counts as
    // success, so a usage error (2) fails the build like any other error.
    for (const auto& command : datagen::Commands())
        if (std::string(command.name) == name) return command.run(args) == 0;
    std::fprintf(stderr, "datagen all: no command %s\n", name);
    return false;
}

// Renders one font per fonts.txt line, then places the licence beside them. The first bad line or
// failed render stops it.
bool MakeFonts(const fs::path& src, const fs::path& out) {
    std::string list, extra;
    if (!ReadText(src / "fonts.txt", list) || !ReadText(src / "font-chars.txt", extra)) return false;
    std::string extraChars;
    for (const auto& words : Lines(extra))
        for (const auto& w : words) extraChars += w;
    datagen::stFontSheetOptions options;
    options.codePoints = datagen::DefaultGameCharacterSet();
    for (uint32_t cp : datagen::CodePointsFromUtf8(extraChars)) options.codePoints.push_back(cp);
    for (const auto& words : Lines(list)) {
        if (words.size() != 2) {
            std::fprintf(stderr, "datagen all: fonts.txt: NAME SIZE expected\n");
            return false;
        }
        // atoi gives 0 for a size that is not a number, and the check below rejects it with an
        // empty error string. Only the size changes from line to line.
        options.pixelSize = std::atoi(words[1].c_str());
        datagen::stGeneratedFont font;
        std::string error;
        if (options.pixelSize <= 0 || !datagen::GenerateFontSheets(options, font, &error)) {
            std::fprintf(stderr, "datagen all: %s: %s\n", words[0].c_str(), error.c_str());
            return false;
        }
        if (!datagen::WriteGeneratedFont(out.string(), words[0], font)) return false;
    }
    std::error_code ec;
    fs::copy_file(kFontLicence, out / kFontLicenceName, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "datagen all: cannot copy %s: %s\n", kFontLicence, ec.message().c_str());
        return false;
    }
    return true;
}

// The packed layout is three mounts made by `datagen pack`: data.bin from everything,
// data2.bin from the overriding copies, and the folder data_ps4 from the compressed ones.
bool MakePacked(const fs::path& src, const fs::path& data, const fs::path& out) {
    std::string text;
    if (!ReadText(src / "layout.txt", text)) return false;
    // Cleared first so files staged by an earlier run can't slip into data2.bin or data_ps4.
    const fs::path stage = out / ".stage";
    std::error_code ec;
    fs::remove_all(stage, ec);
    for (const auto& words : Lines(text)) {
        if (words.size() != 2 || (words[0] != "data2" && words[0] != "compress")) {
            std::fprintf(stderr, "datagen all: layout.txt: 'data2 NAME' or 'compress NAME' expected\n");
            return false;
        }
        // The layout may name only files already generated into data, which is why this step runs
        // last.
        if (!fs::is_regular_file(data / words[1])) {
            std::fprintf(stderr, "datagen all: layout.txt names %s, which the data set lacks\n", words[1].c_str());
            return false;
        }
        // 'compress a/b.png' stages to .stage/data_ps4/a/b.png. The file also stays in data, so
        // data.bin holds every file.
        const fs::path copy = stage / (words[0] == "data2" ? "data2" : "data_ps4") / words[1];
        fs::create_directories(copy.parent_path(), ec);
        fs::copy_file(data / words[1], copy, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "datagen all: cannot stage %s: %s\n", words[1].c_str(), ec.message().c_str());
            return false;
        }
    }
    // The && chain stops at the first failing pack. The third pack writes a folder of
    // zstd-compressed files in frames of 262144 bytes.
    const bool ok = RunCommand("pack", {data.string(), (out / "data.bin").string()}) &&
                    RunCommand("pack", {(stage / "data2").string(), (out / "data2.bin").string()}) &&
                    RunCommand("pack", {(stage / "data_ps4").string(), (out / "data_ps4").string(), "--folder",
                                        "--zstd", "all", "--frame-size", "262144"});
    // Removed on success and on failure, so the packed output never keeps the staging folder.
    fs::remove_all(stage, ec);
    if (!ok) return false;
    fs::copy_file(data / kFontLicenceName, out / kFontLicenceName, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

int RunAll(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen all DATASRC OUT\n");
        return 2;
    }
    const fs::path src = args[0];
    const fs::path out = args[1];
    const fs::path data = out / "data";
    const fs::path packed = out / "packed";
    std::error_code ec;
    // Both trees are deleted and rebuilt so no file from an earlier run survives. This keeps the
    // output byte-identical for the same sources.
    fs::remove_all(data, ec);
    fs::remove_all(packed, ec);
    fs::create_directories(data, ec);
    fs::create_directories(packed, ec);
    // Fonts come before talk, which checks script characters against them. Packing comes last
    // because it reads the finished data folder. The first failing step skips the rest.
    const bool ok = RunCommand("images", {(src / "images.txt").string(), data.string()}) && MakeFonts(src, data) &&
                    RunCommand("sounds", {(src / "sounds.txt").string(), data.string()}) &&
                    RunCommand("stages", {(src / "stages").string(), data.string()}) &&
                    RunCommand("talk", {src.string(), data.string()}) &&
                    MakePacked(src, data, packed);
    return ok ? 0 : 1;
}

}  // namespace

DATAGEN_COMMAND(all, "all", "DATASRC OUT", RunAll);
