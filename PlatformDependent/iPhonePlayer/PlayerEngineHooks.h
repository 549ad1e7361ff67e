#pragma once

// The player's answers to the engine's start-up, shutdown and level-change
// steps that belong to graphics: the render-texture pool, the screen manager,
// the screenshot writer, render textures, quality settings, lightmaps, video textures and the GUI state. Installed with the host
// services, before the engine starts.
void InstallPlayerEngineHooks();
void UninstallPlayerEngineHooks();
