#pragma once

// Lets cameras find and draw the Skybox component's material; installed
// with the camera class.
void InstallSkyboxCameraHooks();
void UninstallSkyboxCameraHooks();
