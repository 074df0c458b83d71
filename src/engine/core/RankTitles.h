#pragma once
// The rank titles a run earns by its score: shown on the stage result board, in the share
// text and on the ranking screen.
#include <cstdint>

struct stRankTitle {
    // The highest score (inclusive) that still earns this title.
    uint32_t upTo;
    const char16_t* title;
};

constexpr int kRankTitleCount = 50;

// Ascending by upTo; the last entry covers every score up to 0xFFFFFFFF.
extern const stRankTitle kRankTitles[kRankTitleCount];

// The title of the first entry whose bound the score does not exceed.
const char16_t* RankTitleForScore(uint32_t score);
