#pragma once
// Tells the object factory which class each boss kind makes (and the boss parts that are
// ordinary objects, such as the mirror of kind 506). The shell calls it once after
// RegisterStageObjects, before the rings are built; test fixtures call it after their reset.
//
// Each boss file adds its kinds here through RegisterBossKind<Class>(kind) (or
// RegisterObjectKind(kind, &MakeObject<Class>) for a part), so a kind taken twice shows in
// the log at start-up.
void RegisterBosses();
