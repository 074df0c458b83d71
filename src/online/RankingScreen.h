#pragma once
// The title's ranking (title entry 3): the local ranking of "resultsave2.dat" page by page,
// the score server's ranking, registering a name once and uploading the best local result.
// Requests run on the clients' own workers; the screen starts them and polls them once a
// frame on the main thread.
#include <cstdint>
#include <memory>
#include <string>

#include "online/ScoreClients.h"

namespace eRankingState {
enum : int { Browse = 0, NameEntry = 1, Upload = 2, Fetch = 3 };
}
// The name-entry step that shows a failed registration until DECIDE or CANCEL.
constexpr int kNameEntryFailed = 2;

constexpr int kRankingNameUnits = 12;  // 10 characters and the terminator, with room to spare
constexpr uint64_t kNeverUploaded = ~uint64_t{0};

struct stRankingScreen {
    bool idLoaded = false;
    // The client of the running or last finished request of each kind. A client that could
    // not start is dropped at once, so an empty pointer where a request was due reads as a
    // failed request.
    std::shared_ptr<Network::ClientGetRanking> getRanking;
    std::shared_ptr<Network::ClientNameSet> nameSet;
    std::shared_ptr<Network::ClientScoreSet> scoreSet;
    char16_t nameBuffer[kRankingNameUnits] = {};
    int textEntry = -1;
    // The server's player id; empty until a name is registered.
    std::u16string playerId;
    uint64_t lastUploadFrame = kNeverUploaded;  // g_FrameCount64 of the last successful upload
    int state = eRankingState::Browse;
    int step = 0;
    int pageCursor = 0;  // first local entry shown, 0..15
    int repeatFrames = 0;
    // Never reset when the screen is left: only the first visit of a run fades the list in.
    int showDelay = 0;
    int listAlpha = 0;
};

extern stRankingScreen g_RankingScreen;

// Start-up values of the record.
void InitRankingScreen();
// Shutdown: releases the clients (each waits for its request, which the clients' time caps
// bound), the text entry and the player id.
void DestroyRankingScreen();
// The title's Ranking state, once a frame: the title draws first, then updates.
void UpdateRankingScreen();
void DrawRankingScreen();
// Gives the title's Ranking state these two (start-up; tests after their reset).
void InstallRankingScreen();
