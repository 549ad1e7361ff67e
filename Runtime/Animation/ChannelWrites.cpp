/*
 * Writes sampled animation values into the fields, script instances and materials that bound
 * channels refer to. SampleAnimation wraps the time once, then binds, evaluates and writes the
 * clip's curves one after another; a curve that cannot be bound is skipped without stopping the
 * rest. The value's type picks the WriteSample overload, and the float one separates fields from
 * materials by the channel's kind. Channels must be bound before they get here, since the writers
 * go straight through their pointers.
 */
#include "Runtime/Animation/ChannelWrites.h"

#include <cstdint>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/CurveIdentity.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr float kBoolThreshold = 0.001f;

// The value is normalized before the store because sampled components need not form a unit
// quaternion.
void WriteSample(const BoundCurve& channel, const Quaternionf& value)
{
    *static_cast<Quaternionf*>(channel.targetPtr) = QuaternionNormalizeSafe(value);
    channel.targetObject->FinishLoad(0);
}

void WriteSample(const BoundCurve& channel, const Vector3f& value)
{
    WriteVectorChannel(channel, value);
    channel.targetObject->FinishLoad(0);
}

void WriteSample(const BoundCurve& channel, float value)
{
    if (channel.GetKind() == kBindFloat || channel.GetKind() == kBindBool)
    {
        WriteFieldChannel(channel, value);
        channel.targetObject->FinishLoad(0);
        return;
    }
    // BindCurve leaves the material index in targetIndex, which is what is passed here. A channel
    // from BindCurves holds a place in the material target list instead, so it must not take this
    // path.
    WriteMaterialChannel(*static_cast<Renderer*>(channel.targetObject), channel.targetIndex, channel, value);
}
} // namespace

void WriteVectorChannel(const BoundCurve& channel, const Vector3f& value)
{
    *static_cast<Vector3f*>(channel.targetPtr) = value;
    if (channel.GetKind() == kBindLocalScale)
        static_cast<Transform*>(channel.targetObject)->UpdateScaleClass();
}

void WriteFieldChannel(const BoundCurve& channel, float value)
{
    void* target = channel.targetPtr;
    if (channel.IsScriptField())
    {
        // The collector moves managed instances: the address is found anew
        // at every write.
        MonoObject* instance = static_cast<MonoBehaviour*>(channel.targetObject)->GetInstance();
        if (instance == nullptr)
            return;
        target = reinterpret_cast<char*>(instance) + channel.targetIndex;
    }
    // Either sign sets a bool: 0.5 and -0.5 give true, while 0.0005 and exactly 0.001 give false.
    // NaN fails both comparisons and gives false.
    if (channel.GetKind() == kBindBool)
        *static_cast<bool*>(target) = value > kBoolThreshold || value < -kBoolThreshold;
    else
        *static_cast<float*>(target) = value;
}

void WriteMaterialChannel(Renderer& renderer, int materialIndex, const BoundCurve& channel, float value)
{
    if (materialIndex >= renderer.GetMaterialCount())
        return;
    Material* material = renderer.GetMaterialInstance(materialIndex, true);
    if (material == nullptr)
        return;
    const int component = static_cast<int>(static_cast<std::uint32_t>(channel.bindType) >> 28);
    switch (channel.GetKind())
    {
    case kBindMaterialFloat:
        material->SetFloat(channel.propertyID, value);
        break;
    case kBindMaterialColorComponent:
        material->SetColorComponent(channel.propertyID, component, value);
        break;
    case kBindMaterialTextureFloat:
        material->SetTextureRotation(channel.propertyID, value);
        break;
    default:
        material->SetTextureSTComponent(channel.propertyID, component, value);
        break;
    }
}

void SampleAnimation(GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    Transform* root = gameObject.QueryComponent<Transform>();
    if (root == nullptr)
        return;
    AnimationState range;
    range.Init(clip.GetName(), &clip, 0.0, wrapMode, false);
    const float t = range.WrapTime(time);
    ForEachClipCurve(clip, [&](const CurveID& id, auto& curve, int curveKinds) {
        if (curve.GetKeyCount() < 2)
            return;
        BoundCurve channel;
        // The mask keeps a value from being written through a pointer to another type. Float
        // curves carry mask 994, so one whose attribute binds as a local position (1 << 3 = 8)
        // gives 994 & 8 = 0 and is dropped.
        if (!GetCurveBinder().BindCurve(id, channel, *root) || (curveKinds & (1 << channel.GetKind())) == 0)
            return;
        WriteSample(channel, curve.EvaluateClamp(t));
    });
}
