/*
 * Holds player 1's bindings in the shared input tables and moves them to and from KeyMap.ini.
 * ReadKeyMap restores the defaults first, then reads at most 64 KiB, strips a UTF-8 mark or
 * converts marked UTF-16 text, parses section [PLAYER1] and applies the values through
 * ApplyKeyMapText, which ends by handing the tables to the stage callouts. kActions ties each file
 * key to a logical button slot, and FormatKeyMap writes the tables back in a fixed line order. A
 * file that was present but yielded no bindings is renamed to .bak by the next WriteKeyMap before
 * the new text is written.
 */
#include "save/KeyMap.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#include "engine/core/GameState.h"
#include "engine/input/Input.h"
#include "engine/text/CharCode.h"
#include "platform/DxSystem.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "stage/StageCallouts.h"

namespace {

const char16_t kKeyMapFile[] = u"KeyMap.ini";
const char16_t kKeyMapBackup[] = u"KeyMap.ini.bak";
// The bindings sit in the first lines; only that much of a longer file is read.
constexpr size_t kMaxKeyMapBytes = 64 * 1024;

// The file was there but gave no bindings: the first write moves it aside to ".bak" instead
// of replacing the player's file with the defaults.
bool g_keyMapNeedsBackup = false;

// Registered as a state reset so that a backup armed by an earlier read does not carry over into
// the next run.
void ResetKeyMapFile() {
    g_keyMapNeedsBackup = false;
}
REGISTER_STATE_RESET(ResetKeyMapFile);

// One action of the key configuration: its INI key names for pad and keyboard, their defaults and
// the logical button slot both bind. The slots are not the action indexes (turn left is slot 10,
// menu is 8, and no action uses slot 6), so an action index is never a slot without
// ActionToButtonSlot.
struct stAction {
    const char* padKey;  // null: directions are never bound to pad buttons
    int padDefault;
    const char* keyKey;
    int keyDefault;
    int slot;
};

// In the order of the key-configuration screen.
const stAction kActions[] = {
    {nullptr, 0, "KEY_UP", 200, 0},     {nullptr, 0, "KEY_DOWN", 208, 1},
    {nullptr, 0, "KEY_LEFT", 203, 2},   {nullptr, 0, "KEY_RIGHT", 205, 3},
    {"DECIDE", 0, "KEY_DECIDE", 44, 4}, {"CANCEL", 1, "KEY_CANCEL", 45, 5},
    {"TURN_R", 8, "KEY_TURN_R", 44, 7}, {"TURN_L", 7, "KEY_TURN_L", 45, 10},
    {"CHANGE", 2, "KEY_CHANGE", 46, 9}, {"MENU", 4, "KEY_MENU", 1, 8},
};

// Line order of the written file.
const char* const kPadLineOrder[] = {"DECIDE", "CANCEL", "TURN_R", "TURN_L", "CHANGE", "MENU"};
// Keyboard lines put RIGHT before LEFT, unlike kActions; every name here and in kPadLineOrder must
// match an entry of kActions, because FormatKeyMap uses FindAction's result without a null check.
const char* const kKeyLineOrder[] = {"KEY_UP",     "KEY_DOWN",   "KEY_RIGHT",  "KEY_LEFT",   "KEY_DECIDE",
                                     "KEY_CANCEL", "KEY_TURN_R", "KEY_TURN_L", "KEY_CHANGE", "KEY_MENU"};

// Linear search by exact, case-sensitive name; pad lookups pass over the four directions, whose
// padKey is null, and null comes back when nothing matches.
const stAction* FindAction(const char* key, bool pad) {
    for (const auto& a : kActions) {
        const char* name = pad ? a.padKey : a.keyKey;
        if (name && std::strcmp(name, key) == 0) return &a;
    }
    return nullptr;
}

// ASCII comparison without regard to case, used for the section name, so a header "[player1]"
// opens the same section as "[PLAYER1]".
bool EqualsIgnoreCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::u16string KeyMapPath() {
    return g_SaveFolder + kKeyMapFile;
}

// Editors save the file with a byte-order mark, or as UTF-16; the profile text is ASCII.
std::string KeyMapText(const std::string& bytes) {
    auto startsWith = [&](const char* mark, size_t n) {
        return bytes.size() >= n && bytes.compare(0, n, mark, n) == 0;
    };
    // A UTF-8 byte-order mark is dropped; UTF-16 in either byte order loses its two-byte mark and
    // is converted to UTF-8, so the parser always sees single-byte lines.
    if (startsWith("\xEF\xBB\xBF", 3)) return bytes.substr(3);
    if (startsWith("\xFF\xFE", 2)) return Utf16ToUtf8(ConvertToWString(CHARCODE_UTF16LE, bytes.substr(2)));
    if (startsWith("\xFE\xFF", 2)) return Utf16ToUtf8(ConvertToWString(CHARCODE_UTF16BE, bytes.substr(2)));
    // Text without a mark is passed on unchanged.
    return bytes;
}

// The entries of section [PLAYER1], read the way the system's profile reader reads integers:
// leading blanks, an optional sign, the digits that follow; no digits give 0. A number too
// large for an int saturates, so that it stays out of range instead of wrapping into it.
std::map<std::string, int> ParseSection(const std::string& text, const std::string& section) {
    std::map<std::string, int> values;
    bool inSection = false;
    size_t pos = 0;
    while (pos < text.size()) {
        // Lines split on LF only; the CR of a CRLF line goes with the trailing blanks just below.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line.erase(0, first);
        // A header switches the section on only when its name matches; a header without ']' or
        // with another name turns it off until the next matching header.
        if (line[0] == '[') {
            const size_t close = line.find(']');
            inSection =
                close != std::string::npos && EqualsIgnoreCase(line.substr(1, close - 1), section.c_str());
            continue;
        }
        // A ';' counts as a comment only once leading blanks are gone, and lines without '=' are
        // skipped.
        if (!inSection || line[0] == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
        // Keys are upper-cased so lookups by "PADNO" also match "padno"; blanks before '=' are
        // trimmed here, and blanks after it are skipped by strtoll.
        for (auto& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // strtoll saturates at the long long limits and the clamp then narrows to int:
        // "99999999999" becomes INT_MAX, which every range check below rejects.
        const long long v = std::strtoll(line.c_str() + eq + 1, nullptr, 10);
        // The first occurrence of a key wins; later duplicates are ignored.
        if (!values.count(key)) values[key] = static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
    }
    return values;
}

}  // namespace

// Action 7 (turn left) gives slot 10; a number outside 0..9 gives kLogicalButtons, one past the
// last slot.
int ActionToButtonSlot(int action) {
    if (action < 0 || action >= static_cast<int>(std::size(kActions))) return kLogicalButtons;
    return kActions[action].slot;
}

// Player 0 is left as it is; RestoreDefaultKeyConfig sets it right after this call.
void DetectPads() {
    for (int p = 1; p < kInputPlayers; ++p) {
        g_PlayerPad[p] = kNoPad;
        g_KeyboardEnabled[p] = false;
    }
}

// Every slot is cleared first so slots no action uses, such as 6, stay unbound; the directions get
// a key but never a pad button.
void RestoreDefaultKeyConfig() {
    DetectPads();
    g_PlayerPad[0] = 0;
    g_KeyboardEnabled[0] = true;
    for (int b = 0; b < kLogicalButtons; ++b) {
        g_PadButtonMap[0][b] = kUnboundPadButton;
        g_KeyboardMap[0][b] = kUnboundKey;
    }
    for (const auto& a : kActions) {
        if (a.padKey) g_PadButtonMap[0][a.slot] = a.padDefault;
        g_KeyboardMap[0][a.slot] = a.keyDefault;
    }
    g_StageCallouts.applyKeyConfig();
}

// A key missing from the text sets its action to the default, while a value present but out of
// range leaves the current entry, which after ReadKeyMap is the default anyway.
void ApplyKeyMapText(const std::string& text) {
    const auto values = ParseSection(text, "PLAYER1");
    auto get = [&](const char* key, int fallback) {
        auto it = values.find(key);
        return it == values.end() ? fallback : it->second;
    };
    // PADNO that is negative or at least g_PadCount means no pad, and 0..3 below g_PadCount
    // selects that pad; 4 or more while still below g_PadCount changes nothing. A missing PADNO
    // counts as 0, so with no pads attached it still gives kNoPad.
    const int padNo = get("PADNO", 0);
    if (padNo < 0 || padNo >= g_PadCount) {
        g_PlayerPad[0] = kNoPad;
    } else if (padNo < 4) {
        g_PlayerPad[0] = static_cast<uint8_t>(padNo);
    }
    for (const auto& a : kActions) {
        if (a.padKey) {
            const int v = get(a.padKey, a.padDefault);
            // Pad buttons accept 0..19 or 255; any other value keeps the current entry.
            if (v == 255 || (v >= 0 && v <= 19)) g_PadButtonMap[0][a.slot] = v;
        }
        const int k = get(a.keyKey, a.keyDefault);
        if (k >= 0 && k <= 255) g_KeyboardMap[0][a.slot] = k;
    }
    // KEYBOARD is written but never read back: after any apply the keyboard is on for player 1.
    g_KeyboardEnabled[0] = true;
    g_StageCallouts.applyKeyConfig();
}

bool ReadKeyMap() {
    // Defaults come before the read, so a missing, unreadable or empty file still leaves a full
    // configuration.
    RestoreDefaultKeyConfig();
    std::string bytes;
    const eDxFileRead read = DxReadFileStart(KeyMapPath(), bytes, kMaxKeyMapBytes);
    const std::string text = read == eDxFileRead::Read ? KeyMapText(bytes) : std::string();
    // The backup is armed when the file exists but reads as Unreadable, or reads with bytes that
    // give no [PLAYER1] entries; a missing or empty file arms nothing.
    g_keyMapNeedsBackup = read == eDxFileRead::Unreadable || (read == eDxFileRead::Read && !bytes.empty() &&
                                                              ParseSection(text, "PLAYER1").empty());
    if (g_keyMapNeedsBackup) LogWarning("KeyMap.ini holds no usable bindings; it is kept as KeyMap.ini.bak");
    // An empty text sets every action to its default through the missing-key path.
    ApplyKeyMapText(text);
    return true;
}

std::string FormatKeyMap() {
    std::string out = "[PLAYER1]\r\n";
    // kNoPad is written as -1, which ApplyKeyMapText reads back as no pad.
    const int padNo = g_PlayerPad[0] == kNoPad ? -1 : g_PlayerPad[0];
    out += "PADNO=" + std::to_string(padNo) + "\r\n";
    out += "KEYBOARD=" + std::to_string(g_KeyboardEnabled[0] ? 1 : 0) + "\r\n";
    // Each line finds its slot by name, so the file's order comes only from the two line-order
    // tables; every line ends in CRLF.
    for (const char* key : kPadLineOrder)
        out +=
            std::string(key) + "=" + std::to_string(g_PadButtonMap[0][FindAction(key, true)->slot]) + "\r\n";
    for (const char* key : kKeyLineOrder)
        out +=
            std::string(key) + "=" + std::to_string(g_KeyboardMap[0][FindAction(key, false)->slot]) + "\r\n";
    return out;
}

bool WriteKeyMap() {
    // The rename comes before the write, and when it fails nothing is written, so the player's
    // file stays in place. The flag is cleared only after a successful rename, so a failed one is
    // tried again on the next write.
    if (g_keyMapNeedsBackup) {
        if (!DxRenameFile(KeyMapPath(), g_SaveFolder + kKeyMapBackup)) {
            LogWarning("KeyMap.ini could not be kept as KeyMap.ini.bak; it is left as it is");
            return false;
        }
        g_keyMapNeedsBackup = false;
    }
    const std::string text = FormatKeyMap();
    // If this write fails after a rename, the flag is already cleared and the .bak file already
    // holds the old text.
    if (!DxWriteFileAtomic(KeyMapPath(), text.data(), text.size())) {
        LogWarning("could not write KeyMap.ini in the save folder");
        return false;
    }
    return true;
}
