/*
 * Keeps a table of text entries keyed by handle, of which at most one is active and receives the
 * keyboard. The keyboard sources call TextEntryOnKeyDown, TextEntryOnKeyUp, TextEntryOnText and
 * TextEntryOnComposition, and each looks up the active entry first; it counts only while its state
 * is editing. Typed characters pass the entry's filter and its UTF-16 unit cap in Insert, while
 * Return, Escape and Backspace act in the key-down handler. Activation records the keys already
 * down so their repeats are ignored, and finishing, deactivating or deleting the active entry all
 * go through ReleaseKeyboard, which turns the system text input off.
 */
#include "platform/DxTextEntry.h"

#include <bitset>
#include <map>
#include <string>

#include "platform/DxInputBackend.h"
#include "platform/DxInputKeys.h"
#include "platform/DxTextEntryEvents.h"
#include "platform/StateReset.h"
#include "platform/TextCodec.h"

namespace {
// Upper bound on live entries: DxCreateTextEntry returns -1 once the table holds this many, and
// deleting one frees a slot.
constexpr size_t kMaxEntries = 64;

// maxUnits caps text.size() in UTF-16 units, not characters, so a character outside the BMP costs
// two.
struct stTextEntry {
    size_t maxUnits = 0;
    bool cancelAllowed = false;
    bool halfWidthOnly = false;
    bool digitsOnly = false;
    bool fullWidthOnly = false;
    bool newlineAllowed = false;
    std::u16string text;
    // DxActivateTextEntry sets this back to editing; Finish moves it to confirmed or cancelled.
    int state = DX_TEXT_ENTRY_EDITING;
};

std::map<int, stTextEntry> s_entries;
int s_nextHandle = 0;
// -1 means no entry has the keyboard.
int s_activeHandle = -1;
// Keys already down when the active entry took the keyboard: their auto-repeat must not
// type into it (the key that opened a name entry is often still held).
std::bitset<256> s_heldAtActivation;
// Armed by a held-over key's repeat so the text event that follows it is dropped; the next
// key-down, key-up or text event clears it.
bool s_swallowNextText = false;
// True while an input method shows an unfinished composition; key-down then leaves Return, Escape
// and Backspace to it.
bool s_composing = false;
// The headless back end's record of text input; with SDL the SDL state is read instead.
bool s_systemTextInput = false;

// Handles restart at 0 after a reset, since the counter is cleared with the table.
void ResetDxTextEntry() {
    s_entries.clear();
    s_nextHandle = 0;
    s_activeHandle = -1;
    s_heldAtActivation.reset();
    s_swallowNextText = false;
    s_composing = false;
    s_systemTextInput = false;
}
REGISTER_STATE_RESET(ResetDxTextEntry);

void SetSystemTextInput(bool on) {
    s_systemTextInput = on;
    if (DxInputUsesSdl()) SdlInputSetTextInput(on);
}

// Null when no handle is active, the handle was deleted, or the entry has already finished.
stTextEntry* ActiveEntry() {
    auto it = s_entries.find(s_activeHandle);
    if (it == s_entries.end() || it->second.state != DX_TEXT_ENTRY_EDITING) return nullptr;
    return &it->second;
}

// Composition and swallow state are cleared with the handle so a later activation starts clean.
void ReleaseKeyboard() {
    s_activeHandle = -1;
    s_composing = false;
    s_swallowNextText = false;
    // The key that ended the entry (Return, Escape) is still down: the game must not see
    // it as a fresh press.
    DxInputHoldKeysUntilReleased();
    SetSystemTextInput(false);
}

void Finish(stTextEntry& entry, int state) {
    entry.state = state;
    ReleaseKeyboard();
}

bool IsHalfWidth(char32_t c) {
    return (c >= 0x20 && c <= 0x7E) || (c >= 0xFF61 && c <= 0xFF9F);
}

// A newline depends only on its flag; other control codes are always refused, then each flag
// applies in turn. digitsOnly with fullWidthOnly refuses every character, because ASCII digits are
// half-width.
bool Accepts(const stTextEntry& entry, char32_t c) {
    if (c == U'\n') return entry.newlineAllowed;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
    if (entry.digitsOnly && !(c >= U'0' && c <= U'9')) return false;
    if (entry.halfWidthOnly && !IsHalfWidth(c)) return false;
    if (entry.fullWidthOnly && IsHalfWidth(c)) return false;
    return true;
}

// A character that would overflow is refused whole: with maxUnits 8 and 7 units used, U+1F600 (two
// units) is dropped while 'a' fits.
void Insert(stTextEntry& entry, char32_t c) {
    if (!Accepts(entry, c)) return;
    const size_t units = c > 0xFFFF ? 2 : 1;
    if (entry.text.size() + units > entry.maxUnits) return;
    AppendUtf16(entry.text, c);
}

void RemoveLastCharacter(stTextEntry& entry) {
    auto& t = entry.text;
    if (t.empty()) return;
    // A trailing surrogate pair goes in one step, so Backspace never leaves a lone high surrogate.
    const bool pair = t.size() >= 2 && IsLowSurrogate(t.back()) && IsHighSurrogate(t[t.size() - 2]);
    t.resize(t.size() - (pair ? 2 : 1));
}

// Keys the entry handles itself; none of them sends a text event.
bool NeverTypes(int keyCode) {
    return keyCode == DxKey::Escape || keyCode == DxKey::Return || keyCode == DxKey::NumpadEnter ||
           keyCode == DxKey::Back || keyCode == DxKey::Tab;
}

}  // namespace

bool DxSystemTextInputIsOn() {
    return DxInputUsesSdl() ? SdlInputTextInputIsOn() : s_systemTextInput;
}

bool TextEntryIsActive() {
    return ActiveEntry() != nullptr;
}

void TextEntryOnKeyDown(int keyCode, bool shift) {
    stTextEntry* entry = ActiveEntry();
    if (!entry) return;
    // The range check keeps the index inside the 256-bit set; other codes skip the held-key test.
    if (keyCode > 0 && keyCode < 256 && s_heldAtActivation[keyCode]) {
        // Only a key that types has a text event following its repeat; arming the swallow
        // for Escape (the usual way in) would eat the first thing the player types.
        s_swallowNextText = !NeverTypes(keyCode);
        return;
    }
    // Any other key-down disarms the swallow, so only the text right after a held key's repeat is
    // dropped.
    s_swallowNextText = false;
    if (s_composing) return;  // the input method owns Return, Escape and Backspace now
    switch (keyCode) {
        case DxKey::Return:
        case DxKey::NumpadEnter:
            if (entry->newlineAllowed && shift)
                Insert(*entry, U'\n');
            else
                Finish(*entry, DX_TEXT_ENTRY_CONFIRMED);
            break;
        case DxKey::Escape:
            // Without cancelAllowed, Escape is ignored and the entry keeps editing.
            if (entry->cancelAllowed) Finish(*entry, DX_TEXT_ENTRY_CANCELLED);
            break;
        case DxKey::Back:
            RemoveLastCharacter(*entry);
            break;
        default:
            break;
    }
}

void TextEntryOnKeyUp(int keyCode) {
    // Clearing the bit lets the same key type normally once pressed again.
    if (keyCode > 0 && keyCode < 256) s_heldAtActivation.reset(keyCode);
    // A repeat's text event comes before the key goes up.
    s_swallowNextText = false;
}

// Each decoded character goes through Insert on its own: with one unit left, committing U+1F600
// then 'a' drops the pair and still adds 'a'.
void TextEntryOnText(const char* utf8) {
    stTextEntry* entry = ActiveEntry();
    if (!entry || !utf8) return;
    if (s_swallowNextText) {
        s_swallowNextText = false;
        return;
    }
    // Bytes that do not form a character are dropped rather than typed as U+FFFD.
    const std::string_view text(utf8);
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int length = DecodeUtf8(text.data() + i, text.size() - i, c);
        // Zero length means an undecodable byte; skipping one byte resynchronises on the next.
        if (length == 0) {
            ++i;
            continue;
        }
        Insert(*entry, c);
        i += length;
    }
}

void TextEntryOnComposition(const char* utf8) {
    // An empty string, sent when composition ends, clears the flag; without an active entry it
    // stays false.
    s_composing = ActiveEntry() && utf8 && *utf8;
}

// The new entry is editing but gets no keyboard input until DxActivateTextEntry.
int DxCreateTextEntry(int maxChars, bool cancelAllowed, bool halfWidthOnly, bool digitsOnly,
                      bool fullWidthOnly, bool newlineAllowed) {
    if (maxChars < 1 || s_entries.size() >= kMaxEntries) return -1;
    stTextEntry entry;
    entry.maxUnits = static_cast<size_t>(maxChars);
    entry.cancelAllowed = cancelAllowed;
    entry.halfWidthOnly = halfWidthOnly;
    entry.digitsOnly = digitsOnly;
    entry.fullWidthOnly = fullWidthOnly;
    entry.newlineAllowed = newlineAllowed;
    const int handle = s_nextHandle++;
    s_entries.emplace(handle, std::move(entry));
    return handle;
}

// -1 succeeds even when no entry holds the keyboard. An unknown handle fails without touching the
// current active entry. Activating resets the state to editing but keeps the text collected so
// far.
int DxActivateTextEntry(int handle) {
    if (handle == -1) {
        if (s_activeHandle != -1) ReleaseKeyboard();
        return 0;
    }
    auto it = s_entries.find(handle);
    if (it == s_entries.end()) return -1;
    it->second.state = DX_TEXT_ENTRY_EDITING;
    s_activeHandle = handle;
    s_composing = false;
    s_swallowNextText = false;
    // Snapshot of the raw keys down now; index 0 is skipped.
    uint8_t keys[256];
    DxInputReadRawKeys(keys);
    s_heldAtActivation.reset();
    for (int k = 1; k < 256; ++k)
        if (keys[k]) s_heldAtActivation.set(k);
    SetSystemTextInput(true);
    return 0;
}

// Copies at most bufferUnits - 1 units and drops a high surrogate left at the cut: text "ab" plus
// a pair (4 units) into a 4-unit buffer allows 3, the third is the high surrogate, so "ab" is
// copied.
int DxGetTextEntryText(char16_t* buffer, size_t bufferUnits, int handle) {
    if (!buffer || bufferUnits == 0) return -1;
    // Written before the handle check so the buffer holds an empty string even when -1 is
    // returned.
    buffer[0] = u'\0';
    auto it = s_entries.find(handle);
    if (it == s_entries.end()) return -1;
    const std::u16string& text = it->second.text;
    size_t n = text.size() < bufferUnits - 1 ? text.size() : bufferUnits - 1;
    if (n > 0 && n < text.size() && IsHighSurrogate(text[n - 1])) --n;
    text.copy(buffer, n);
    buffer[n] = u'\0';
    return 0;
}

int DxGetTextEntryState(int handle) {
    auto it = s_entries.find(handle);
    return it == s_entries.end() ? -1 : it->second.state;
}

int DxDeleteTextEntry(int handle) {
    auto it = s_entries.find(handle);
    if (it == s_entries.end()) return -1;
    // Only deleting the active entry releases the keyboard; deleting another leaves it alone.
    const bool wasActive = handle == s_activeHandle;
    s_entries.erase(it);
    if (wasActive) ReleaseKeyboard();
    return 0;
}
