#pragma once
// What the stage clear board and the run's result board share: the one run score, the
// slot's best score of the stage and the board's text.
#include <cstdint>

// The displayed score stops rolling and shows the run's score, so the boards, the best
// score, the ranking and the share text all use one number.
void SettleRunScore();
// The slot's best score of the stage in play (0 outside the tables).
uint32_t StageBestScore();
// Makes the score the slot's best of the stage, counting one more record, when above it.
void RaiseStageBestScore(uint32_t score);

// An int in font 0's fixed pitch, printf-formatted ("%d", "%02d").
void BoardNumber(const char* format, int value, int x, int y, uint32_t colour = 0xFFFFFFFFu);
// A score: unsigned, so scores above 2^31 - 1 never print negative.
void BoardScore(uint32_t score, int x, int y);
// A caption in font 0.
void BoardCaption(const char16_t* text, int x, int y, uint32_t colour = 0xFFFFFFFFu);
// A sprite of the same size as its source.
void BoardSprite(int sheet, float sx, float sy, float w, float h, float dx, float dy, uint32_t colour);
