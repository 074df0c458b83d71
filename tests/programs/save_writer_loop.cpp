// Writes the crash test's record sets A and B alternately into the save folder given as the
// only argument, until it is killed.
#include "engine/core/GameState.h"
#include "engine/text/CharCode.h"
#include "platform/DxLocalTime.h"
#include "save/SaveDataFile.h"
#include "support/SaveKillRecords.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    g_SaveFolder = Utf8ToUtf16(std::string(argv[1]) + "/");
    DxOverrideLocalDate(2026, 3, 15);
    for (unsigned n = 0;; ++n) {
        SetKillTestRecords(static_cast<int>(n & 1));
        WriteSaveData();
    }
}
