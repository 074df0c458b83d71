/*
 * ResetPlayerForRun has an empty body, so calling it changes nothing.
 */
#include "stage/StageServices.h"

void ResetPlayerForRun() {}
