/*
 * Reports every non-negative handle as finished and every negative one as invalid.
 */
#include "platform/DxAsyncLoad.h"

int DxGetAsyncLoadState(int handle) {
    return handle < 0 ? -1 : 0;
}
