// The heroine's stick tests, push-outs and view bounds.
#include "stage/Player.h"

float PointSegmentDistance(float, float, float, float, float, float) { return 0.0f; }
void SpawnRingBurst(float, float) {}
void cPlayer::BeginHitFrame() {}
void cPlayer::BuildStickHitPoints() {}
void cPlayer::UpdateHitsAndBounds() {}
void cPlayer::ProcessStickHits() {}
void cPlayer::ProcessEnemyBulletContacts() {}
void cPlayer::TouchWorldMapPanels() {}
