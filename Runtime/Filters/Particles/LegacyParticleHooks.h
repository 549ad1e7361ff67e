#pragma once

// The legacy particle classes' answers to the player loop, the level loader
// and mesh filters; installed while the classes are registered.
void InstallLegacyParticleHooks();
void RemoveLegacyParticleHooks();
