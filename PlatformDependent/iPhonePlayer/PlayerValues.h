#pragma once

// The player's settings and state as the app shell reads them. Before the
// engine has its settings and screen manager, each gives the settings'
// defaults.

// The application's target frame rate within 1..60; none set reads as 30.
int PlayerGetTargetFrameRate();
bool PlayerHasGLESExtension(const char* name);
// ES 1.1 and ES 2.0; after PlayerLimitGLESApi(1) only ES 1.1.
bool PlayerIsGLESApiSupported(int version);
// The host's choice of the highest GL ES version to make a context for.
void PlayerLimitGLESApi(int highestVersion);
void PlayerSetScreenScale(float scale);
// 1.0 until the surface records the screen's scale.
float PlayerGetScreenScale();
int PlayerGetAccelerometerFrequency();
// Negative: no activity indicator.
int PlayerGetActivityIndicatorStyle();
bool PlayerUse32BitDisplayBuffer();
int PlayerGetTargetResolution();

// Orientations: 1 portrait, 2 upside down, 3 landscape left, 4 landscape
// right, 5 automatic rotation; mask bits 1, 2, 4 and 8 for 1 to 4.
int PlayerGetRequestedOrientation();
void PlayerSetActualOrientation(int orientation);
bool PlayerIsOrientationAllowed(int maskBit);
// Anything but 2, 3 and 4 is portrait (1). The bit goes through maskBit when it is not null.
int OrientationToMaskBit(int orientation, int* maskBit);

bool PlayerIsScreenshotPending();
// With the presented frame's framebuffer bound.
void PlayerCaptureScreenshot();
