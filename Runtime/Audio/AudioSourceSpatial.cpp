/*
 * Moves a source's channels along with its game object and works out how distance shapes their
 * sound. Each step measures position and velocity once, hands them to the one-shots and then to
 * the main channel, and lets go of channels that have ended. Attenuation takes a separate path:
 * the roll-off callback maps a channel back to its source and asks that source for a gain. Without
 * a rigid body, velocity is measured from the position stored by the last step that moved a
 * channel.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/RigidbodyAccess.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
// The low-pass cutoff a distance curve drives: 22000 Hz at level 0, 10 Hz at 1.
constexpr float kOpenCutoff = 22000.0f;
constexpr float kCutoffSpan = 21990.0f;

// distance / maxDistance held within the curve's key times.
float NormalisedTime(const AnimationCurve& curve, float distance, float maxDistance)
{
    // With keys from 0 to 1 and a maximum of 500, distance 250 gives 0.5, while distance 1000
    // gives 2 and is held at 1.
    const auto [first, last] = curve.GetRange();
    return std::clamp(distance / maxDistance, first, last);
}

// A single key is its own value everywhere; more are evaluated.
float CurveValue(AnimationCurve& curve, float distance, float maxDistance)
{
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    return curve.Evaluate(NormalisedTime(curve, distance, maxDistance));
}
} // namespace

bool AudioSource::UpdatesIn(int mode)
{
    // The resolved mode is stored back, so later steps start from the result. Without a manager
    // the stored mode is compared as it is.
    if (const AudioManager* manager = GetAudioManager())
        m_VelocityUpdateMode = manager->ResolveUpdateMode(m_VelocityUpdateMode, GetGameObject());
    return m_VelocityUpdateMode == mode;
}

void AudioSource::Update()
{
    if (UpdatesIn(AudioListener::kVelocityUpdateDynamic))
        UpdateChannels();
}

void AudioSource::FixedUpdate()
{
    if (UpdatesIn(AudioListener::kVelocityUpdateFixed))
        UpdateChannels();
}

void AudioSource::CurrentMotion(Vector3f& position, Vector3f& velocity) const
{
    position = WorldPosition();
    // Only a body on the source's own game object gives the velocity.
    const GameObject* gameObject = GetGameObject();
    const Component* body = gameObject != nullptr ? gameObject->QueryComponent(kRigidbodyClassID) : nullptr;
    // Moving 0.5 units in a step with an inverse delta of 50 gives 25 units per second.
    velocity = body != nullptr ? GetRigidbodyAccess().GetVelocity(*body)
                               : (position - m_LastPosition) * GetTimeManagerAccess().GetInvDeltaTime();
}

void AudioSource::UpdateChannels()
{
    if (!IsActiveAndEnabled())
        return;
    Vector3f position;
    Vector3f velocity;
    CurrentMotion(position, velocity);
    bool updated = false;
    // Ended one-shots go; the others keep their order.
    std::erase_if(m_OneShots, [&](const std::unique_ptr<OneShot>& oneShot) {
        bool playing = false;
        // A record stays only if all three tests pass. Otherwise its channel is stopped and
        // erasing the unique_ptr frees the record.
        if (oneShot->channel.isPlaying(&playing) == audiokit::Ok && playing &&
            UpdateChannel3D(oneShot->channel, position, velocity))
        {
            updated = true;
            return false;
        }
        oneShot->channel.stop();
        return true;
    });
    bool paused = false;
    // An invalid handle is replaced by an empty one. A paused channel is kept but not moved.
    if (m_Channel.getPaused(&paused) == audiokit::ErrInvalidHandle)
        m_Channel = audiokit::Channel();
    else if (!paused && UpdateChannel3D(m_Channel, position, velocity))
        updated = true;
    if (updated)
        m_LastPosition = position;
}

bool AudioSource::UpdateChannel3D(audiokit::Channel channel, const Vector3f& position, const Vector3f& velocity)
{
    bool playing = false;
    // The playing flag itself is not used: an empty or invalid handle gives false, while a valid
    // channel that is not playing is still moved.
    if (!channel || channel.isPlaying(&playing) == audiokit::ErrInvalidHandle)
        return false;
    // The kit's cones are not modelled: with a 360-degree cone the orientation
    // would change nothing.
    const audiokit::Vector kitPosition = ToKitVector(position);
    const audiokit::Vector kitVelocity = ToKitVector(velocity);
    channel.set3DAttributes(&kitPosition, &kitVelocity);
    AudioManager* manager = GetAudioManager();
    const AudioListener* listener = manager != nullptr ? manager->GetActiveListener() : nullptr;
    // Without a listener there is no distance to feed the curves, but the channel has its new
    // position, so the step counts as done.
    if (listener == nullptr)
        return true;
    const float distance = Magnitude(position - listener->GetLastPosition());
    channel.set3DPanLevel(CurveValue(m_PanLevelCustomCurve, distance, m_MaxDistance));
    if (GetClip() != nullptr)
        channel.set3DSpread(360.0f * CurveValue(m_SpreadCustomCurve, distance, m_MaxDistance));
    GameObject* gameObject = GetGameObject();
    auto* lowPass = gameObject != nullptr ? gameObject->QueryComponent<AudioLowPassFilter>() : nullptr;
    if (lowPass != nullptr && lowPass->GetCustomLowpassLevelCurve().GetKeyCount() > 1)
    {
        AnimationCurve& curve = lowPass->GetCustomLowpassLevelCurve();
        const float level = curve.Evaluate(NormalisedTime(curve, distance, m_MaxDistance));
        // Level 0.5 gives 22000 - 10995 = 11005 Hz. The cutoff is set on the filter component, not
        // on this one channel.
        lowPass->SetCutoffFrequency(kOpenCutoff - kCutoffSpan * level);
    }
    return true;
}

float AudioSource::CalculateRolloff(float distance)
{
    const AudioManager* manager = GetAudioManager();
    const float scale = manager != nullptr ? manager->GetRolloffScale() : 1.0f;
    float gain = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
        // The scale stretches just the part beyond the minimum: with minimum 1, scale 2 and
        // distance 3, the distance becomes 5 and the gain 0.2 instead of 0.33.
        if (distance > m_MinDistance && scale != 1.0f)
            distance = m_MinDistance + scale * (distance - m_MinDistance);
        // The floor keeps distance 0 from dividing by zero. Closer than the minimum, the quotient
        // exceeds 1 and is clamped below.
        gain = m_MinDistance / std::max(distance, 1e-6f);
        break;
    case kRolloffLinear:
        // An empty or reversed range has no slope, so the gain is full. With a range of 10 to 110,
        // distance 60 gives 50 / 100 = 0.5.
        if (m_MaxDistance - m_MinDistance <= 0.0f)
            return 1.0f;
        gain = (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance);
        break;
    case kRolloffCustom:
        // The negated test also catches a NaN maximum before the division.
        if (!(m_MaxDistance > 0.0f))
            return 1.0f;
        gain = m_RolloffCustomCurve.Evaluate(NormalisedTime(m_RolloffCustomCurve, distance, m_MaxDistance));
        break;
    default:
        break;
    }
    return std::clamp(gain, 0.0f, 1.0f);
}

float AudioSource::RolloffCallback(audiokit::Channel channel, float distance)
{
    AudioSource* source = FromChannel(channel);
    return source != nullptr ? source->CalculateRolloff(distance) : 0.0f;
}
