#pragma once

// The legacy particle classes' answers to the mesh filters; installed while
// the classes are registered. Their per-frame update goes through the
// particle system's hooks.
void InstallLegacyParticleHooks();
void RemoveLegacyParticleHooks();

// A level load replays the generators of cloth (0) and of the legacy
// particle classes (1 animator, 2 ellipsoid, 3 mesh, 4 emitter) from a fixed
// seed; the player's level-change hooks call this.
void ReseedLevelRandomGenerator(int index, unsigned seed);
