#pragma once
// Tells the object factory which class each boss kind makes (and the boss parts that are
// ordinary objects, such as the mirror of kind 506). The shell calls it once after
// RegisterStageObjects, before the rings are built; test fixtures call it after their reset.
//
// Each boss file registers its kinds through RegisterBossKind<Class>(kind) (bosses/
// BossRegistration.h), from a function of its own that this one calls (or
// RegisterObjectKind(kind, &MakeObject<Class>) for a part), so a kind taken twice shows in
// the log at start-up. False when any kind was refused.
bool RegisterBosses();
