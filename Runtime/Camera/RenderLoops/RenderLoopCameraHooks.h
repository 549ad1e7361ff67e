#pragma once

// Gives every camera its render loop and lets the ES 1.1 device know when
// the vertex-lit loop caches its texture state; installed with the camera class.
void InstallRenderLoopCameraHooks();
void UninstallRenderLoopCameraHooks();
