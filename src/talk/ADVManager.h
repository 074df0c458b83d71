#pragma once
// The one object through which the game uses talk scenes: it owns the game's talk layer
// and the physical layers it draws and reads input through, starts scenarios by number
// and forwards the frame's update and draw. Stage, bosses and the key configuration reach
// it through GetInstance (the stage through g_StageCallouts); the shell destroys it at
// shutdown, before the sound engine and the image table go.
#include <cstdint>
#include <memory>

struct stMessageSetting;
class BasicADVLayer;
class DrawPhysicalLayer;
class FontPhysicalLayer;
class InputFunctionLayer;

class ADVManager {
public:
    static constexpr uint32_t kScenarioCount = 14;

    // The manager, created (and initialised) on first use.
    static ADVManager* GetInstance();
    // Creates and initialises the manager when none exists; a failed set-up is logged.
    static void Create();
    // Finalises and deletes the manager (shutdown and the state reset).
    static void Destroy();
    static bool Exists();

    virtual ~ADVManager();
    // Numbers 0..13 start their scenario; any other number changes nothing.
    virtual void StartScenario(uint32_t number);
    virtual void StartScript(const char* path);
    virtual void Reset();
    // Whether the running scenario has ended; false without a layer.
    virtual bool IsFinished();
    virtual void Update();
    virtual void Draw();
    // Drops the talk layer (characters, image cache); the physical layers stay.
    virtual void Finalize();
    virtual bool Initialize();
    // Rebuilds the talk actions from player 1's key configuration.
    void ApplyKeyConfig();

    // The game's message settings: sizes, spacing, typewriter waits and markup callbacks.
    static void ApplyGameMessageSetting(stMessageSetting& setting);
    // The scenario file of a number, or null outside the table.
    static const char* ScenarioPath(uint32_t number);

    std::unique_ptr<BasicADVLayer> layer;
    std::shared_ptr<FontPhysicalLayer> fontLayer;
    std::shared_ptr<DrawPhysicalLayer> drawLayer;
    std::shared_ptr<InputFunctionLayer> inputLayer;
};

extern ADVManager* g_ADVManager;
