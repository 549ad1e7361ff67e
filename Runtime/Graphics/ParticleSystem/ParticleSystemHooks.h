#pragma once

// The particle subsystem's one answer to the player loop and level loading:
// the particle systems' update and the legacy emitters' update. Installed
// while the particle system class is registered.
void InstallParticleHooks();
void RemoveParticleHooks();
