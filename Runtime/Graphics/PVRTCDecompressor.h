#pragma once

#include <cstdint>

// Decodes one PVRTC level (formats 30-33) into width x height RGBA bytes,
// first row first. The source holds the level's Morton-ordered 64-bit words:
// at least ComputeImageSize(width, height, format) bytes. False, and nothing
// written, for any other format, for a non-positive size, and for sizes that
// are not powers of two (no PVRTC image has those).
bool DecompressPVRTC(int format, int width, int height, const std::uint8_t* source, std::uint8_t* destination);

// The stride arguments are accepted for the callers that pass them and unused.
bool DecompressPVRTCWithStride(int format, int width, int height, const std::uint8_t* source,
                               std::uint8_t* destination, int destWidth, int destHeight, int destStride);
