#pragma once

// Lets screenshot capture reach the render manager's window and cameras;
// installed with the camera class.
void InstallCameraScreenshotHooks();
void UninstallCameraScreenshotHooks();
