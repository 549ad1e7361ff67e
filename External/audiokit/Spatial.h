#pragma once
// Where a channel sits in the stereo field and how loud distance makes it:
// the pan law, the listener-relative pan of 3D channels, spread, roll-off
// and Doppler.

#include "External/audiokit/KitState.h"

namespace audiokit {

struct PanGains {
    float left[2] = {0, 0};   // per source channel (mono uses [0])
    float right[2] = {0, 0};
};

// Mono pan law: equal power across the field.
void monoPan(float p, float& left, float& right);
// 2D gains of a channel with `sourceChannels` channels at pan p.
PanGains pan2D(float p, int sourceChannels);
// The listener-relative pan of a 3D channel, 0 at distance 0.
float pan3D(const SystemCore& core, const ChannelState& channel);
PanGains pan3DGains(const SystemCore& core, const ChannelState& channel, int sourceChannels);

float distanceToListener(const SystemCore& core, const ChannelState& channel);
// Recomputes the channel's target attenuation, calling the roll-off callback
// for custom roll-off; the first computation is taken at once.
void updateAttenuation(SystemCore& core, ChannelState& channel);
// The frequency a 3D channel is heard at, after Doppler.
float dopplerFrequency(const SystemCore& core, const ChannelState& channel, float frequency);

float distance(const Vector& a, const Vector& b);

}  // namespace audiokit
