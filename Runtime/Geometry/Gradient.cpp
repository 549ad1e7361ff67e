/*
 * Evaluates a gradient of colour keys and alpha keys at a time t. Evaluate walks each kind of key
 * for the first one later than t, blends it with the key before, and keeps the last key's value
 * when none is later. Key times are compared as 16-bit words, while the blend fraction is worked
 * out in floats. Both walks stop at the first later key, so they depend on ascending times.
 */
#include "Runtime/Geometry/Gradient.h"

#include <algorithm>

namespace
{
const float kGradientWordScale = 65535.0f;
const float kGradientMinKeySpan = 0.0001f;
const ColorRGBA32 kGradientWhite(255, 255, 255, 255);
}

GradientNEW::GradientNEW()
{
    m_Keys[0] = kGradientWhite;
    m_Keys[1] = kGradientWhite;
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
}

uint16_t GradientTimeToWord(float t)
{
    // 0.5 gives 32767.5 + 0.5 = 32768, and 1 gives 65535, the largest word.
    return static_cast<uint16_t>(std::clamp(t, 0.0f, 1.0f) * kGradientWordScale + 0.5f);
}

float GradientWordToTime(uint16_t word)
{
    return word / kGradientWordScale;
}

float GradientKeyFactor(float t0, float t1, float t)
{
    return std::clamp(t - t0, 0.0f, 1.0f) / std::max(t1 - t0, kGradientMinKeySpan);
}

ColorRGBA32 GradientNEW::Evaluate(float t) const
{
    const uint16_t word = GradientTimeToWord(t);

    // Counts come from files; more than the slots hold must not read past them.
    const int colorKeyCount = std::min<int>(m_NumColorKeys, kMaxKeys);
    const int alphaKeyCount = std::min<int>(m_NumAlphaKeys, kMaxKeys);

    // The key factor uses the unclamped t; outside [0, 1] the clamped word has
    // already picked the first or last key, so the factor cannot overshoot.
    ColorRGBAf color(1.0f, 1.0f, 1.0f, 1.0f);
    for (int i = 0; i < colorKeyCount; ++i)
    {
        const ColorRGBAf key = ColorRGBAf::FromBytes(m_Keys[i]);
        if (word < m_ColorTimes[i])
        {
            // Before the first key, previous is that key itself, so both ends of the blend are the
            // same colour.
            const int previous = std::max(i - 1, 0);
            const float f = GradientKeyFactor(GradientWordToTime(m_ColorTimes[previous]), GradientWordToTime(m_ColorTimes[i]), t);
            color = LerpColor(ColorRGBAf::FromBytes(m_Keys[previous]), key, f);
            break;
        }
        color = key;
    }

    float alpha = 1.0f;
    for (int i = 0; i < alphaKeyCount; ++i)
    {
        const float key = ColorRGBAf::FromBytes(m_Keys[i]).a;
        if (word < m_AlphaTimes[i])
        {
            const int previous = std::max(i - 1, 0);
            const float f = GradientKeyFactor(GradientWordToTime(m_AlphaTimes[previous]), GradientWordToTime(m_AlphaTimes[i]), t);
            alpha = f * key + (1.0f - f) * ColorRGBAf::FromBytes(m_Keys[previous]).a;
            break;
        }
        alpha = key;
    }

    color.a = alpha;
    return ColorRGBABytes::FromColorRGBA(color);
}
