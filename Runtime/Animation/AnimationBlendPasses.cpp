/*
 * Writes the pose of the states into the bound fields, channel by channel. SampleInternal first
 * rebinds and sorts if asked to, then blends, then lets BlendAdditive put its offsets on top, and
 * last tells the affected transforms. Blending has two ways to get weights: by bit mask from a
 * cache of up to 32 states, or, when more play, channel by channel over all states. The cache
 * holds good only while the playing states, their order and the bindings stay the same.
 */
#include <algorithm>
#include <cstdint>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/SamplingSupport.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
constexpr int kAnimatedByAnimation = 16;


// A component whose fields were written is told once per run of channels
// that write it.
class FieldWriteNotifier
{
public:
    void Wrote(Object* target)
    {
        // Channels for targets A, A, B send one FinishLoad to A when B arrives; B gets its own
        // from the closing Flush, which the caller has to make.
        if (target != m_Last)
            Flush();
        m_Last = target;
    }
    void Flush()
    {
        if (m_Last != nullptr)
            m_Last->FinishLoad(0);
        m_Last = nullptr;
    }

private:
    Object* m_Last = nullptr;
};
} // namespace

bool Animation::FillActiveBlendStates()
{
    AnimationState* active[kMaxBlendStates];
    int count = 0;
    for (AnimationState* state : m_States)
    {
        if (!Plays(*state, 0))
            continue;
        // A 33rd playing state has no bit in the 32-bit mask. The member cache is still untouched
        // here, since the states gather in a local array.
        if (count == kMaxBlendStates)
            return false;
        active[count++] = state;
    }
    // The same states in the same order keep the masks valid; weights are not cached and may
    // change freely.
    if (count == m_ActiveBlendStateCount && std::equal(active, active + count, m_ActiveBlendStates))
        return true;
    std::copy(active, active + count, m_ActiveBlendStates);
    m_ActiveBlendStateCount = count;
    for (std::size_t channel = 0; channel < m_BoundCurves.size(); ++channel)
    {
        std::uint32_t mask = 0;
        // With active states A, B, C and curves for this channel in A and C only, the mask is 1 |
        // 4 = 5.
        for (int i = 0; i < count; ++i)
            if (CurveOf<void>(*active[i], static_cast<int>(channel)) != nullptr)
                mask |= 1u << i;
        m_BoundCurves[channel].stateMask = mask;
    }
    return true;
}

void Animation::BlendMasked()
{
    float weights[kMaxBlendStates];
    std::uint32_t weightsMask = 0;
    FieldWriteNotifier notifier;
    for (std::size_t channel = 0; channel < m_BoundCurves.size(); ++channel)
    {
        const std::uint32_t mask = m_BoundCurves[channel].stateMask;
        if (mask == 0)
            continue;
        // Neighbouring channels with the same mask reuse the weights. weightsMask starts at 0,
        // which the check above rules out, so the first channel blended computes them.
        if (mask != weightsMask)
        {
            CalculateMaskedWeights(m_ActiveBlendStates, m_ActiveBlendStateCount, weights, mask);
            weightsMask = mask;
        }
        if (BlendChannel(static_cast<int>(channel), m_ActiveBlendStates, m_ActiveBlendStateCount, weights))
            notifier.Wrote(m_BoundCurves[channel].targetObject);
    }
    notifier.Flush();
}

void Animation::BlendPerChannel()
{
    const int count = static_cast<int>(m_States.size());
    ScratchArray<float> weights(m_States.size());
    FieldWriteNotifier notifier;
    for (std::size_t channel = 0; channel < m_BoundCurves.size(); ++channel)
    {
        CalculateChannelWeights(m_States.data(), count, static_cast<int>(channel), weights.data());
        if (BlendChannel(static_cast<int>(channel), m_States.data(), count, weights.data()))
            notifier.Wrote(m_BoundCurves[channel].targetObject);
    }
    notifier.Flush();
}

void Animation::BlendAdditive()
{
    for (std::size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        const BoundCurve& channel = m_BoundCurves[index];
        const int kind = channel.GetKind();
        const int channelIndex = static_cast<int>(index);
        bool contributed = false;
        if (kind == kBindLocalRotation)
        {
            auto* target = static_cast<Quaternionf*>(channel.targetPtr);
            Quaternionf value = *target;
            for (AnimationState* state : m_States)
            {
                auto* curve = CurveOf<AnimationCurveQuat>(*state, channelIndex);
                if (curve == nullptr || !Plays(*state, 1))
                    continue;
                const float weight = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                // The offset is the turn from the curve's first key to its value now, so a state
                // still at its first key's rotation adds nothing.
                const Quaternionf offset = Conjugate(curve->GetKey(0).value) * curve->EvaluateClamp(state->GetWrappedTime());
                value = value * QuaternionNlerp(Quaternionf::identity, offset, weight);
                contributed = true;
            }
            if (contributed)
                *target = QuaternionNormalizeSafe(value);
        }
        else if (kind == kBindLocalPosition || kind == kBindLocalScale)
        {
            auto* target = static_cast<Vector3f*>(channel.targetPtr);
            Vector3f value = *target;
            for (AnimationState* state : m_States)
            {
                auto* curve = CurveOf<AnimationCurveVec3>(*state, channelIndex);
                if (curve == nullptr || !Plays(*state, 1))
                    continue;
                const float weight = std::clamp(state->GetWeight(), 0.0f, 1.0f);
                // With a first key of 1, a current value of 3 and a weight of 0.5, (3 - 1) * 0.5
                // adds 1 to the field.
                value += (curve->EvaluateClamp(state->GetWrappedTime()) - curve->GetKey(0).value) * weight;
                contributed = true;
            }
            if (!contributed)
                continue;
            *target = value;
            // The scale was written straight through the pointer, so the transform has to be told
            // to update its scale class.
            if (kind == kBindLocalScale)
                static_cast<Transform*>(channel.targetObject)->UpdateScaleClass();
        }
    }
}

void Animation::SampleInternal()
{
    if ((m_DirtyMask & kRebindCurves) != 0)
        RebuildBindings();
    // Sorting comes before the cache is filled, since a changed order of states has to rebuild the
    // masks.
    if ((m_DirtyMask & kResortStates) != 0)
        SortStates();
    if (m_BoundCurves.empty())
        return;
    if (FillActiveBlendStates())
    {
        if (m_ActiveBlendStateCount > 0)
            BlendMasked();
    }
    else
    {
        // The cache is dropped too: the next pass rebuilds its masks.
        m_ActiveBlendStateCount = 0;
        BlendPerChannel();
    }
    BlendAdditive();
    const int mask = m_TransformChangeMask | (m_AnimatePhysics ? kAnimatedByAnimation : 0);
    for (Transform* transform : m_AffectedTransforms)
        transform->SendTransformChanged(mask);
}

bool Animation::Contributes(const AnimationState& state)
{
    return state.GetClip() != nullptr && state.GetEnabled() && state.GetWeight() > kSamplingWeightEpsilon;
}

void Animation::Sample()
{
    bool contributes = false;
    for (AnimationState* state : m_States)
    {
        // Taken from every state, so the loop has no early exit; the bits stay in m_DirtyMask even
        // when nothing is sampled now.
        m_DirtyMask |= state->TakeDirtyMask();
        contributes = contributes || Contributes(*state);
    }
    if (contributes)
        SampleInternal();
}
