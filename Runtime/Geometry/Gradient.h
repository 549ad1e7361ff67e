#pragma once

#include "Runtime/Geometry/ColorRGBA.h"

#include <cstdint>

// A colour-over-time value: up to eight colour keys and eight alpha keys, each
// kind in ascending time order. Times are 16-bit words, 0 to 65535 for 0 to 1.
// Slot i holds colour key i in its r, g, b and alpha key i in its a.
class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    ColorRGBA32 m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys] = {};
    uint16_t m_AlphaTimes[kMaxKeys] = {};
    uint8_t m_NumColorKeys = 2;
    uint8_t m_NumAlphaKeys = 2;

    // Opaque white from time 0 to time 1.
    GradientNEW();

    ColorRGBA32 Evaluate(float t) const;

    friend bool operator==(const GradientNEW&, const GradientNEW&) = default;
};

// t clamped to [0, 1], scaled to 65535 and rounded half up.
uint16_t GradientTimeToWord(float t);
float GradientWordToTime(uint16_t word);

// Where t lies between two key times, as a fraction; coincident keys divide by
// 0.0001 instead of 0.
float GradientKeyFactor(float t0, float t1, float t);
