#pragma once
// The sound card through ALSA's "default" device, for playback and capture.
// Both answer null when no device opens, so callers fall back quietly.

#include "External/audiokit/output/OutputDevice.h"

#include <memory>

namespace audiokit {

std::unique_ptr<OutputDevice> OpenAlsaOutput(int rate, int channels);
std::unique_ptr<CaptureSource> OpenAlsaCapture(int rate, int channels);

}  // namespace audiokit
