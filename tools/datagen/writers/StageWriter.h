#pragma once
// Stage files ("stage/%d_%d.dsm") from the game's stage model, and the model from the
// readable stage sources of data-src/stages/ (see StageSource.h). The layout written is the
// one src/stage/StageFile.cpp reads, every record at its full length.
#include "datagen/writers/Bytes.h"
#include "stage/StageModel.h"

namespace datagen {

Bytes WriteStageFile(const CStageModel& stage);

// Object chips in the factory's terms: the whole-number argument and factory values 1 … 14
// (values 4 … 14 are stored as ints and are truncated).
void SetObjectChipValues(CObjectChip& chip, float mode, const float (&p)[14]);

}  // namespace datagen
