#pragma once

// The player's answers to the engine's start-up, shutdown, quit and
// level-change steps that belong to graphics: the device's finish and cached
// state, the render-texture pool, the screen manager and its cursor, the
// screenshot writer, render textures, quality settings, lightmaps, video
// textures and the GUI state. Installed with the host services, before the
// engine starts.
void InstallPlayerEngineHooks();
void UninstallPlayerEngineHooks();
