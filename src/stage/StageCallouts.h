#pragma once
// What stage play calls in the subsystems above it (talk, menus, save, online). The shell
// fills the table at start-up; tests fill it with recorders. Every entry starts as a
// no-op, so a stage runs before (or without) the subsystem that answers.
#include <cstdint>

// How a boss stock ended: beaten (HP 0), out of time, a leaving variant gone (either way), or
// still running when its boss left the fight (a scripted end, replaced in its slot).
enum class eBossStockEnd { Defeated, TimeUp, FlewAway, Finished };

struct stBossStockEnd {
    int kind = 0;     // the factory kind
    int variant = 0;  // the variant the factory passed
    int slot = -1;    // 0 the first slot, 1 the second, -1 neither
    eBossStockEnd how = eBossStockEnd::Finished;
    int stock = 0;  // stocks this boss ended before this one
    int row = 0;    // the stock table row the stock started from
    int paid = 0;   // the score the defeat added
};

struct stStageCallouts {
    // The talk manager: created on first use, stepped in the Talk state, drawn over the stage.
    void (*advCreate)();
    void (*advUpdate)();
    bool (*advIsFinished)();
    void (*advReset)();
    void (*advDraw)();
    // Starts a talk scenario by number (a boss starts one, then sets the stage's Talk state).
    void (*advStartScenario)(uint32_t scenario);
    // Writes "save.dat" (and the files written with it).
    void (*writeSaveData)();
    // Enters the world-map hub.
    void (*enterStageSelect)();
    // Resets the title screen (and starts its music).
    void (*resetTitle)();
    // The local ranking: sort, insert a result (place 0..19 or -1), write "resultsave2.dat".
    void (*sortLocalRanking)();
    int (*insertLocalRanking)(uint32_t score, int maxRank, int level, int maxTension, int stickStyle);
    void (*writeResultSave)();
    // Sets a shop's goods and prices from its purchase counts.
    void (*updateShopStock)(int shopNumber);
    // Posts the run's result text.
    void (*postShareMessage)();
    // Hands the current key bindings to the talk input, when a talk manager exists (one
    // created later takes them as it starts).
    void (*applyKeyConfig)();
    // A boss stock ended. Play needs no answer; a replay reports it.
    void (*bossStockEnded)(const stBossStockEnd& end);
};

extern stStageCallouts g_StageCallouts;

// The table with every entry a no-op; without a talk manager a talk counts as finished at
// once, and an insert into the ranking places nothing (-1).
stStageCallouts DefaultStageCallouts();
