#pragma once
// The draw vocabulary of the stage and the scenes around it: the depths sprites are queued at
// (a larger depth is drawn first, further back) and the image-group ids of the sheets. The
// stage's image list (StageRun.cpp) loads the stage's sheets under these ids; start-up, the
// title and the hub load the rest. A depth or sheet that one kind or screen alone uses stays in its file.
#include <cstdint>

// Depths, from the back to the front.
constexpr uint16_t kBackgroundDepth = 42767;   // the stage's background picture, the hub's and the title's
constexpr uint16_t kBackOverlayDepth = 42367;  // the background's overlay and the effects behind the map
constexpr uint16_t kMapChipDepth = 40767;      // the map chips and blocks drawn with chip art
constexpr uint16_t kGimmickBackDepth = 40277;  // large things behind the gimmicks: chests, crystal bodies
constexpr uint16_t kMarkerDepth = 40269;       // goals and spawners, just behind the gimmicks
constexpr uint16_t kGimmickDepth = 40267;      // springs, spikes, signs and the other gimmicks
constexpr uint16_t kObjectBackDepth = 39772;   // behind the objects: tails, trails and halos
constexpr uint16_t kObjectDepth = 39767;       // the heroine, enemies, bosses and their balls
constexpr uint16_t kEnemyBulletDepth = 39762;  // enemy bullets and the glows of what fires them
constexpr uint16_t kObjectFrontDepth = 39757;  // bubbles, clouds and plates in front of the objects
constexpr uint16_t kEffectDepth = 38767;       // effects, glows and gauges over the objects
constexpr uint16_t kFrontDepth = 33767;        // over the effects: front effects, menus and save slots
constexpr uint16_t kTitleStickDepth = 33765;   // the title's turning stick, over its menus
constexpr uint16_t kHudDepth = 33267;          // the HUD, boards, panels and their text

// Sheets (image groups), by the image they hold.
constexpr int kLoadingImageGroup = 0;             // "img/system/loading.png"
constexpr int kTitleSetImageGroup = 2;            // "img/system/title_set.png"
constexpr int kTitleCharaImageGroup = 3;          // "img/system/title_chara.png"
constexpr int kTitleRingImageGroup = 4;           // "img/system/title_ring.png"
constexpr int kConfigImageGroup = 6;              // "img/system/config.png"
constexpr int kResultSetImageGroup = 9;           // "img/system/result_set.png": the ranking board
constexpr int kBackgroundImageGroup = 11;         // the stage's background picture
constexpr int kBackgroundOverlayImageGroup = 13;  // the background's overlay
constexpr int kBackgroundEffectImageGroup = 18;   // the background's moving effect
constexpr int kMapChipImageGroup = 20;            // "img/dot/mapchip.png"
constexpr int kPlayerImageGroup = 27;             // "img/dot/player.png"
constexpr int kCharacterIconImageGroup = 28;      // "img/dot/charactericon.png": gauges and digits
constexpr int kGameOverImageGroup = 30;           // "img/system/gameover.png"
constexpr int kEnemyImageGroup = 33;              // "img/dot/enemy_set.png"
constexpr int kWorld1EnemyImageGroup = 34;        // "img/dot/world1enemy.png"
constexpr int kObjectImageGroup = 36;             // "img/dot/object.png": gimmicks and signs
constexpr int kEnemyBulletImageGroup = 37;        // "img/dot/enemybullet.png"
constexpr int kBoss1ImageGroup = 38;              // "img/dot/boss01.png"
constexpr int kBoss2ImageGroup = 39;              // "img/dot/boss02.png"
constexpr int kHudImageGroup = 40;                // "img/system/main_set_Sorban.png"
constexpr int kGaugeImageGroup = 41;              // "img/system/main_system_gage.png"
constexpr int kPortraitImageGroup = 42;           // "img/system/mainsystem_pomeri.png"
constexpr int kSubmenuImageGroup = 43;            // "img/system/submenu_set.png": pause and hub menus
constexpr int kWorldMapImageGroup = 47;           // "img/system/stageselect_set.png"
constexpr int kClearImageGroup = 52;              // "img/system/stageclear_set.png"
constexpr int kStageResultImageGroup = 53;        // "img/system/stageresult.png"
constexpr int kStageAddEffectImageGroup = 55;     // "img/addeffect.png", the stage's own copy
constexpr int kAddEffectImageGroup = 56;          // "img/addeffect.png", added, loaded at start-up
constexpr int kSaveSetImageGroup = 64;            // "img/system/save_set.png"
constexpr int kTutorialImageGroup = 67;           // "img/system/tutorial.png"
constexpr int kStaffrollImageGroup = 69;          // "img/dot/staffset.png"
