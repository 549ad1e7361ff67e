#pragma once

// Lets cameras without a Skybox component fall back to the level's skybox
// material; installed with the render settings class.
void InstallRenderSettingsCameraHooks();
void UninstallRenderSettingsCameraHooks();
