/*
 * Fills the stage's callout table with the talk manager, save, ranking, title, shop and sharing
 * functions, so stage code can call upward without including those subsystems.
 * InstallStageCallouts restores the defaults first, so any entry not set here stays a no-op.
 */
#include "shell/StageCalloutsInstall.h"

#include "menus/ShopScreen.h"
#include "menus/TitleServices.h"
#include "online/ShareMessage.h"
#include "save/ResultSaveFile.h"
#include "save/SaveDataFile.h"
#include "stage/StageCallouts.h"
#include "talk/ADVManager.h"

void InstallTalkCallouts() {
    stStageCallouts& c = g_StageCallouts;
    c.advCreate = &ADVManager::Create;
    c.advUpdate = [] { ADVManager::GetInstance()->Update(); };
    c.advIsFinished = [] { return ADVManager::GetInstance()->IsFinished(); };
    c.advReset = [] { ADVManager::GetInstance()->Reset(); };
    c.advDraw = [] { ADVManager::GetInstance()->Draw(); };
    c.advStartScenario = [](uint32_t scenario) { ADVManager::GetInstance()->StartScenario(scenario); };
    c.applyKeyConfig = [] {
        // Unlike the other talk entries, this one is guarded by Exists, so applying the key config
        // does nothing while no talk manager exists.
        if (ADVManager::Exists()) ADVManager::GetInstance()->ApplyKeyConfig();
    };
}

// Entries whose subsystem has not arrived keep their no-op defaults.
void InstallStageCallouts() {
    g_StageCallouts = DefaultStageCallouts();
    InstallTalkCallouts();
    stStageCallouts& c = g_StageCallouts;
    c.writeSaveData = &WriteSaveData;
    c.sortLocalRanking = &SortLocalRanking;
    c.insertLocalRanking = &InsertLocalRanking;
    c.writeResultSave = &WriteResultSave;
    c.resetTitle = &ResetTitle;
    c.enterStageSelect = &EnterStageSelect;
    c.postShareMessage = &PostShareMessage;
    c.updateShopStock = [](int shopNumber) {
        // The shop number is stored in the manager before UpdateShopStock runs on it.
        g_ShopManager.shop = shopNumber;
        g_ShopManager.UpdateShopStock();
    };
}
