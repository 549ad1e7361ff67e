/*
 * Computes stereo gains, distance attenuation and Doppler for a channel from its own position and
 * the listener state in SystemCore. The pan functions build on monoPan, where p runs from -1
 * (left) to 1 (right), and pan3DGains feeds it the pan found by pan3D. Only updateAttenuation
 * writes to the channel; the others just hand out results.
 */
#include "External/audiokit/Spatial.h"

#include "External/audiokit/Channel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audiokit {
namespace {

constexpr float kSpeedOfSound = 340.0f;

Vector sub(const Vector& a, const Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(const Vector& a, const Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector cross(const Vector& a, const Vector& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

float distance(const Vector& a, const Vector& b) {
    const Vector d = sub(a, b);
    return std::sqrt(dot(d, d));
}

void monoPan(float p, float& left, float& right) {
    // Maps p from -1..1 to an angle of 0..pi/2, so left² + right² stays 1: p = 0 gives about 0.707
    // on both sides.
    const float angle = (std::clamp(p, -1.0f, 1.0f) + 1.0f) * std::numbers::pi_v<float> / 4.0f;
    left = std::cos(angle);
    right = std::sin(angle);
}

PanGains pan2D(float p, int sourceChannels) {
    PanGains gains;
    if (sourceChannels == 1) {
        monoPan(p, gains.left[0], gains.right[0]);
    } else {
        // Balance rather than pan: one side is turned down and nothing crosses over, so p = 0.5
        // gives left 0.5 and right 1.
        gains.left[0] = std::min(1.0f, 1.0f - p);
        gains.right[1] = std::min(1.0f, 1.0f + p);
    }
    return gains;
}

float pan3D(const SystemCore& core, const ChannelState& channel) {
    const Vector toSource = sub(channel.position3D, core.listenerPosition);
    const float d = std::sqrt(dot(toSource, toSource));
    if (d <= 0.0f) return 0.0f;
    // Points along +x for up = +y and forward = +z; a source at (3, 0, 4) from the listener then
    // pans to 0.6.
    const Vector right = cross(core.listenerUp, core.listenerForward);
    const Vector unit{toSource.x / d, toSource.y / d, toSource.z / d};
    return std::clamp(dot(unit, right), -1.0f, 1.0f);
}

PanGains pan3DGains(const SystemCore& core, const ChannelState& channel, int sourceChannels) {
    const float p3 = pan3D(core, channel);
    const float spread = channel.spread / 360.0f;
    PanGains gains;
    if (sourceChannels == 1) {
        monoPan(p3 * (1.0f - spread), gains.left[0], gains.right[0]);
    } else {
        monoPan(p3 - spread, gains.left[0], gains.right[0]);
        monoPan(p3 + spread, gains.left[1], gains.right[1]);
    }
    return gains;
}

float distanceToListener(const SystemCore& core, const ChannelState& channel) {
    return distance(channel.position3D, core.listenerPosition);
}

void updateAttenuation(SystemCore& core, ChannelState& channel) {
    if (!channel.is3D()) return;
    const float d = distanceToListener(core, channel);
    float gain;
    if ((channel.mode & mode::CustomRolloff3D) && core.rolloff) {
        gain = core.rolloff(Channel(channel.self), d);
    } else {
        gain = channel.minDistance / std::max(d, channel.minDistance);
    }
    // A zero minDistance at distance 0 gives 0/0, and a callback may return anything, so
    // non-finite gains become silence.
    gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
    channel.targetGain3D = gain;
    if (!channel.gainKnown) channel.gain3D = gain;
    channel.gainKnown = true;
}

float dopplerFrequency(const SystemCore& core, const ChannelState& channel, float frequency) {
    const Vector toSource = sub(channel.position3D, core.listenerPosition);
    const float d = std::sqrt(dot(toSource, toSource));
    const float k = core.dopplerScale * channel.dopplerLevel;
    if (d <= 0.0f || k == 0.0f) return frequency;
    const Vector u{toSource.x / d, toSource.y / d, toSource.z / d};
    // u points from listener to source, so an approaching source has a negative dot product: at 34
    // units per second and k = 1 the factor is 340 / 306, about 1.11.
    const float factor = (kSpeedOfSound + k * dot(core.listenerVelocity, u)) /
                         (kSpeedOfSound + k * dot(channel.velocity3D, u));
    return frequency * (std::isfinite(factor) ? std::clamp(factor, 0.1f, 10.0f) : 1.0f);
}

}  // namespace audiokit
