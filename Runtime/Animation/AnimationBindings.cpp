/*
 * Ties the curves of the states' clips to the fields they drive. RebuildBindings collects one
 * identity per distinct curve, lets the binder resolve them below the game object's transform into
 * channels, and then points each state's curve array at its clip's curves by channel index.
 * ClearBindings undoes this and asks for a rebind; it also runs when a bound object is destroyed,
 * because channels hold raw pointers to such objects.
 */
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CurveIdentity.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/NotificationManager.h"

namespace
{
// The identities of every curve of the states' clips, each with its channel.
class CurveTable
{
public:
    CurveTable() : m_IDs(STLAllocator<CurveID>(kMemAnimation)) { m_IDs.reserve(1024); }

    CurveBinder::CurveIDs& GetIDs() { return m_IDs; }
    void Add(const CurveID& id)
    {
        // Clips that animate the same field share one channel: if two clips both hold a curve for
        // one identity, the second Add finds the first and changes nothing.
        if (Find(id) != nullptr)
            return;
        m_IDs.push_back(id);
        m_IDs.back().channelIndex = static_cast<std::int32_t>(m_IDs.size() - 1);
        m_ByHash.emplace(id.hash, m_IDs.size() - 1);
    }
    // After the binder dropped and renumbered identities.
    void Reindex()
    {
        m_ByHash.clear();
        for (std::size_t i = 0; i < m_IDs.size(); ++i)
            m_ByHash.emplace(m_IDs[i].hash, i);
    }
    const CurveID* Find(const CurveID& id) const
    {
        // The hash only narrows the search; identities with equal hashes are told apart by the
        // full comparison.
        const auto [first, last] = m_ByHash.equal_range(id.hash);
        for (auto entry = first; entry != last; ++entry)
        {
            const CurveID& candidate = m_IDs[entry->second];
            if (candidate.classID == id.classID && candidate.path == id.path && candidate.attribute == id.attribute &&
                candidate.script == id.script)
                return &candidate;
        }
        return nullptr;
    }

private:
    CurveBinder::CurveIDs m_IDs;
    std::unordered_multimap<std::int32_t, std::size_t> m_ByHash;
};

void OnBoundObjectDestroyed(Object* /*destroyed*/, void* animation)
{
    // One destroyed object drops all channels, and the dirty bit set there makes the next sample
    // bind afresh.
    static_cast<Animation*>(animation)->ClearBindings();
}

bool IsTransformKind(int kind)
{
    return kind == kBindLocalRotation || kind == kBindLocalPosition || kind == kBindLocalScale;
}
} // namespace

void Animation::ClearBindings()
{
    if (NotificationManager* notifications = GetNotificationManager())
        notifications->UnregisterCallbacks(kOnDestroyedComponent, this);
    m_BoundCurves.clear();
    m_MaterialTargets.clear();
    m_AffectedTransforms.clear();
    m_TransformChangeMask = 0;
    m_DirtyMask |= kRebindCurves;
}

void Animation::RebuildBindings()
{
    ClearBindings();
    CurveTable table;
    for (AnimationState* state : m_States)
        if (AnimationClip* clip = state->GetClip())
            ForEachClipCurve(*clip, [&](const CurveID& id, auto&, int) { table.Add(id); });

    if (Transform* root = GetGameObject() != nullptr ? GetGameObject()->QueryComponent<Transform>() : nullptr)
        GetCurveBinder().BindCurves(table.GetIDs(), *root, m_BoundCurves, m_MaterialTargets, m_AffectedTransforms,
                                    m_TransformChangeMask);
    else
        table.GetIDs().clear();
    // The hash index holds positions in m_IDs, which the binder or the clear above may have
    // changed; without this, Find could read wrong entries.
    table.Reindex();

    if (NotificationManager* notifications = GetNotificationManager())
        for (const BoundCurve& channel : m_BoundCurves)
            if (channel.targetObject != nullptr)
                notifications->RegisterCallback(kOnDestroyedComponent, &OnBoundObjectDestroyed, this,
                                                channel.targetObject);

    const int channelCount = static_cast<int>(m_BoundCurves.size());
    for (AnimationState* state : m_States)
    {
        state->AllocateCurves(channelCount);
        AnimationClip* clip = state->GetClip();
        if (clip == nullptr)
            continue;
        void** curves = state->GetCurves();
        const bool mixes = !state->GetMixingTransforms().empty();
        ForEachClipCurve(*clip, [&](const CurveID& id, auto& curve, int curveKinds) {
            // A curve with fewer than two keys is not assigned to the state, even though its
            // identity was added to the table.
            if (curve.GetKeyCount() < 2)
                return;
            const CurveID* bound = table.Find(id);
            if (bound == nullptr)
                return;
            const BoundCurve& channel = m_BoundCurves[static_cast<std::size_t>(bound->channelIndex)];
            const int kind = channel.GetKind();
            // A float curve may name a transform's field under the identity
            // of a vector or rotation curve: only a curve of the channel's
            // value type may be read for it.
            if ((curveKinds & (1 << kind)) == 0)
                return;
            // Mixing transforms limit a state's transform channels only; curves for other kinds of
            // channel are still assigned.
            if (mixes && IsTransformKind(kind) &&
                !state->ShouldMixTransform(*static_cast<Transform*>(channel.targetObject)))
                return;
            curves[bound->channelIndex] = &curve;
        });
    }
    // The cached masks belong to the old channels; a count of zero makes the next pass compute
    // them again.
    m_ActiveBlendStateCount = 0;
    // Cleared last because ClearBindings at the top sets this bit.
    m_DirtyMask &= ~kRebindCurves;
}
