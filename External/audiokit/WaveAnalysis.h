#pragma once
// Wave data and frequency magnitudes of what a channel or group played last.

#include "External/audiokit/Types.h"
#include "External/audiokit/WaveTap.h"

namespace audiokit {

// Any count from 1 to 16384 samples of one output channel, oldest first.
Result readWaveData(const WaveTap& tap, int channels, float* out, int count, int channel);
// `count` frequency bins (a power of two, 64 to 8192) of the magnitudes over the
// last 2 × count samples, under FFT window `window` (0 rectangle, 1 triangle,
// 2 Hamming, 3 Hann, 4 Blackman, 5 Blackman-Harris). A full-scale sine at a
// bin's centre reads about 1 in that bin.
Result readMagnitudeBins(const WaveTap& tap, int channels, float* out, int count, int channel, int window);

}  // namespace audiokit
