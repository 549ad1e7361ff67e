#pragma once

// Lets grab passes see the camera being rendered; installed with the camera class.
void InstallCameraGrabHooks();
void UninstallCameraGrabHooks();
