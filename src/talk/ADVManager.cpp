#include "talk/ADVManager.h"

#include "platform/StateReset.h"

namespace {
bool g_AdvManagerExists = false;

void ResetAdvManager() { g_AdvManagerExists = false; }
REGISTER_STATE_RESET(ResetAdvManager);
}  // namespace

void ADVManager::Create() { g_AdvManagerExists = true; }
bool ADVManager::Exists() { return g_AdvManagerExists; }
void ADVManager::Finalize() { g_AdvManagerExists = false; }
void ADVManager::Update() {}
void ADVManager::Draw() {}
bool ADVManager::IsFinished() { return true; }
void ADVManager::Reset() {}
void ADVManager::StartScenario(int /*number*/) {}
void ADVManager::ApplyKeyConfig() { Create(); }
