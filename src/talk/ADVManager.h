#pragma once
// The talk-scene manager singleton.
//
// Stand-in: the singleton exists and finalises, but runs no scenario yet.
class ADVManager {
public:
    // Creates the singleton when none exists.
    static void Create();
    static bool Exists();
    // Finalises and deletes the talk layer of the singleton.
    static void Finalize();
    static void Update();
    static void Draw();
    static bool IsFinished();
    static void Reset();
    static void StartScenario(int number);
    // Rebuilds the talk engine's own action bindings from player 1's input tables.
    static void ApplyKeyConfig();
};
