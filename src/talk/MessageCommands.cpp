#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <cstring>

#include "engine/text/CharCode.h"
#include "talk/ADVLayer.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptHost.h"

namespace {

// Between the plates of a message's speakers.
constexpr char kPlateJoin[] = "<tume>&</tume>";

// "A;;B;" names A and B: empty pieces dropped, nothing trimmed.
std::vector<std::string> SplitSpeakers(const char* list) {
    std::vector<std::string> names;
    std::string current;
    for (const char* p = list ? list : ""; *p; ++p) {
        if (*p == ';') {
            if (!current.empty()) names.push_back(current);
            current.clear();
        } else {
            current += *p;
        }
    }
    if (!current.empty()) names.push_back(current);
    return names;
}

size_t BacklogEntryBytes(const stBacklogEntry& entry) {
    return sizeof entry + entry.namePlate.capacity() + entry.name.capacity() + entry.text.capacity();
}

bool IsGiven(const luabind::object& value) {
    if (!value.interpreter()) return false;
    const int type = luabind::type(value);
    return type != LUA_TNIL && type != LUA_TNONE &&
           !(type == LUA_TBOOLEAN && !luabind::object_cast<bool>(value));
}

}  // namespace

void BasicADVLayer::message(const char* name, const char* text, std::optional<int32_t> face) {
    messageWithVoice(name, text, -1, face);
}

void BasicADVLayer::messageWithVoice(const char* name, const char* text, int32_t voice,
                                     std::optional<int32_t> face) {
    CheckScriptTextLength(text ? std::strlen(text) : 0, "message", "a message");
    ShowCharaMessage({name}, text, voice, {face});
}

void BasicADVLayer::messageMulti(const char* speakers, const char* text, const luabind::adl::object& faces) {
    messageWithVoiceMulti(speakers, text, -1, faces);
}

void BasicADVLayer::messageWithVoiceMulti(const char* speakers, const char* text, int32_t voice,
                                          const luabind::adl::object& faces) {
    CheckScriptTextLength(text ? std::strlen(text) : 0, "messageMulti", "a message");
    const std::vector<std::string> names = SplitSpeakers(speakers);
    std::vector<std::optional<int32_t>> faceList(names.size());
    if (IsGiven(faces)) {
        if (luabind::type(faces) != LUA_TTABLE) ThrowScriptError("the face list is not a table");
        // Read raw: a metamethod could raise, and a Lua error jumps over these vectors'
        // destructors. Nothing below calls into Lua.
        lua_State* state = faces.interpreter();
        faces.push(state);
        for (size_t i = 0; i < names.size(); ++i) {
            lua_rawgeti(state, -1, static_cast<int>(i + 1));
            const int type = lua_type(state, -1);
            const bool given = type != LUA_TNIL && !(type == LUA_TBOOLEAN && !lua_toboolean(state, -1));
            const lua_Number value = type == LUA_TNUMBER ? lua_tonumber(state, -1) : 0;
            lua_pop(state, 1);
            if (!given) continue;
            if (type != LUA_TNUMBER) {
                lua_pop(state, 1);
                ThrowScriptError("face %zu of the list is not a number", i + 1);
            }
            faceList[i] = TruncToInt32(value);
        }
        lua_pop(state, 1);
    }
    ShowCharaMessage(names, text, voice, faceList);
}

void BasicADVLayer::ShowCharaMessage(const std::vector<std::string>& names, const char* text, int32_t voice,
                                     const std::vector<std::optional<int32_t>>& faces) {
    // No speaker at all is the error of an unplaced one, with the empty name.
    const std::string first = names.empty() ? std::string() : names.front();
    const std::optional<int32_t> p = FindSlotByName(first);
    if (names.empty() || !p) ThrowScriptError("キャラが設置されていません: %s", first.c_str());
    const std::optional<int32_t> given = faces.empty() ? std::nullopt : faces.front();
    const int32_t face = given ? *given : GetSlotFace(*p).value_or(0);
    // Measured before anything is placed or joined: a long plate named thousands of times
    // would otherwise be copied, kept in the backlog and laid out whole.
    size_t plateBytes = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const auto found = charaRegistry.find(names[i]);
        if (found != charaRegistry.end()) plateBytes += found->second.namePlate.size();
        if (i > 0) plateBytes += sizeof kPlateJoin - 1;
    }
    CheckScriptTextLength(plateBytes, "messageMulti", "the speakers' joined name plates");
    PlaceChara(names, std::nullopt, faces);
    std::string plate = FindChara(first).namePlate;
    plate.reserve(plateBytes);
    for (size_t i = 1; i < names.size(); ++i) plate.append(kPlateJoin).append(FindChara(names[i]).namePlate);
    stBacklogEntry entry;
    entry.namePlate = std::move(plate);
    entry.name = first;
    entry.text = text ? text : "";
    entry.face = face;
    entry.rightSide = drawLayer && drawLayer->IsRightPosition(*p) ? 1 : 0;
    entry.voice = voice;
    StoreMessage(names.size() > 1 ? "messageMulti" : "message", entry);
    int32_t wait = 0;
    if (!skipping && voice >= 0) {
        const int32_t frames = PlayVoice(ToWString(first).c_str(), voice);
        const int64_t sum = int64_t(frames) + setting.voiceExtraWait;
        wait = sum > 0 ? static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX)) : 0;
    }
    if (drawLayer) drawLayer->ShowMessage(*p, entry.text.c_str(), face, wait);
}

void BasicADVLayer::StoreMessage(const char* call, stBacklogEntry entry) {
    // The new text and entry are charged as what they add to the shown message and the entry they
    // replace, and what they free is given back only once both are accepted: a refused message,
    // caught by the script, leaves the one still shown paid for.
    // Laying the text out (and the plate with it) is work that grows with every byte.
    ChargeBindingWork(LuaState(), (entry.text.size() + entry.namePlate.size()) * kLaidOutByteUnits, call);
    ScriptMemoryAccount* account = Account();
    const size_t laidOut = entry.text.size() * kLaidOutByteCost;
    const size_t shown = messageCharge.Bytes();
    const size_t grown = laidOut > shown && ChargeForScript(messageCharge, account, laidOut - shown,
                                                            kRefusedLongText, call, "the message laid out")
                             ? laidOut - shown
                             : 0;
    const size_t bytes = BacklogEntryBytes(entry);
    const size_t dropped = backlog.full() ? BacklogEntryBytes(backlog.back()) : 0;
    try {
        if (bytes > dropped)
            ChargeForScript(backlogCharge, account, bytes - dropped, kRefusedLongText, call,
                            "the backlog entry");
    } catch (const ScriptError&) {
        messageCharge.GiveBack(grown);
        throw;
    }
    if (laidOut < shown) messageCharge.GiveBack(shown - laidOut);
    if (bytes < dropped) backlogCharge.GiveBack(dropped - bytes);
    backlog.push_front(std::move(entry));
}

void BasicADVLayer::messageNoName(const char* text, std::optional<int32_t> position) {
    CheckScriptTextLength(text ? std::strlen(text) : 0, "messageNoName", "a message");
    if (const std::optional<stCharaSlot> speaker = GetActiveSlot())
        PlaceCharaInactive(speaker->name, std::nullopt, std::nullopt, true);
    stBacklogEntry entry;
    entry.text = text ? text : "";
    StoreMessage("messageNoName", entry);
    if (drawLayer) drawLayer->ShowMessage(position.value_or(0), entry.text.c_str(), 0, 0);
}
