#pragma once

// The legacy particle classes' answers to the player loop and mesh filters;
// installed while the classes are registered.
void InstallLegacyParticleHooks();
void RemoveLegacyParticleHooks();

// A level load replays the generators of cloth (0) and of the legacy
// particle classes (1 animator, 2 ellipsoid, 3 mesh, 4 emitter) from a fixed
// seed; the player's level-change hooks call this.
void ReseedLevelRandomGenerator(int index, unsigned seed);
