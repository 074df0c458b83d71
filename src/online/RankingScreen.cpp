/*
 * Drives the title's ranking screen as a state machine kept in g_RankingScreen. Browse pages
 * through the local list and starts the other states; Fetch waits on a ranking request; NameEntry
 * collects a name and registers it; Upload sends the best local result. Each state keeps its
 * progress in step. Network work goes through clients that are started once and polled every
 * frame, and an empty client pointer stands for a request that never started. The player id is
 * read from the result save on the first update and written back after a successful registration.
 */
#include "online/RankingScreen.h"

#include <algorithm>
#include <climits>

#include "engine/core/GameState.h"
#include "engine/core/ResultRanking.h"
#include "engine/input/Input.h"
#include "engine/input/MenuInput.h"
#include "engine/sound/SoundHandles.h"
#include "engine/text/CharCode.h"
#include "menus/TitleServices.h"
#include "platform/DxTextEntry.h"
#include "platform/Log.h"
#include "platform/StateReset.h"
#include "save/ResultSaveFile.h"

stRankingScreen g_RankingScreen;

namespace {
constexpr int kRepeatDelayFrames = 20;
constexpr int kRowsPerPage = 5;
// The cursor is the first of five shown rows, so this largest value keeps the last page full; for
// example, with 20 entries the cursor stops at 15.
constexpr int kLastPageCursor = kRankingEntries - kRowsPerPage;
constexpr int kNameEntryChars = 10;
// Frames after a successful upload within which another upload sends nothing (30 s).
constexpr uint64_t kUploadIntervalFrames = 1800;
// The id the server gives to a player who has not registered.
const char16_t kUnregisteredId[] = u"11-11";
// "resultsave2.dat" keeps the id as a short multibyte string.
constexpr size_t kMaxPlayerIdBytes = 256;

void ResetRankingScreen() {
    // Destroying first waits for any running requests and closes the text entry; only then is the
    // record overwritten with start-up values.
    DestroyRankingScreen();
    InitRankingScreen();
}
REGISTER_STATE_RESET(ResetRankingScreen);

bool LocalEntryExists(int e) {
    // A positive score marks a used slot. The range check lets callers probe one row past the
    // shown page without reading out of bounds.
    return e >= 0 && e < kRankingEntries && g_ResultRanking.m_Score[e] > 0;
}

// A client that cannot start is dropped, so the screen reads it as a failed request.
template <typename Client>
std::shared_ptr<Client> Started(std::shared_ptr<Client> client) {
    // Start fails when the client already holds a task or when no worker thread could be made.
    if (!client->Start()) return nullptr;
    return client;
}

template <typename Client>
bool Finished(const std::shared_ptr<Client>& client) {
    // A null client counts as finished, so a screen waiting on a request that never started moves
    // on at once, and ResultOf then reports kResultHttpFailed.
    return !client || client->Poll();
}

template <typename Client>
int ResultOf(const std::shared_ptr<Client>& client) {
    return client ? client->GetResult() : Network::kResultHttpFailed;
}

// Nothing but spaces (either width), or nothing at all.
bool IsBlankName(const char16_t* name) {
    for (; *name; ++name) {
        if (*name != u' ' && *name != u'\u3000') return false;
    }
    return true;
}

// The id is kept in "resultsave2.dat" as code page 932, which cannot hold every character:
// an id that does not come back unchanged would name another player, so it is refused.
bool StorablePlayerId(const std::u16string& id, std::string& stored) {
    if (id.empty()) return false;
    stored = ToMultiByteString(id);
    // The round trip catches characters the code page drops or replaces: such an id converts back
    // to different text and is refused. The byte cap keeps the id within the save's field.
    return !stored.empty() && stored.size() <= kMaxPlayerIdBytes && ToWString(stored) == id;
}

void PageLocalRanking() {
    auto& r = g_RankingScreen;
    const auto& input = g_InputState[0];
    // A single press moves one row. Down moves only when a filled entry exists just below the
    // page, so the list never scrolls past the last result. Up may go below zero; the clamp below
    // corrects it.
    if (IsMenuDownOnly()) {
        if (LocalEntryExists(r.pageCursor + kRowsPerPage)) ++r.pageCursor;
    } else if (IsMenuUpOnly()) {
        --r.pageCursor;
    }
    // While either direction is held, frames are counted; after 20 frames the cursor moves one row
    // on every frame. The counter stops at INT_MAX instead of wrapping.
    if (input.held & (Button::UP | Button::DOWN)) {
        if (r.repeatFrames < INT_MAX) ++r.repeatFrames;
        if (r.repeatFrames > kRepeatDelayFrames) {
            if (input.held & Button::UP)
                --r.pageCursor;
            else if (LocalEntryExists(r.pageCursor + kRowsPerPage))
                ++r.pageCursor;
        }
    }
    // The counter restarts only when both buttons are free, so switching straight from up to down
    // keeps the repeat going.
    if ((input.free & Button::UP) && (input.free & Button::DOWN)) r.repeatFrames = 0;
    // Clamping last keeps the cursor within 0..kLastPageCursor whatever the steps above did.
    r.pageCursor = std::clamp(r.pageCursor, 0, kLastPageCursor);
}

void StartUpload() {
    auto& r = g_RankingScreen;
    // Within 1800 frames of the last successful upload, nothing is sent and step 3 shows the
    // failed panel. For example, after an upload at frame 4000, a try at frame 5000 gives 1000 <=
    // 1800 and is skipped. kNeverUploaded skips this check for the first upload.
    if (r.lastUploadFrame != kNeverUploaded && g_FrameCount64 - r.lastUploadFrame <= kUploadIntervalFrames) {
        r.step = 3;
        return;
    }
    auto client = std::make_shared<Network::ClientScoreSet>();
    auto& input = client->GetInputForSet();
    input.m_Uuid = r.playerId;
    const auto& ranking = g_ResultRanking;
    // Only slot 0, the best local result, is sent, and only when it has a level; otherwise the
    // request carries no records.
    if (ranking.m_Level[0] > 0) {
        input.m_Records.push_back({ranking.m_Score[0], static_cast<uint32_t>(ranking.m_Level[0]),
                                   static_cast<uint32_t>(ranking.m_MaxTension[0]),
                                   static_cast<uint32_t>(ranking.m_StickStyle[0])});
    }
    r.scoreSet = Started(std::move(client));
    // Step 1 waits for the request. A client that failed to start is null and reads as finished
    // and failed on the next poll.
    r.step = 1;
}

void UpdateBrowse() {
    auto& r = g_RankingScreen;
    const ButtonMask pressed = g_InputState[0].pressed;
    PageLocalRanking();
    if (pressed & Button::DECIDE) {
        // Fetch is entered even when the client does not start; the draw then shows the
        // load-failed panel.
        r.state = eRankingState::Fetch;
        auto client = std::make_shared<Network::ClientGetRanking>();
        // An unregistered player can still fetch, using the server's id for unregistered players.
        client->GetInputForSet().m_Uuid = r.playerId.empty() ? std::u16string(kUnregisteredId) : r.playerId;
        r.getRanking = Started(std::move(client));
    }
    if (pressed & Button::CANCEL) {
        ResetTitle();
        PlaySe(g_SeMenucancel);
    }
    if (pressed & Button::MENU) {
        // step is reset before either branch because NameEntry and Upload both read it as their
        // progress.
        r.step = 0;
        if (r.playerId.empty()) {
            r.state = eRankingState::NameEntry;
            r.nameBuffer[0] = u'\0';
            r.textEntry = DxCreateTextEntry(kNameEntryChars, true, false, false, false, false);
            DxActivateTextEntry(r.textEntry);
        } else {
            r.state = eRankingState::Upload;
            StartUpload();
        }
    }
}

void CloseTextEntry() {
    auto& r = g_RankingScreen;
    DxDeleteTextEntry(r.textEntry);
    r.textEntry = -1;
}

void UpdateNameEntry() {
    auto& r = g_RankingScreen;
    if (r.step == kNameEntryFailed) {
        if (g_InputState[0].pressed & (Button::DECIDE | Button::CANCEL)) {
            r.state = eRankingState::Browse;
            r.step = 0;
        }
        return;
    }
    if (r.step == 0) {
        // The text is copied on every frame while editing, so the draw can show what has been
        // typed so far.
        DxGetTextEntryText(r.nameBuffer, r.textEntry);
        switch (DxGetTextEntryState(r.textEntry)) {
            case DX_TEXT_ENTRY_CONFIRMED: {
                CloseTextEntry();
                if (IsBlankName(r.nameBuffer)) {
                    // The server would keep a nameless player for good.
                    LogWarning("ranking: an empty name is not registered");
                    r.state = eRankingState::Browse;
                    break;
                }
                auto client = std::make_shared<Network::ClientNameSet>();
                client->GetInputForSet().m_Name = r.nameBuffer;
                r.nameSet = Started(std::move(client));
                r.step = 1;
                break;
            }
            case DX_TEXT_ENTRY_EDITING:
                break;
            default:  // cancelled, or the entry is gone
                CloseTextEntry();
                r.state = eRankingState::Browse;
                break;
        }
        return;
    }
    // Steps other than 0, 1 and kNameEntryFailed do nothing here. Step 1 waits until the client
    // has finished or was never started.
    if (r.step != 1 || !Finished(r.nameSet)) return;
    std::string stored;
    const int result = ResultOf(r.nameSet);
    if (result == Network::kResultSuccess) {
        // The id is copied out before nameSet is reset, because the output is held inside the
        // client.
        const std::u16string id = r.nameSet->GetOutput().m_Uuid;
        if (StorablePlayerId(id, stored)) {
            r.nameSet.reset();
            r.playerId = id;
            // The save keeps the code-page form made by StorablePlayerId, which is known to read
            // back as the same id.
            g_ResultRanking.m_PlayerId = stored;
            WriteResultSave();
            r.state = eRankingState::Upload;
            r.step = 0;
            // Registration leads straight into the upload; StartUpload itself sets step to 1 or 3.
            StartUpload();
            return;
        }
        LogWarning("score server: the player id given at registration cannot be stored; not registered");
    } else {
        LogWarning("score server: registering the name failed (result %d); not registered", result);
    }
    // The failure stays on the screen until the player dismisses it.
    r.nameSet.reset();
    r.step = kNameEntryFailed;
}

void UpdateUpload() {
    auto& r = g_RankingScreen;
    switch (r.step) {
        case 0:
            StartUpload();
            break;
        case 1:
            if (Finished(r.scoreSet)) {
                // Only a success starts the interval that blocks the next upload, so a failed send
                // can be retried at once.
                if (ResultOf(r.scoreSet) == Network::kResultSuccess) r.lastUploadFrame = g_FrameCount64;
                r.step = 2;
            }
            break;
        // Steps 2 and 3 show a result panel until DECIDE or CANCEL. The client is kept until then
        // because the draw reads its result.
        default:
            if (g_InputState[0].pressed & (Button::DECIDE | Button::CANCEL)) {
                r.scoreSet.reset();
                r.state = eRankingState::Browse;
            }
            break;
    }
}
}  // namespace

void InitRankingScreen() {
    // Assigning a fresh record releases any clients still held here; their destructors wait for
    // their requests.
    g_RankingScreen = stRankingScreen{};
}

void DestroyRankingScreen() {
    auto& r = g_RankingScreen;
    r.getRanking.reset();
    r.nameSet.reset();
    r.scoreSet.reset();
    if (r.textEntry != -1) CloseTextEntry();
    r.playerId.clear();
}

void UpdateRankingScreen() {
    auto& r = g_RankingScreen;
    // The id is read from the save only once for each record, on the first update after
    // InitRankingScreen.
    if (!r.idLoaded) {
        r.playerId = ToWString(g_ResultRanking.m_PlayerId);
        r.idLoaded = true;
    }
    switch (r.state) {
        case eRankingState::Browse:
            UpdateBrowse();
            break;
        case eRankingState::Fetch:
            // Cancel is honoured only after the request has finished, so the screen never drops a
            // client whose worker is still running.
            if (Finished(r.getRanking) && (g_InputState[0].pressed & Button::CANCEL)) {
                r.getRanking.reset();
                r.state = eRankingState::Browse;
            }
            break;
        case eRankingState::NameEntry:
            UpdateNameEntry();
            break;
        case eRankingState::Upload:
            UpdateUpload();
            break;
        default:
            break;
    }
}

void InstallRankingScreen() {
    stTitleRankingHooks hooks;
    hooks.update = &UpdateRankingScreen;
    hooks.draw = &DrawRankingScreen;
    SetTitleRankingHooks(hooks);
}
