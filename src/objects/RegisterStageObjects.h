#pragma once
// Tells the object factory which class each stage-object kind of this library makes. The
// shell calls it once before the rings are built; test fixtures call it after their reset.
// False (each refusal logged) when a kind could not take its class, e.g. registered twice.
bool RegisterStageObjects();
