/*
 * Mixes the curves of several animation states into one value per bound channel and writes it to
 * the channel's target. The weights come first, one per state, from the states that have a curve
 * for the channel or from a bit mask. BlendChannel then needs those weights with the same states
 * in the same order; it samples each curve at its state's wrapped time and writes the weighted
 * sum. Layers are told apart by comparing neighbours, which relies on the order SortStates makes.
 */
#include <algorithm>
#include <cstdint>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/ChannelWrites.h"
#include "Runtime/Animation/SamplingSupport.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
float Inverse(float x)
{
    // Zero for tiny or zero sums, so weights that add up to nothing stay zero instead of becoming
    // infinite.
    return x > kSamplingWeightEpsilon ? 1.0f / x : 0.0f;
}

// Layers share a channel's weight from the highest down: each group of
// neighbouring states of one layer takes what it asks for of what is left.
template <class TakesPart> void DistributeLayerWeights(AnimationState* const* states, int count, float* weights,
                                                       TakesPart takesPart)
{
    ScratchArray<int> groups(static_cast<std::size_t>(count));
    int group = 0;
    int groupCount = 0;
    for (int i = 0; i < count; ++i)
    {
        const bool part = takesPart(i);
        weights[i] = part ? states[i]->GetWeight() : 0.0f;
        if (part && i > 0 && states[i]->GetLayer() != states[i - 1]->GetLayer())
            ++group;
        if (part)
            groupCount = group + 1;
        groups[static_cast<std::size_t>(i)] = group;
    }
    ScratchArray<float> scales(static_cast<std::size_t>(groupCount));
    float remaining = 1.0f;
    for (int g = 0; g < groupCount; ++g)
    {
        float sum = 0.0f;
        for (int i = 0; i < count; ++i)
            if (groups[static_cast<std::size_t>(i)] == g)
                sum += weights[i];
        // A group asking for less than 1 keeps its weights and leaves the rest to lower layers;
        // one asking for more is scaled down to what is left. Weight 0.25 on layer 1 above two
        // states of weight 1 on layer 0 gives scales 1 and 0.75 / 2 = 0.375, so the weights become
        // 0.25, 0.375 and 0.375.
        scales[static_cast<std::size_t>(g)] = remaining * Inverse(std::max(sum, 1.0f));
        remaining -= remaining * sum;
        if (remaining <= 0.0f)
            remaining = 0.0f;
    }
    float total = 0.0f;
    for (int i = 0; i < count; ++i)
    {
        // Also keeps the lookup below in bounds: when no state takes part, scales is empty.
        if (weights[i] == 0.0f)
            continue;
        weights[i] *= scales[static_cast<std::size_t>(groups[static_cast<std::size_t>(i)])];
        total += weights[i];
    }
    // Brings the total to 1, so a lone state of weight 0.5 drives the channel fully.
    const float normalise = Inverse(total);
    for (int i = 0; i < count; ++i)
        weights[i] *= normalise;
}

// The weighted sum of the states' samples of a float-valued channel.
template <class T> bool WeightedSum(AnimationState* const* states, int count, const float* weights, int channel,
                                    T& sum)
{
    using Curve = AnimationCurveTpl<T>;
    bool contributed = false;
    for (int i = 0; i < count; ++i)
    {
        if (weights[i] <= kSamplingWeightEpsilon)
            continue;
        Curve* curve = CurveOf<Curve>(*states[i], channel);
        if (curve == nullptr)
            continue;
        // The state has already wrapped the time, so the curve only clamps. Sampling may refill
        // the curve's cache. The result is added to sum, which the caller must have zeroed.
        sum += curve->EvaluateClamp(states[i]->GetWrappedTime()) * weights[i];
        contributed = true;
    }
    return contributed;
}

bool BlendRotation(AnimationState* const* states, int count, const float* weights, int channel, Quaternionf& out)
{
    Quaternionf sum(0.0f, 0.0f, 0.0f, 0.0f);
    bool contributed = false;
    for (int i = 0; i < count; ++i)
    {
        if (weights[i] <= kSamplingWeightEpsilon)
            continue;
        auto* curve = CurveOf<AnimationCurveQuat>(*states[i], channel);
        if (curve == nullptr)
            continue;
        const Quaternionf sample = curve->EvaluateClamp(states[i]->GetWrappedTime());
        // q and -q are one rotation: summed against each other they cancel.
        const float weight = Dot(sum, sample) < 0.0f ? -weights[i] : weights[i];
        sum = sum + sample * weight;
        contributed = true;
    }
    out = QuaternionNormalizeSafe(sum);
    return contributed;
}

} // namespace

void Animation::CalculateChannelWeights(AnimationState* const* states, int count, int channel, float* weights)
{
    DistributeLayerWeights(states, count, weights, [&](int i) {
        return Plays(*states[i], 0) && CurveOf<void>(*states[i], channel) != nullptr;
    });
}

void Animation::CalculateMaskedWeights(AnimationState* const* states, int count, float* weights, std::uint32_t mask)
{
    // Bit i stands for states[i], so count must not exceed 32, the width of the mask.
    DistributeLayerWeights(states, count, weights, [&](int i) { return (mask & (1u << i)) != 0; });
}

void Animation::SortStates()
{
    std::sort(m_States.begin(), m_States.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        // Names break ties within a layer, in descending order; states equal in both may end up
        // either way round.
        return a->GetName().compare(b->GetName()) > 0;
    });
    m_DirtyMask &= ~kResortStates;
    m_ActiveBlendStateCount = 0;
}

// Returns true only when a float or bool field was written. Rotation, vector and material writes
// return false as well, so false does not mean the channel was left alone. Without a contributing
// curve the target keeps its value.
bool Animation::BlendChannel(int channelIndex, AnimationState* const* states, int count, const float* weights)
{
    const BoundCurve& channel = m_BoundCurves[static_cast<std::size_t>(channelIndex)];
    switch (channel.GetKind())
    {
    case kBindLocalRotation:
    {
        Quaternionf value;
        if (BlendRotation(states, count, weights, channelIndex, value))
            *static_cast<Quaternionf*>(channel.targetPtr) = value;
        break;
    }
    case kBindLocalPosition:
    case kBindLocalScale:
    {
        Vector3f value(0.0f, 0.0f, 0.0f);
        if (!WeightedSum(states, count, weights, channelIndex, value))
            break;
        WriteVectorChannel(channel, value);
        break;
    }
    case kBindFloat:
    case kBindBool:
    {
        float value = 0.0f;
        if (!WeightedSum(states, count, weights, channelIndex, value))
            return false;
        WriteFieldChannel(channel, value);
        return true;
    }
    case kUnbound:
        break;
    default:
    {
        float value = 0.0f;
        if (!WeightedSum(states, count, weights, channelIndex, value))
            break;
        const MaterialTarget& target = m_MaterialTargets[static_cast<std::size_t>(channel.targetIndex)];
        WriteMaterialChannel(*static_cast<Renderer*>(target.renderer), target.materialIndex, channel, value);
        break;
    }
    }
    return false;
}
