#pragma once
// Everything a talk script makes the game hold, in one account per script state:
// - the state's own Lua heap, through its allocator;
// - what the game keeps outside that heap on the script's behalf (image names, character
//   records, the effect entries and lists its calls build or grow), charged to the same cap, so
//   that whatever a script grows meets one bound;
// - the decoded pixels of the images scripts name, against a budget of their own.
// What is kept outside the heap is charged through records (ScriptCharge) that give back exactly
// what they took when they end or shrink. The account outlives its state for as long as any
// record is alive: an effect list the script built may outlive the script.
#include <cstddef>
#include <cstdint>

#include <boost/intrusive_ptr.hpp>

struct lua_State;

enum class eScriptPool : uint8_t { Memory = 0, ImagePixels = 1 };

// Refusals are logged once per state and kind; the script sees every one of them.
enum eScriptRefusal : uint32_t {
    kRefusedImageName = 1,
    kRefusedChara = 2,
    kRefusedDrawObject = 4,
    kRefusedLongPath = 8,
    kRefusedLiveObject = 16,
    kRefusedEffectMemory = 32,
    kRefusedEffectWalk = 64,
    kRefusedImagePixels = 128,
    kRefusedLongText = 256,
    kRefusedChoices = 512,
};

class ScriptMemoryAccount {
public:
    ScriptMemoryAccount(size_t cap, size_t imageBudget) : m_limit(cap), m_imageBudget(imageBudget) {}
    ScriptMemoryAccount(const ScriptMemoryAccount&) = delete;
    ScriptMemoryAccount& operator=(const ScriptMemoryAccount&) = delete;

    // The heap: the allocator asks before it grows a block and reports every change.
    bool HeapMayGrow(size_t bytes) const { return bytes <= m_limit && m_used + bytes <= m_limit; }
    // Gives the bytes by which the heap passed the most it held since StartHeapPeak (0 when it did
    // not, or before that).
    size_t HeapChanged(size_t oldBytes, size_t newBytes) {
        m_used = m_used - oldBytes + newBytes;
        m_heap = m_heap - oldBytes + newBytes;
        if (m_heap <= m_heapPeak) return 0;
        const size_t past = m_heap - m_heapPeak;
        m_heapPeak = m_heap;
        return past;
    }
    // The heap's peak counts from here, at its size now; before, no growth is counted.
    void StartHeapPeak() { m_heapPeak = m_heap; }
    // Heap and outside-memory bytes together, against the cap.
    size_t Used() const { return m_used; }
    // Room above the cap while an error is reported or the state closes (a script that died of
    // the cap still holds all of it).
    void RaiseLimit(size_t bytes) { m_limit += bytes; }
    void LowerLimit(size_t bytes) { m_limit -= bytes; }

    // Charges bytes to pool: true when they fit (the memory pool leaves a reserve free, so that
    // its refusal comes before Lua itself runs short), false with nothing charged.
    bool Charge(eScriptPool pool, size_t bytes);
    // Gives back bytes of pool; never more than the pool holds (a fault in the caller, logged).
    void GiveBack(eScriptPool pool, size_t bytes);
    size_t Charged(eScriptPool pool) const { return m_charged[size_t(pool)]; }
    size_t ImageBudget() const { return m_imageBudget; }
    // True the first time kind is refused.
    bool FirstRefusal(eScriptRefusal kind);
    // The state is gone: nothing more can be charged, charges are still given back.
    void Close() { m_closed = true; }

private:
    friend void intrusive_ptr_add_ref(ScriptMemoryAccount* account) { ++account->m_refs; }
    friend void intrusive_ptr_release(ScriptMemoryAccount* account) {
        if (--account->m_refs == 0) delete account;
    }
    size_t m_used = 0;
    // The Lua heap alone, and the most it has held.
    size_t m_heap = 0;
    size_t m_heapPeak = SIZE_MAX;
    size_t m_limit;
    size_t m_imageBudget;
    size_t m_charged[2] = {0, 0};
    uint32_t m_loggedRefusals = 0;
    uint32_t m_refs = 0;
    bool m_closed = false;
};
using ScriptMemoryAccountPtr = boost::intrusive_ptr<ScriptMemoryAccount>;

// One holder's charge: what it has taken from one account's pool, given back when it ends.
class ScriptCharge {
public:
    ScriptCharge() = default;
    ScriptCharge(const ScriptCharge&) = delete;
    ScriptCharge& operator=(const ScriptCharge&) = delete;
    ~ScriptCharge() { Clear(); }

    // Charges bytes more to account's pool. The first charge binds the record; one bound to
    // another account (an earlier state's) moves there whole. False, changing nothing, when
    // there is no room.
    bool Add(ScriptMemoryAccount* account, eScriptPool pool, size_t bytes);
    // Gives back bytes of what this record holds, never more.
    void GiveBack(size_t bytes);
    void Clear() { GiveBack(m_bytes); }
    size_t Bytes() const { return m_bytes; }

private:
    ScriptMemoryAccountPtr m_account;
    eScriptPool m_pool = eScriptPool::Memory;
    size_t m_bytes = 0;
};

// The account of a state made by NewScriptState.
ScriptMemoryAccount* ScriptAccount(lua_State* state);

// Logs message the first time kind is refused to account (null: always) and raises it as the
// calling script's error.
[[noreturn]] void RefuseForScript(ScriptMemoryAccount* account, eScriptRefusal kind, const char* message);

// Charges bytes to account's memory pool for call, refusing with "call: the script's memory cap
// has no room for what" when they do not fit. A null account (the engine's own work) pays
// nothing: false then, true once charged.
bool ChargeForScript(ScriptCharge& charge, ScriptMemoryAccount* account, size_t bytes, eScriptRefusal kind,
                     const char* call, const char* what);

// Who pays for the draw-effect entries and lists being built or grown right now: the script
// whose call builds them, or nobody (the engine's own effects, which are never charged or refused).
ScriptMemoryAccount* EffectPayer();
// Makes account the payer; the one it replaces.
ScriptMemoryAccount* SwapEffectPayer(ScriptMemoryAccount* account);
class ScriptEffectPayer {
public:
    explicit ScriptEffectPayer(ScriptMemoryAccount* account);
    ~ScriptEffectPayer();
    ScriptEffectPayer(const ScriptEffectPayer&) = delete;
    ScriptEffectPayer& operator=(const ScriptEffectPayer&) = delete;

private:
    ScriptMemoryAccount* m_previous;
};
