#include "talk/ScriptMemory.h"

#include <lua.hpp>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Log.h"
#include "platform/StateReset.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

size_t g_scriptMemoryCap = kScriptMemoryCap;

void ResetScriptMemoryCap() {
    g_scriptMemoryCap = kScriptMemoryCap;
}
REGISTER_STATE_RESET(ResetScriptMemoryCap);

ScriptMemoryAccount* g_effectPayer = nullptr;

void ResetEffectPayer() {
    g_effectPayer = nullptr;
}
REGISTER_STATE_RESET(ResetEffectPayer);

// What charges from outside the Lua heap leave free: room for the garbage a script makes between
// collections and for a binding's results, so that the charge's own refusal comes first.
constexpr size_t kChargedMemoryReserve = size_t(1) << 20;

// luabind places 16-byte-aligned objects in userdata, but Lua 5.2 aligns userdata to 8
// only: the payload follows a 40-byte header. Shifting every block by 8 from the
// allocator's 16-byte alignment puts the payload on a 16-byte boundary.
constexpr size_t kAllocShift = 8;
// Lua 5.2 allocates a string as a 24-byte header, its bytes and a closing NUL.
constexpr size_t kStringBlockOverhead = 25;

// A refused allocation makes Lua run a full collection before it gives up: that walk is charged
// as collectgarbage("collect") is.
void ChargeRefusal(ScriptStateData* data) {
    ChargeAllocation(data, data->account->Used() / kScriptHeapBytesPerCost);
}

// What growing a block by grown bytes costs in a heap of heap bytes: the allocation, the
// collector's marking it brings about and, for a new string, its making and (one Lua interns, in a
// big heap) the string table walked now and again by its sweep.
uint64_t AllocationUnits(size_t grown, bool newString, size_t nsize, size_t heap) {
    uint64_t units = grown / kAllocatedBytesPerCost + grown / kMarkedBytesPerCost;
    if (!newString) return units;
    units += kNewStringCost;
    if (nsize <= kInternedStringBytes + kStringBlockOverhead && heap >= kBigHeapBytes)
        units += kInternedStringCost;
    return units;
}

}  // namespace

bool ScriptMemoryAccount::Charge(eScriptPool pool, size_t bytes) {
    if (m_closed) return false;
    if (pool == eScriptPool::ImagePixels) {
        if (bytes > m_imageBudget - std::min(m_imageBudget, Charged(pool))) return false;
    } else {
        const size_t room = m_limit - std::min(m_limit, m_used + kChargedMemoryReserve);
        if (bytes > room) return false;
        m_used += bytes;
    }
    m_charged[size_t(pool)] += bytes;
    return true;
}

void ScriptMemoryAccount::GiveBack(eScriptPool pool, size_t bytes) {
    size_t& charged = m_charged[size_t(pool)];
    if (bytes > charged) {
        assert(!"more given back than was charged");
        LogError("talk: %zu bytes given back to a script's account that holds %zu", bytes, charged);
        bytes = charged;
    }
    charged -= bytes;
    if (pool == eScriptPool::Memory) m_used -= bytes;
}

bool ScriptMemoryAccount::FirstRefusal(eScriptRefusal kind) {
    const bool first = (m_loggedRefusals & kind) == 0;
    m_loggedRefusals |= kind;
    return first;
}

bool ScriptCharge::Add(ScriptMemoryAccount* account, eScriptPool pool, size_t bytes) {
    if (!account) return false;
    if (m_account != account || m_pool != pool) {
        // Moves whole: charged to the new account first, so a refusal changes nothing.
        if (!account->Charge(pool, m_bytes + bytes)) return false;
        if (m_account) m_account->GiveBack(m_pool, m_bytes);
        m_account = account;
        m_pool = pool;
        m_bytes += bytes;
        return true;
    }
    if (!account->Charge(pool, bytes)) return false;
    m_bytes += bytes;
    return true;
}

void ScriptCharge::GiveBack(size_t bytes) {
    bytes = std::min(bytes, m_bytes);
    if (bytes == 0 || !m_account) return;
    m_account->GiveBack(m_pool, bytes);
    m_bytes -= bytes;
}

ScriptMemoryAccount* ScriptAccount(lua_State* state) {
    return state ? StateData(state)->account.get() : nullptr;
}

void RefuseForScript(ScriptMemoryAccount* account, eScriptRefusal kind, const char* message) {
    // A script retrying under pcall would otherwise fill the log with the same line.
    if (!account || account->FirstRefusal(kind))
        LogWarning("talk: %s (further refusals of this kind are not logged)", message);
    ThrowScriptError("%s", message);
}

bool ChargeForScript(ScriptCharge& charge, ScriptMemoryAccount* account, size_t bytes, eScriptRefusal kind,
                     const char* call, const char* what) {
    if (!account) return false;
    if (charge.Add(account, eScriptPool::Memory, bytes)) return true;
    char message[160];
    std::snprintf(message, sizeof message, "%s: the script's memory cap has no room for %s", call, what);
    RefuseForScript(account, kind, message);
}

ScriptMemoryAccount* EffectPayer() {
    return g_effectPayer;
}

ScriptMemoryAccount* SwapEffectPayer(ScriptMemoryAccount* account) {
    ScriptMemoryAccount* previous = g_effectPayer;
    g_effectPayer = account;
    return previous;
}

ScriptEffectPayer::ScriptEffectPayer(ScriptMemoryAccount* account) : m_previous(g_effectPayer) {
    g_effectPayer = account;
}

ScriptEffectPayer::~ScriptEffectPayer() {
    g_effectPayer = m_previous;
}

void* ScriptAlloc(void* ud, void* ptr, size_t osize, size_t nsize) {
    auto* data = static_cast<ScriptStateData*>(ud);
    ScriptMemoryAccount& account = *data->account;
    const size_t old = ptr ? osize : 0;
    if (nsize == 0) {
        if (ptr) {
            std::free(static_cast<char*>(ptr) - kAllocShift);
            account.HeapChanged(old, 0);
            // The sweep's share, paid by the entry the collector frees in; adding units never
            // raises or yields, so the collector can free anywhere.
            if (data->entryDepth > 0) ChargeAllocation(data, old / kFreedBytesPerCost);
        }
        return nullptr;
    }
    // Comparing, hashing or converting a string walks all of it within one instruction: a cap on
    // a string's length bounds every such step.
    if (!ptr && osize == LUA_TSTRING && nsize > data->stringLimit + kStringBlockOverhead) {
        data->refusedString = nsize - kStringBlockOverhead;
        ChargeRefusal(data);
        return nullptr;
    }
    if (nsize > old && !account.HeapMayGrow(nsize - old)) {
        data->refusedString = 0;
        ChargeRefusal(data);
        return nullptr;
    }
    char* base = static_cast<char*>(
        std::realloc(ptr ? static_cast<char*>(ptr) - kAllocShift : nullptr, nsize + kAllocShift));
    if (!base) return nullptr;
    const size_t newMemory = account.HeapChanged(old, nsize);
    // What the host does between entries (its own collections, the state's close) is the game's.
    if (nsize > old && data->entryDepth > 0)
        ChargeAllocation(data,
                         AllocationUnits(nsize - old, !ptr && osize == LUA_TSTRING, nsize, account.Used()) +
                             newMemory * kNewMemoryUnitsPerKiB / 1024);
    return base + kAllocShift;
}

ScriptStateData* StateData(lua_State* state) {
    void* ud = nullptr;
    lua_getallocf(state, &ud);
    return static_cast<ScriptStateData*>(ud);
}

void NameRefusedString(lua_State* state, const ScriptStateData* data) {
    if (data->refusedString == 0 || lua_gettop(state) == 0 || lua_type(state, -1) != LUA_TSTRING ||
        std::strcmp(lua_tostring(state, -1), "not enough memory") != 0 || !lua_checkstack(state, 1))
        return;
    char text[160];
    std::snprintf(text, sizeof text, "not enough memory: a string of %zu bytes was refused (at most %zu)",
                  data->refusedString, kScriptStringCap);
    lua_pushstring(state, text);
    lua_replace(state, -2);
}

void SetScriptMemoryCap(size_t bytes) {
    g_scriptMemoryCap = bytes ? bytes : kScriptMemoryCap;
}

size_t ScriptMemoryCap() {
    return g_scriptMemoryCap;
}
