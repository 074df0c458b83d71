// datagen talk DATASRC OUT: the talk data from DATASRC/talk into OUT/talk.
//   script/**.lua    written with the UTF-8 byte-order mark exactly once (the game's loader
//                    requires it) after Lua 5.2 compiled them in text mode: a script that
//                    does not compile fails the command, naming file and line
//   chara/**.xml     the character setting files, copied as they are
// Every character of every script must have a glyph in OUT/font_talk.mfw and
// OUT/font_rubi.mfw (the message and ruby fonts), so the fonts are made first.
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "datagen/Command.h"
#include "datagen/writers/Bytes.h"
#include "datagen/writers/FontSheets.h"
#include "engine/resources/FontSheet.h"

namespace fs = std::filesystem;

namespace {

const char kBom[] = "\xEF\xBB\xBF";

struct stFont {
    const char* name;
    Velmora::CBaseFontSheet sheet;
};

bool LoadFont(const fs::path& out, stFont& font) {
    datagen::Bytes bytes;
    if (!datagen::ReadFileBytes((out / font.name).string(), bytes) ||
        !font.sheet.CreateSheetTable(nullptr, bytes.data(), bytes.size(), nullptr, nullptr)) {
        std::fprintf(stderr, "datagen talk: cannot read the font %s (run the fonts first)\n",
                     (out / font.name).c_str());
        return false;
    }
    return true;
}

// The script's text compiled by Lua 5.2 in text mode; false with Lua's message.
bool Compiles(const std::string& chunkName, const std::string& text, std::string& message) {
    std::unique_ptr<lua_State, void (*)(lua_State*)> state(luaL_newstate(), lua_close);
    if (!state) {
        message = "cannot make a Lua state";
        return false;
    }
    if (luaL_loadbufferx(state.get(), text.data(), text.size(), ("@" + chunkName).c_str(), "t") == LUA_OK) return true;
    const char* error = lua_tostring(state.get(), -1);
    message = error ? error : "unknown error";
    return false;
}

bool CheckGlyphs(const std::string& name, const std::string& text, stFont* fonts, size_t fontCount) {
    int line = 1;
    size_t offset = 0;
    for (uint32_t cp : datagen::CodePointsFromUtf8(text)) {
        if (cp == '\n') ++line;
        ++offset;
        if (cp <= 0x20) continue;
        for (size_t f = 0; f < fontCount; ++f) {
            if (fonts[f].sheet.FindGlyph(cp)) continue;
            std::fprintf(stderr, "datagen talk: %s:%d: U+%04X is not in %s\n", name.c_str(), line, unsigned(cp),
                         fonts[f].name);
            return false;
        }
    }
    return true;
}

bool MakeScript(const fs::path& source, const std::string& name, const fs::path& target, stFont* fonts,
                size_t fontCount) {
    datagen::Bytes bytes;
    if (!datagen::ReadFileBytes(source.string(), bytes)) {
        std::fprintf(stderr, "datagen talk: cannot read %s\n", source.c_str());
        return false;
    }
    std::string text(bytes.begin(), bytes.end());
    if (text.rfind(kBom, 0) == 0) text.erase(0, 3);
    std::string message;
    if (!Compiles(name, text, message)) {
        std::fprintf(stderr, "datagen talk: %s\n", message.c_str());
        return false;
    }
    if (!CheckGlyphs(name, text, fonts, fontCount)) return false;
    const std::string written = kBom + text;
    return datagen::WriteFileBytes(target.string(), datagen::Bytes(written.begin(), written.end()));
}

// Regular files under dir with the extension, in a fixed order.
std::vector<fs::path> FilesUnder(const fs::path& dir, const char* extension) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == extension) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

int RunTalk(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: datagen talk DATASRC OUT\n");
        return 2;
    }
    const fs::path src = fs::path(args[0]) / "talk";
    const fs::path out = args[1];
    stFont fonts[2] = {{"font_talk.mfw", {}}, {"font_rubi.mfw", {}}};
    for (stFont& font : fonts)
        if (!LoadFont(out, font)) return 1;
    const auto scripts = FilesUnder(src / "script", ".lua");
    if (scripts.empty()) {
        std::fprintf(stderr, "datagen talk: no scripts under %s\n", (src / "script").c_str());
        return 1;
    }
    for (const auto& path : scripts) {
        const std::string name = "talk/" + fs::relative(path, src).generic_string();
        if (!MakeScript(path, name, out / name, fonts, 2)) return 1;
    }
    for (const auto& path : FilesUnder(src / "chara", ".xml")) {
        const fs::path target = out / "talk" / fs::relative(path, src);
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "datagen talk: cannot copy %s: %s\n", path.c_str(), ec.message().c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

DATAGEN_COMMAND(talk, "talk", "DATASRC OUT", RunTalk);
