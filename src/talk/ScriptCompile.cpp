// A compile's meter. Lua's parser runs in C, out of every hook's reach, and cannot pause, so a
// compile is bounded by its text rather than by a frame: each piece of at most kScriptCompilePiece
// is charged the time the parser took for it (the lesser of the thread's processor time and the
// clock's, each of which can only come out long), and the compile is stopped once its time passes
// what the text read so far may take (kScriptCompileNsPerKiB a KiB, beyond kScriptCompileFloorMs),
// the frame's clock has run out or a quit has come. An ordinary text of megabytes compiles; one made
// to compile slowly is stopped within a time that grows with its size only. What the compile costs
// beyond the frame's share is owed, and paid back by the frames after it (ScriptStretch.cpp).
#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/DxExit.h"
#include "platform/StateReset.h"
#include "platform/ThreadCpuClock.h"
#include "talk/BindingPrices.h"
#include "talk/ScriptState.h"

namespace {

// Read by tests from other threads.
std::atomic<uint64_t> g_compilePieces{0};

void ResetScriptCompilePieces() {
    g_compilePieces.store(0);
}
REGISTER_STATE_RESET(ResetScriptCompilePieces);

// The time the parser took since the last piece was handed, charged to the frame; what was paid
// ahead for it (load's own price) is drawn on first.
void ChargeCompileTime(ScriptStateData* data, stCompileMeter& meter) {
    if (meter.pieceEndCpuNs == 0) return;
    const int64_t elapsed = std::max<int64_t>(
        0, std::min(ThreadCpuNanoseconds() - meter.pieceEndCpuNs, ScriptClockNowNs() - meter.pieceEndNs));
    meter.pieceEndCpuNs = 0;
    meter.spentNs += elapsed;
    const uint64_t units = uint64_t(elapsed) * 1000 / kUnitPicoseconds;
    const uint64_t drawn = std::min(units, meter.prepaid);
    meter.prepaid -= drawn;
    SpendOnCompile(data, units - drawn);
}

// What the text read so far may take to compile.
int64_t CompileAllowanceNs(const stCompileMeter& meter) {
    return int64_t(kScriptCompileFloorMs) * 1000000 + int64_t(meter.bytes) * kScriptCompileNsPerKiB / 1024;
}

const char* CompileStopReason(ScriptStateData* data, const stCompileMeter& meter) {
    if (DxQuitRequested()) return kScriptQuitting;
    if (DeadlinePassed(data)) return data->timeSpent;
    if (meter.spentNs <= CompileAllowanceNs(meter)) return nullptr;
    std::snprintf(data->compileSpent, sizeof data->compileSpent,
                  "the compile ran %lld ms, more than the %lld ms its %llu KiB of text may take",
                  static_cast<long long>(meter.spentNs / 1000000),
                  static_cast<long long>(CompileAllowanceNs(meter) / 1000000),
                  static_cast<unsigned long long>((meter.bytes + 1023) / 1024));
    return data->compileSpent;
}

}  // namespace

void CheckCompile(lua_State* state, stCompileMeter& meter) {
    ScriptStateData* data = StateData(state);
    // The engine's own loads, made outside every entry, are not the script's.
    if (data->entryDepth == 0) return;
    data->parsing = false;
    ChargeCompileTime(data, meter);
    if (!data->stop) data->stop = CompileStopReason(data, meter);
    if (data->stop) RaiseStop(state, data, meter.what);
}

void PieceHanded(lua_State* state, stCompileMeter& meter, size_t bytes) {
    StateData(state)->parsing = bytes > 0;
    g_compilePieces.fetch_add(1, std::memory_order_relaxed);
    meter.bytes += bytes;
    meter.pieceEndCpuNs = ThreadCpuNanoseconds();
    meter.pieceEndNs = ScriptClockNowNs();
}

void EndCompile(lua_State* state, stCompileMeter& meter) {
    ScriptStateData* data = StateData(state);
    data->parsing = false;
    if (data->entryDepth > 0) {
        ChargeCompileTime(data, meter);
    } else {
        meter.pieceEndCpuNs = 0;
    }
}

uint64_t ScriptCompilePieces() {
    return g_compilePieces.load(std::memory_order_relaxed);
}
