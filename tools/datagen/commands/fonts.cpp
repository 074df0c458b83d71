// datagen fonts: the game's bitmap fonts, rendered from VL Gothic.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/FontSheets.h"

namespace {

// Copied once, after all sheets are written. A failed copy fails the command even though the
// sheets already exist.
const char* const kLicenceSource = "/usr/share/doc/fonts-vlgothic/copyright";

struct stGameFont {
    const char* name;
    int size;
};
// Without --name, all four share one character set, sheet side and font file.
const stGameFont kGameFonts[] = {
    {"font.mfw", 24},
    {"font_shortm.mfw", 28},
    {"font_talk.mfw", 36},
    {"font_rubi.mfw", 12},
};

int Usage() {
    std::fprintf(stderr,
                 "usage: datagen fonts <out-dir> [--name NAME.mfw --size PX] [--chars UTF8-FILE] [--sheet SIDE] "
                 "[--font TTF]\n"
                 "  without --name: the four game fonts with the default character set\n");
    return 2;
}

// Returns 2 for usage errors, and 1 for read, render, write or copy failures.
int RunFonts(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string outDir = args[0];
    std::string name, charsFile, fontFile;
    int size = 0, sheet = 2048;
    // Every option takes the next argument as its value. A trailing option with no value, or an
    // unknown option, prints the usage. A repeated option keeps its last value.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (i + 1 >= args.size()) return Usage();
        const std::string& v = args[++i];
        if (a == "--name") name = v;
        else if (a == "--size") size = std::atoi(v.c_str());
        else if (a == "--chars") charsFile = v;
        else if (a == "--sheet") sheet = std::atoi(v.c_str());
        else if (a == "--font") fontFile = v;
        else return Usage();
    }
    // --name and --size must come together. '--name x.mfw' alone fails, and so does '--size abc',
    // which atoi reads as 0.
    if (name.empty() != (size == 0)) return Usage();

    datagen::stFontSheetOptions options;
    if (!fontFile.empty()) options.fontFile = fontFile;
    options.sheetSide = sheet;
    // A chars file replaces the default set instead of adding to it, unlike the all command.
    if (charsFile.empty()) {
        options.codePoints = datagen::DefaultGameCharacterSet();
    } else {
        datagen::Bytes text;
        if (!datagen::ReadFileBytes(charsFile, text)) return 1;
        options.codePoints = datagen::CodePointsFromUtf8(std::string(text.begin(), text.end()));
    }

    std::vector<stGameFont> jobs;
    // name stays alive through the loop, so the job's pointer into it stays valid.
    if (name.empty()) jobs.assign(std::begin(kGameFonts), std::end(kGameFonts));
    else jobs.push_back({name.c_str(), size});

    // Only pixelSize changes between jobs. The first failure stops the loop and leaves earlier
    // fonts written.
    for (const auto& job : jobs) {
        options.pixelSize = job.size;
        datagen::stGeneratedFont font;
        std::string error;
        if (!datagen::GenerateFontSheets(options, font, &error)) {
            std::fprintf(stderr, "datagen fonts: %s: %s\n", job.name, error.c_str());
            return 1;
        }
        if (!datagen::WriteGeneratedFont(outDir, job.name, font)) return 1;
        std::printf("%s: %zu glyphs on %zu sheets, %zu characters not in the font\n", job.name,
                    font.description.glyphs.size(), font.sheets.size(), font.missing.size());
    }

    // The font's licence travels with every sheet made from it.
    std::error_code ec;
    std::filesystem::copy_file(kLicenceSource, std::filesystem::path(outDir) / "fonts-vlgothic.copyright",
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "datagen fonts: cannot copy %s: %s\n", kLicenceSource, ec.message().c_str());
        return 1;
    }
    return 0;
}

}  // namespace

DATAGEN_COMMAND(fonts, "fonts", "<out-dir> [--name NAME.mfw --size PX] [--chars FILE] [--sheet SIDE] [--font TTF]",
                RunFonts);
