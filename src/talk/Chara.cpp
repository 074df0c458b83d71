/*
 * Turns a character folder's setting files into a registered entry and places registered
 * characters into numbered on-screen slots, building the draw objects for the face each slot
 * shows. regChara reads the new and old setting files through the file layer, charges the script
 * budget for each open and byte, and parses them into image descriptions. RegisterCharaEntry then
 * stores the entry in charaRegistry under the character's name, and SetCharaGlobal may add a
 * global of that name. active and inactive go through PlaceChara and PlaceCharaInactive, which
 * check the position, remove characters that must move or give way, and store the slot through
 * StorePlacedSlot, which tells the draw layer to highlight or rebuild. BuildCharaDrawObjects reads
 * the slot's name back from charaRegistry, so a character must be registered before it is placed.
 */
#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "engine/draw/DrawColour.h"
#include "engine/files/SyncReadFile.h"
#include "engine/text/CharCode.h"
#include "platform/Log.h"
#include "talk/ADVAllocator.h"
#include "talk/ADVLayer.h"
#include "talk/BindingPrices.h"
#include "talk/CharaSetting.h"
#include "talk/DrawFunctionLayer.h"
#include "talk/DrawObject.h"
#include "talk/ScriptHost.h"

namespace {

// What a tree or hash node keeps for each record besides its own bytes.
constexpr size_t kRecordNodeBytes = 64;
// The longest part of a folder name written to the log when no setting is found there; a longer
// folder is cut to this many bytes and marked with "...".
constexpr size_t kLoggedFolderBytes = 200;

// Estimates what an entry holds, for the script's charge: one node, the name counted twice, the
// plate, each graphic's struct plus a node, and one int per format. For example, name "aki" with a
// null display name and one graphic gives 64 + 6 + 13 + sizeof(stNewFormatCharaGraphicData) + 64 +
// 4.
size_t CharaEntryBytes(const stCharaEntry& entry) {
    return kRecordNodeBytes + 2 * entry.name.size() + entry.namePlate.size() +
           entry.graphics.size() * (sizeof(stNewFormatCharaGraphicData) + kRecordNodeBytes) +
           entry.formats.size() * sizeof(int32_t);
}

// The whole file through the file layer; false when it cannot be opened or is too large.
bool ReadSettingFile(const std::string& path, std::vector<char>& bytes) {
    // The clock stands still for the open and the read, so their cost reaches the budget only
    // through the prices LoadCharaSetting charges around this call.
    PauseScriptClock loading;
    Velmora::File::SyncReadFile file(ToWString(path));
    if (!file.IsOpen()) return false;
    const int64_t size = file.GetSize();
    // A negative size is treated like a file that cannot be opened.
    if (size < 0) return false;
    if (static_cast<uint64_t>(size) > kCharaSettingMaxBytes) {
        LogWarning("talk: the character setting %s is larger than %zu bytes", path.c_str(),
                   kCharaSettingMaxBytes);
        // An oversized file is not read: the buffer is filled with one byte past the cap and true
        // is returned, so the folder counts as opened and the caller charges for those bytes.
        bytes.assign(kCharaSettingMaxBytes + 1, '\0');
        return true;
    }
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read; a short read shrinks the buffer to what arrived, and min keeps
    // it from growing if more is reported than was asked.
    const uint32_t got = size ? file.Read(bytes.data(), static_cast<uint32_t>(size)) : 0;
    bytes.resize(std::min<size_t>(got, bytes.size()));
    return true;
}

// A name plate is the display name with its glyphs packed.
constexpr char kPlateOpen[] = "<tume>";
constexpr char kPlateClose[] = "</tume>";

// Gives the length PlateFor would build, without building it: 13 bytes of tags plus the display
// name, so a null name gives 13.
size_t PlateBytes(const char* displayName) {
    return sizeof kPlateOpen - 1 + (displayName ? std::strlen(displayName) : 0) + sizeof kPlateClose - 1;
}

std::string PlateFor(const char* displayName) {
    return std::string(kPlateOpen) + (displayName ? displayName : "") + kPlateClose;
}

// True for a non-empty name that does not start with a digit, is not a reserved word and holds
// only letters, digits or underscores: "aki_1" passes, "2b" and "end" do not.
bool IsLuaIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    static const char* const kKeywords[] = {
        "and", "break", "do",  "else", "elseif", "end",    "false",  "for",  "function", "goto",  "if",
        "in",  "local", "nil", "not",  "or",     "repeat", "return", "then", "true",     "until", "while"};
    for (const char* keyword : kKeywords)
        if (name == keyword) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// Carries the name through RunScriptProtected's untyped context to SetCharaGlobal.
struct CharaGlobal {
    const std::string* name;
};

// The global named like the character, so scripts can write the name without quotes; only
// where it would not replace a function, table or the talk layer itself.
void SetCharaGlobal(lua_State* state, void* context) {
    const std::string& name = *static_cast<CharaGlobal*>(context)->name;
    lua_getglobal(state, name.c_str());
    const int type = lua_type(state, -1);
    lua_pop(state, 1);
    // Only a nil or string global is replaced, so a second character of the same name overwrites
    // the first one's global; any other type, numbers and booleans included, stays as it is.
    if (type != LUA_TNIL && type != LUA_TSTRING) {
        LogWarning("talk: the character %s does not replace the script global of that name", name.c_str());
        return;
    }
    lua_pushlstring(state, name.data(), name.size());
    lua_setglobal(state, name.c_str());
}

}  // namespace

// ---- registration ----

void BasicADVLayer::regChara(const char* name, const char* folder, const char* displayName) {
    // The display name becomes the character's name plate, laid out on screen and in the backlog:
    // measured before one is built.
    CheckScriptTextLength(PlateBytes(displayName), "regChara", "a name plate");
    LoadCharaSetting(name, folder, displayName);
}

void BasicADVLayer::LoadCharaSetting(const char* name, const char* folder, const char* displayName) {
    std::string directory = folder ? folder : "";
    // A folder that failed before returns here at once, before its path is checked or anything is
    // charged or logged.
    if (failedCharaFolders.count(directory) != 0) return;
    CheckScriptPathLength(directory.size(), "regChara", "a character folder");
    // A folder that may fail is paid for before it is tried, so that one refused for want of
    // room is neither read nor logged; unless it joins the failed ones, the charge goes back.
    const size_t failedBytes = directory.size() + kRecordNodeBytes;
    // Gives the charge back on every return unless kept is set; when ChargeForScript refuses,
    // bytes is 0 and nothing goes back. A folder "chara/aki" holds 9 + 64 = 73 bytes while it is
    // tried.
    struct stFailedFolderCharge {
        ScriptCharge& record;
        size_t bytes;
        bool kept = false;
        ~stFailedFolderCharge() {
            if (!kept) record.GiveBack(bytes);
        }
    } charge{charaCharge, ChargeForScript(charaCharge, Account(), failedBytes, kRefusedChara, "regChara",
                                          "another character")
                              ? failedBytes
                              : 0};
    // An unsafe path joins the failed folders and keeps its charge, so asking for it again costs
    // nothing more.
    if (!IsSafeScriptPath(directory.c_str(), directory.size(), "character folder")) {
        failedCharaFolders.insert(directory);
        charge.kept = true;
        return;
    }
    // The folder as the script wrote it, before a separator is added, is the key for
    // failedCharaFolders, matching the lookup at the start.
    const std::string asked = directory;
    if (!directory.empty() && directory.back() != '/' && directory.back() != '\\') directory += '/';
    stCharaEntry entry;
    entry.name = name ? name : "";
    entry.namePlate = PlateFor(displayName);
    stCharaSettingState parseState;
    bool anyOpened = false;
    const struct {
        const char* file;
        int32_t format;
    } files[] = {{"setting.xml", kCharaFormatNew}, {"old_setting.xml", kCharaFormatOld}};
    for (const auto& file : files) {
        // Each open, then each byte read and parsed.
        ChargeBindingWork(LuaState(),
                          kFileOpenUnits + (directory.size() + std::strlen(file.file)) * kPathByteUnits,
                          "regChara");
        std::vector<char> bytes;
        if (!ReadSettingFile(directory + file.file, bytes)) continue;
        ChargeBindingWork(LuaState(), bytes.size() * kSettingByteUnits, "regChara");
        anyOpened = true;
        std::vector<stCharaImageDesc> images;
        // A parse failure returns without registering anything; the folder is not marked failed
        // and the charge is given back, so a later regChara tries it again.
        if (!ParseCharaSetting(bytes.data(), bytes.size(), file.format, parseState, images)) return;
        for (const stCharaImageDesc& image : images) {
            // The new format keeps a body template and a separate sheet of faces; the old one
            // keeps a single sheet of whole pictures.
            if (image.format == kCharaFormatNew) {
                auto data = std::make_shared<stNewFormatCharaGraphicData>();
                data->templateImage = CreateScriptImage(
                    (directory + image.name + "_template." + image.ext).c_str(), "regChara");
                data->faceImage =
                    CreateScriptImage((directory + image.name + "_face." + image.ext).c_str(), "regChara");
                data->width = image.width;
                data->height = image.height;
                data->heightSpace = image.heightSpace;
                data->sideFaceNum = image.sideFaceNum;
                data->centerX = image.centerX;
                data->faceNum = image.faceNum;
                data->faceStart = image.faceStart;
                data->faceX = image.faceX;
                data->faceY = image.faceY;
                data->faceWidth = image.faceWidth;
                data->faceHeight = image.faceHeight;
                entry.graphics.push_back(data);
            } else {
                auto data = std::make_shared<stOldFormatCharaGraphicData>();
                data->image =
                    CreateScriptImage((directory + image.name + "." + image.ext).c_str(), "regChara");
                data->width = image.width;
                data->height = image.height;
                data->sideFaceNum = image.sideFaceNum;
                data->centerX = image.centerX;
                data->faceNum = image.faceNum;
                data->faceStart = image.faceStart;
                entry.graphics.push_back(data);
            }
            // formats runs parallel to graphics, one element per graphic, which
            // BuildCharaDrawObjects relies on to pick the right cast.
            entry.formats.push_back(image.format);
        }
    }
    // Neither file could be opened: this is logged once, the folder joins the failed ones and its
    // charge is kept.
    if (!anyOpened) {
        LogWarning("talk: no character setting in %.*s%s",
                   int(std::min(directory.size(), kLoggedFolderBytes)), directory.c_str(),
                   directory.size() > kLoggedFolderBytes ? "..." : "");
        failedCharaFolders.insert(asked);
        charge.kept = true;
        return;
    }
    RegisterCharaEntry(entry);
    // The global is set only for names that are valid identifiers; when the protected run fails,
    // the one value it leaves on the stack is popped.
    if (luaState && IsLuaIdentifier(entry.name)) {
        CharaGlobal global{&entry.name};
        if (!RunScriptProtected(luaState, SetCharaGlobal, &global)) lua_pop(luaState, 1);
    }
}

// A script registering under ever new names keeps every entry: each is charged to its cap, and
// one registered again gives back what its old entry was charged.
void BasicADVLayer::RegisterCharaEntry(const stCharaEntry& entry) {
    // Only the difference from the entry it replaces is charged or given back: an old entry of 500
    // bytes replaced by one of 620 charges 120, and by one of 400 gives back 100.
    auto found = charaRegistry.find(entry.name);
    const size_t old = found == charaRegistry.end() ? 0 : CharaEntryBytes(found->second);
    const size_t bytes = CharaEntryBytes(entry);
    if (bytes > old) {
        ChargeForScript(charaCharge, Account(), bytes - old, kRefusedChara, "regChara", "another character");
    } else {
        charaCharge.GiveBack(old - bytes);
    }
    charaRegistry[entry.name] = entry;
}

const stCharaEntry& BasicADVLayer::FindChara(const std::string& name) const {
    auto found = charaRegistry.find(name);
    // Raises a script error naming the character when it was never registered, so callers always
    // get a stored entry.
    if (found == charaRegistry.end()) ThrowScriptError("キャラが登録されていません: %s", name.c_str());
    return found->second;
}

// Null when the position is out of range, the slot is empty, or the slot's name has no registered
// entry.
const stCharaEntry* BasicADVLayer::FindCharaBySlot(int32_t position) const {
    const stCharaSlot* slot = SlotAt(position);
    if (!slot || !slot->used) return nullptr;
    auto found = charaRegistry.find(slot->name);
    return found == charaRegistry.end() ? nullptr : &found->second;
}

// ---- slots ----

stCharaSlot* BasicADVLayer::SlotAt(int32_t position) {
    // Negative or past-the-end positions give null rather than touching the vector.
    if (position < 0 || static_cast<size_t>(position) >= charaSlots.size()) return nullptr;
    return &charaSlots[position];
}

const stCharaSlot* BasicADVLayer::SlotAt(int32_t position) const {
    if (position < 0 || static_cast<size_t>(position) >= charaSlots.size()) return nullptr;
    return &charaSlots[position];
}

// Returns the first used slot holding the name, taking the position from the slot's own field.
std::optional<int32_t> BasicADVLayer::FindSlotByName(const std::string& name) const {
    for (const stCharaSlot& slot : charaSlots)
        if (slot.used && slot.name == name) return slot.position;
    return std::nullopt;
}

std::optional<stCharaSlot> BasicADVLayer::GetSlot(int32_t position) const {
    const stCharaSlot* slot = SlotAt(position);
    if (!slot || !slot->used) return std::nullopt;
    return *slot;
}

std::optional<stCharaSlot> BasicADVLayer::GetSlotByName(const std::string& name) const {
    const std::optional<int32_t> position = FindSlotByName(name);
    return position ? GetSlot(*position) : std::nullopt;
}

std::optional<int32_t> BasicADVLayer::GetSlotFace(int32_t position) const {
    const std::optional<stCharaSlot> slot = GetSlot(position);
    return slot ? std::optional<int32_t>(slot->face) : std::nullopt;
}

std::optional<int32_t> BasicADVLayer::FindActiveSlot() const {
    for (const stCharaSlot& slot : charaSlots)
        if (slot.used && slot.active) return slot.position;
    return std::nullopt;
}

std::optional<stCharaSlot> BasicADVLayer::GetActiveSlot() const {
    const std::optional<int32_t> position = FindActiveSlot();
    return position ? GetSlot(*position) : std::nullopt;
}

// An out-of-range position is ignored. The name and face stored there before, even those of a
// cleared slot, become the new slot's previous ones, and the slot is marked used.
void BasicADVLayer::SetSlot(stCharaSlot slot) {
    stCharaSlot* stored = SlotAt(slot.position);
    if (!stored) return;
    slot.previousName = stored->name;
    slot.previousFace = stored->face;
    slot.used = 1;
    *stored = std::move(slot);
}

// Faces go to -1 and every flag to 0; the slot's position is left as it is.
void BasicADVLayer::ClearSlot(stCharaSlot& slot) {
    slot.used = 0;
    slot.name.clear();
    slot.previousName.clear();
    slot.face = -1;
    slot.previousFace = -1;
    slot.active = 0;
    slot.mirror = 0;
}

bool BasicADVLayer::GetMirror(int32_t position) {
    return mirrorTable[position];
}

void BasicADVLayer::setMirror(int32_t position, bool mirror) {
    // No character can stand where no slot can be: a script naming ever new positions would
    // only grow the table.
    if (position < 0 || position >= kMaxCharaSlots) return;
    mirrorTable[position] = mirror;
}

// The position is the one given, or else the slot where the name stands. It must lie between 0 and
// the draw layer's reserved count inclusive and within the slots: with a reserved count of 3 and 5
// slots, positions 0 to 3 pass. Without a draw layer the highest position is -1, so every position
// throws.
int32_t BasicADVLayer::CheckedPosition(const std::string& name, std::optional<int32_t> position) const {
    int32_t p = 0;
    if (position) {
        p = *position;
    } else {
        const std::optional<int32_t> found = FindSlotByName(name);
        if (!found) ThrowScriptError("キャラが設置されていません: %s", name.c_str());
        p = *found;
    }
    const int32_t highest = drawLayer ? drawLayer->GetReservedLayerCount() : -1;
    if (p < 0 || p > highest || static_cast<size_t>(p) >= charaSlots.size())
        ThrowScriptError("ポジション番号が不正です: %d", p);
    return p;
}

// ---- placing ----

void BasicADVLayer::PlaceChara(const std::vector<std::string>& names, std::optional<int32_t> position,
                               const std::vector<std::optional<int32_t>>& faces) {
    // Every active character not being placed is first dimmed where it stands; only positions
    // below the reserved count are looked at.
    const int32_t reserved = drawLayer ? drawLayer->GetReservedLayerCount() : 0;
    for (int32_t p = 0; p < reserved; ++p) {
        const stCharaSlot* slot = SlotAt(p);
        if (slot && slot->used && slot->active &&
            std::find(names.begin(), names.end(), slot->name) == names.end())
            PlaceCharaInactive(slot->name, std::nullopt, std::nullopt, false);
    }
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        const int32_t p = CheckedPosition(n, position);
        const std::optional<int32_t> given = i < faces.size() ? faces[i] : std::nullopt;
        const stCharaSlot& target = charaSlots[p];
        // With no face given, the face already shown at the target is reused, even when another
        // character holds it; an empty slot gives 0.
        const int32_t f = given ? *given : (target.used ? target.face : 0);
        const bool m = GetMirror(p);
        // Copied before any deletion, so StorePlacedSlot can tell whether this character held the
        // slot before.
        const stCharaSlot copy = target;
        bool rebuild = false, fresh = false;
        // "aki" standing active at 1 with face 2, placed again at 1 with face 2, is left alone;
        // with face 3 it is deleted and rebuilt fresh. An inactive "aki" at the target is rebuilt
        // without deletion, which only highlights it.
        const std::optional<stCharaSlot> standing = GetSlotByName(n);
        if (!standing) rebuild = fresh = true;
        if (target.used && !target.active && target.name == n) rebuild = true;
        if (standing && (standing->position != p || standing->face != f || bool(standing->mirror) != m)) {
            deleteChara(n.c_str());
            rebuild = fresh = true;
        }
        // Another character standing at the target is removed first.
        if (charaSlots[p].used && charaSlots[p].name != n) {
            const std::string other = charaSlots[p].name;
            deleteChara(other.c_str());
            rebuild = true;
        }
        if (rebuild) StorePlacedSlot(copy, p, n, given, f, m, true, fresh);
    }
}

void BasicADVLayer::StorePlacedSlot(const stCharaSlot& before, int32_t p, const std::string& n,
                                    std::optional<int32_t> given, int32_t f, bool m, bool isActive,
                                    bool fresh) {
    // The face is the one given, else f when this character held the slot, else 0.
    const bool heldBefore = before.used && before.name == n;
    stCharaSlot slot;
    slot.position = p;
    slot.name = n;
    slot.face = given ? *given : (heldBefore ? f : 0);
    slot.mirror = m;
    slot.active = isActive;
    SetSlot(slot);
    if (!drawLayer) return;
    // The same character staying put only changes its highlight; anything else is rebuilt.
    if (heldBefore && !fresh) {
        if (isActive)
            drawLayer->ActivateChara(p);
        else
            drawLayer->DeactivateChara(p);
        return;
    }
    drawLayer->ShowCharaObject(p, isActive);
}

void BasicADVLayer::PlaceCharaInactive(const std::string& n, std::optional<int32_t> position,
                                       std::optional<int32_t> face, bool mirrorCheck) {
    // Like PlaceChara, but mirroring is compared only when mirrorCheck is set (inactive passes
    // true; the dimming done by PlaceChara passes false), and a displaced occupant makes the
    // rebuild fresh.
    const int32_t p = CheckedPosition(n, position);
    const stCharaSlot& target = charaSlots[p];
    const int32_t f = face ? *face : (target.used ? target.face : 0);
    const bool m = GetMirror(p);
    const stCharaSlot copy = target;
    bool rebuild = false, fresh = false;
    const std::optional<stCharaSlot> standing = GetSlotByName(n);
    if (!standing) {
        rebuild = fresh = true;
    } else if (standing->position != p || standing->face != f ||
               (mirrorCheck && bool(standing->mirror) != m)) {
        deleteChara(n.c_str());
        rebuild = fresh = true;
    }
    if (charaSlots[p].used && charaSlots[p].name != n) {
        const std::string other = charaSlots[p].name;
        deleteChara(other.c_str());
        rebuild = fresh = true;
    }
    // An active slot at the target is rebuilt so it is dimmed, even when nothing else changed.
    if (charaSlots[p].used && charaSlots[p].active) rebuild = true;
    if (rebuild) StorePlacedSlot(copy, p, n, face, f, m, false, fresh);
}

void BasicADVLayer::active(const char* name, std::optional<int32_t> position, std::optional<int32_t> face) {
    PlaceChara({name}, position, {face});
}

void BasicADVLayer::inactive(const char* name, std::optional<int32_t> position, std::optional<int32_t> face) {
    PlaceCharaInactive(name, position, face, true);
}

// Clears every slot holding the name, telling the draw layer whether each was active so it removes
// the right objects.
void BasicADVLayer::deleteChara(const char* name) {
    for (stCharaSlot& slot : charaSlots) {
        if (!slot.used || slot.name != name) continue;
        if (drawLayer) drawLayer->RemoveCharaObject(slot.position, slot.active != 0);
        ClearSlot(slot);
    }
}

void BasicADVLayer::deleteAllChara() {
    // Removal is done for all slots before any is cleared, so the draw layer sees each slot's
    // active flag.
    for (stCharaSlot& slot : charaSlots)
        if (slot.used && drawLayer) drawLayer->RemoveCharaObject(slot.position, slot.active != 0);
    for (stCharaSlot& slot : charaSlots) ClearSlot(slot);
}

// ---- draw objects ----

std::shared_ptr<IDrawObject> BasicADVLayer::BuildCharaDrawObjects(int32_t position, const CADVPoint& anchor,
                                                                  bool mirror) {
    // The first graphic whose face range holds the slot's face is used: k is the face's index
    // within that sheet, laid out sideFaceNum to a row, so with 4 a row, k 6 is column 2, row 1.
    const stCharaSlot* slot = SlotAt(position);
    if (!slot || !slot->used) return nullptr;
    const int32_t f = slot->face;
    const stCharaEntry& entry = FindChara(slot->name);
    for (size_t i = 0; i < entry.graphics.size(); ++i) {
        const ICharaGraphicData& data = *entry.graphics[i];
        const int64_t start = data.GetFaceStart();
        if (!(start <= f && f < start + data.GetFaceNum())) continue;
        const int32_t k = static_cast<int32_t>(f - start);
        if (entry.formats[i] == kCharaFormatNew) {
            const auto& g = static_cast<const stNewFormatCharaGraphicData&>(data);
            const int32_t column = k % g.sideFaceNum, row = k / g.sideFaceNum;
            // The body's top left lies centerX to the left of the anchor and heightSpace + height
            // above it.
            const CADVPoint origin{anchor.x - float(g.centerX), anchor.y - float(g.heightSpace + g.height)};
            auto group = ADV_make_shared<MultiDrawObject>(origin);
            const CADVRect bodySource{0, 0, float(g.width), float(g.height)};
            group->children.push_back(
                ADV_make_shared<ImageDrawObject>(origin, g.templateImage, bodySource, kOpaqueWhite, mirror));
            // Faces are cut from a grid with a one-pixel line before each cell: a face 100 wide in
            // column 2 starts at x 203.
            const CADVRect faceSource{float((g.faceWidth + 1) * column + 1),
                                      float((g.faceHeight + 1) * row + 1), float(g.faceWidth),
                                      float(g.faceHeight)};
            // Mirrored, the face's offset is measured from the right edge: width 400, faceWidth
            // 100, faceX 120 gives 180.
            const int32_t faceX = mirror ? g.width - g.faceWidth - g.faceX : g.faceX;
            const CADVPoint facePoint{origin.x + float(faceX), origin.y + float(g.faceY)};
            group->children.push_back(
                ADV_make_shared<ImageDrawObject>(facePoint, g.faceImage, faceSource, kOpaqueWhite, mirror));
            return group;
        }
        if (entry.formats[i] == kCharaFormatOld) {
            const auto& g = static_cast<const stOldFormatCharaGraphicData&>(data);
            const int32_t column = k % g.sideFaceNum, row = k / g.sideFaceNum;
            const CADVRect source{float(g.width * column), float(g.height * row), float(g.width),
                                  float(g.height)};
            // Positions 0 and 1 anchor on centerX, higher ones on the same distance measured from
            // the right edge.
            const int32_t h = position <= 1 ? g.centerX : g.width - g.centerX;
            return ADV_make_shared<ImageDrawObject>(
                CADVPoint{anchor.x - float(h), anchor.y - float(g.height)}, g.image, source, kOpaqueWhite,
                mirror);
        }
        // A format that is neither new nor old gives null, while a face no graphic holds gives a
        // NullDrawObject.
        return nullptr;
    }
    return ADV_make_shared<NullDrawObject>();
}
