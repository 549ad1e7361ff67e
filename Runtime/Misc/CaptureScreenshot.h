#pragma once

#include <string>

// Screenshots: a script's request is only recorded; the host takes it when it
// presents the frame, and the PNG is written on a writer thread. A size
// factor of 2 or more renders the frame again in factor x factor sub-pixel
// shifted passes interleaved into one image factor times as large.
inline constexpr int kMaxScreenshotSizeFactor = 16;

// The file goes to the documents folder; a later request replaces this one.
void RequestScreenshot(const std::string& fileName, int sizeFactor);
bool IsScreenshotRequested();
// The factor the pending request renders at, after the clamp to 0..16.
int GetRequestedScreenshotSizeFactor();
// With the presented frame buffer bound for reading.
void CaptureRequestedScreenshot();
// Until the file of the last capture is written.
void WaitForScreenshotWriter();
