/*
 * Returns the source and build folders fixed when this was compiled.
 */
#include "support/BuildPaths.h"

const char* GameSourceDir() {
    return GAME_SOURCE_DIR_PATH;
}
const char* GameBinaryDir() {
    return GAME_BINARY_DIR_PATH;
}
