#pragma once
// Readable stage sources (data-src/stages/W_S.txt) compiled into the stage model:
//
//   map WIDTH HEIGHT                    the main map's size in chips (first line)
//   background CODE                     background code of the map (default 0)
//   chip C ID                           grid legend: character C stands for tile id ID
//   grid                                then HEIGHT lines of exactly WIDTH legend characters,
//   ...                                 taken literally ('#' is an ordinary character there)
//   end
//   object KIND COLUMN ROW [MODE [P1 … P14]]   one placed object (missing values are 0;
//                                       P4 … P14 must be whole numbers)
//   player COLUMN ROW                   the heroine's start (object kind 300)
//
// Outside the grid, '#' starts a comment. An 80-pixel chip covers the cell of its id and the
// three cells right and below it, which the grid marks with an id-0 character.
#include <string>

#include "stage/StageModel.h"

namespace datagen {

// False with "line N: why" in error for a malformed source.
bool ParseStageSource(const std::string& text, CStageModel& out, std::string* error);

}  // namespace datagen
