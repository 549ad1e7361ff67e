/*
 * Edits a clip's curves and events, works out the time span they cover, and converts rotation
 * curves to and from their compressed form. SetCurve sorts each edit by class and attribute name:
 * transform edits go through SetTransformCurve into the rotation, position or scale list, the rest
 * into the float list. SetCurve, ClearCurves, AddEvent and FinishLoad report their changes through
 * MarkModified, which empties the cached range and hands the clip and its users to one hook shared
 * by all clips. GetTimeRange fills the cache again when next asked.
 */
#include "Runtime/Animation/AnimationClip.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <type_traits>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"

// The transform curves a Transform attribute can name: by either of two
// prefixes, with components x, y, z (and w for rotations).
struct TransformCurveSet
{
    // Both spellings are accepted as prefixes when a curve is set. To remove a curve, the
    // attribute must equal one of them exactly, with no component suffix.
    const char* names[2];
    int componentCount;
    const char* removalError;
    const char* wholeName;
};

namespace
{
const char* const kSourcePath = "Runtime/Animation/AnimationClip";
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// An inverted range that serves twice: as the start value for min/max widening, since a first real
// time replaces both ends, and as the mark of an empty cache in m_CachedRange.
constexpr std::pair<float, float> kNoRange {kInfinity, -kInfinity};

const TransformCurveSet kRotationSet {{"m_LocalRotation", "localRotation"}, 4,
                                      "Can't remove individual animation rotation curve ", "m_LocalRotation"};
const TransformCurveSet kPositionSet {{"m_LocalPosition", "localPosition"}, 3,
                                      "Can't remove individual position animation curve ", "m_LocalPosition"};
const TransformCurveSet kScaleSet {{"m_LocalScale", "localScale"}, 3, "Can't remove individual scale animation curve ",
                                   "m_LocalScale"};

AnimationClip::ClipModifiedHook gClipModifiedHook = nullptr;

void LogClipError(const std::string& message)
{
    LogConsoleMessageString(message, 0, kSourcePath, 0, kLogError);
}

// A prefix test, so that "localPosition.x" and the bare "localPosition" both select the position
// set. ComponentOf sorts out the suffix later.
bool NamesSet(const std::string& attribute, const TransformCurveSet& set)
{
    return attribute.starts_with(set.names[0]) || attribute.starts_with(set.names[1]);
}

// The component the attribute's last letter names; -1 for none of the set's.
int ComponentOf(const std::string& attribute, int componentCount)
{
    // Index in this array is the component number. "m_LocalRotation.w" gives 3, while
    // "m_LocalPosition.w" gives -1 because the position set stops after three letters. A bare
    // "m_LocalScale" ends in 'e' and gives -1 too. back() needs a non-empty attribute, which holds
    // once NamesSet has matched a prefix.
    const char letters[] = {'x', 'y', 'z', 'w'};
    for (int component = 0; component < componentCount; ++component)
        if (attribute.back() == letters[component])
            return component;
    return -1;
}

template <class Records> void WidenRange(const Records& records, std::pair<float, float>& range)
{
    for (const auto& record : records)
    {
        const std::pair<float, float> curveRange = record.curve.GetRange();
        range.first = std::min(range.first, curveRange.first);
        range.second = std::max(range.second, curveRange.second);
    }
}

// Cuts each curve of one list to frames lo to hi, with lo not above hi, and erases the records
// whose curve cannot be cut.
template <class Records> void CropCurves(Records& records, int lo, int hi, float rate, bool addLoopFrame)
{
    for (auto record = records.begin(); record != records.end();)
    {
        auto& curve = record->curve;
        if (!curve.ClipToFrames(lo, hi, rate))
        {
            // erase returns the record after the removed one, so the loop must not advance again
            // or it would skip a curve.
            record = records.erase(record);
            continue;
        }
        curve.SetPostInfinity(kWrapModeOnce);
        curve.SetPreInfinity(kWrapModeOnce);
        if (addLoopFrame)
        {
            // The kept frames are numbered from 0 after the cut, so the count of kept frames is
            // also the index of the extra one. Cropping to 10 through 20 keeps frames 0 to 10 and
            // puts the loop key at frame 11.
            curve.AddLoopFrame(hi - lo + 1, rate);
            // A quaternion and its negation are the same rotation, so the copied first key may
            // have the opposite sign to the key before it, and blending between them would take
            // the long way round. The decay is needed because curve is a reference; for other
            // curve types the call is not compiled.
            if constexpr (std::is_same_v<std::decay_t<decltype(curve)>, AnimationCurveQuat>)
                curve.FixLastQuaternionSign();
        }
        ++record;
    }
}
} // namespace

AnimationClip::AnimationClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AnimationClip::~AnimationClip()
{
    // The vectors and the user list go after, in reverse order of declaration.
    NotifyUsers(nullptr);
}

void AnimationClip::InitializeClass()
{
    // Data stored under the first name is read into the field that Transfer now calls by the
    // second.
    RegisterFieldRename(kClassName, "m_UseCompression", "m_Compressed");
}

AnimationClip* AnimationClip::CreateForScript()
{
    // Reset comes before FinishLoad, whose MarkModified call then drops the cached range and
    // announces the clip in its finished state.
    constexpr int kAwakeFromCode = 4;
    auto* clip = static_cast<AnimationClip*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->Reset();
    clip->FinishLoad(kAwakeFromCode);
    return clip;
}

void AnimationClip::SetClipModifiedHook(ClipModifiedHook hook)
{
    // Replaces any earlier hook; null turns notification off.
    gClipModifiedHook = hook;
}

// A null clip tells the hook that the owner of the user list is being destroyed. The list itself
// is passed either way, so the hook can still reach the users.
void AnimationClip::NotifyUsers(AnimationClip* clip)
{
    if (gClipModifiedHook != nullptr)
        gClipModifiedHook(clip, m_Users);
}

// Loading fills the curves without going through SetCurve. The cached range also starts as (0, 0),
// which is not the empty mark, so GetTimeRange would return it as a real range if it were not
// cleared here.
void AnimationClip::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    MarkModified();
}

void AnimationClip::MarkModified()
{
    m_CachedRange = kNoRange;
    NotifyUsers(this);
}

std::pair<float, float> AnimationClip::GetTimeRange()
{
    if (m_CachedRange != kNoRange)
        return m_CachedRange;
    std::pair<float, float> range = kNoRange;
    WidenRange(m_RotationCurves, range);
    WidenRange(m_PositionCurves, range);
    WidenRange(m_ScaleCurves, range);
    WidenRange(m_FloatCurves, range);
    // Looking at the two ends is enough only while the events are in time order, which AddEvent
    // keeps. Curves covering 0.5 to 2 and a last event at 3 give (0.5, 3), and so a length of 3.
    if (!m_Events.empty())
    {
        range.first = std::min(range.first, m_Events.front().time);
        range.second = std::max(range.second, m_Events.back().time);
    }
    // Nothing widened the range. The substitute is cached like a real one, so an empty clip is not
    // searched again on each call.
    if (range == kNoRange)
        range = {0.0f, 1.0f};
    m_CachedRange = range;
    return range;
}

// Adds, merges or removes the transform curve for path in one list, which holds one record per
// path. All components live in that record, so setting x, y and z takes three calls that meet in
// the same curve.
template <class Curves>
void AnimationClip::SetTransformCurve(Curves& curves, const TransformCurveSet& set, const std::string& path,
                                      const std::string& attribute, const AnimationCurve* curve)
{
    auto found = std::find_if(curves.begin(), curves.end(), [&](const auto& record) { return record.path == path; });
    if (curve == nullptr)
    {
        // Components of one transform curve share their keys: only the whole
        // curve can go.
        if (attribute != set.names[0] && attribute != set.names[1])
        {
            LogClipError(std::string(set.removalError) + attribute +
                         " you must remove the entire animation curve with " + set.wholeName + ".");
            return;
        }
        // Removing a curve that is not there is no error and notifies nobody.
        if (found != curves.end())
        {
            curves.erase(found);
            MarkModified();
        }
        return;
    }
    if (found == curves.end())
    {
        curves.emplace_back();
        curves.back().path = path;
        // emplace_back may have moved the records, which invalidates the old iterator, so it is
        // taken anew from the end.
        found = curves.end() - 1;
    }
    const int component = ComponentOf(attribute, set.componentCount);
    if (component < 0)
        LogClipError("Can't assign curve because " + attribute + " is not a valid Transform property.");
    else
        CombineComponentCurve(*curve, component, found->curve);
    MarkModified();
}

void AnimationClip::SetCurve(const std::string& path, int classID, int scriptInstanceID, const std::string& attribute,
                             const AnimationCurve* curve)
{
    // Checked before the lists are touched, so a rejected type leaves the clip as it was and sends
    // no notification.
    if (classID == -1)
    {
        LogClipError("Can't assign curve because the type does not inherit from Component.");
        return;
    }
    // The transform sets are keyed by path alone, so scriptInstanceID plays no part in them. A
    // Transform attribute that matches no set is handled below as a float curve.
    if (classID == Transform::kClassID)
    {
        if (NamesSet(attribute, kRotationSet))
            return SetTransformCurve(m_RotationCurves, kRotationSet, path, attribute, curve);
        if (NamesSet(attribute, kPositionSet))
            return SetTransformCurve(m_PositionCurves, kPositionSet, path, attribute, curve);
        if (NamesSet(attribute, kScaleSet))
            return SetTransformCurve(m_ScaleCurves, kScaleSet, path, attribute, curve);
    }
    // All four parts make up the identity: two scripts on the same path may have fields of the
    // same name, and only the script's instance ID tells their curves apart.
    auto found = std::find_if(m_FloatCurves.begin(), m_FloatCurves.end(), [&](const FloatCurve& record) {
        return record.classID == classID && record.path == path && record.attribute == attribute &&
               record.script.GetInstanceID() == scriptInstanceID;
    });
    if (curve == nullptr)
    {
        if (found != m_FloatCurves.end())
        {
            m_FloatCurves.erase(found);
            MarkModified();
        }
        return;
    }
    if (found == m_FloatCurves.end())
    {
        FloatCurve& added = m_FloatCurves.emplace_back();
        added.path = path;
        added.attribute = attribute;
        added.classID = classID;
        added.script.SetInstanceID(scriptInstanceID);
        found = m_FloatCurves.end() - 1;
    }
    // Unlike a transform component, which is merged, a float curve is replaced whole.
    found->curve = *curve;
    MarkModified();
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    MarkModified();
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // Inserting before the first event that is not earlier keeps the list sorted. Among equal
    // times the newest comes first: adding 2 to events at 1, 2 and 3 puts it at index 1.
    // GetTimeRange depends on this order.
    const auto position = std::find_if(m_Events.begin(), m_Events.end(),
                                       [&](const AnimationEvent& existing) { return !(existing.time < event.time); });
    m_Events.insert(position, event);
    MarkModified();
}

void AnimationClip::EnsureQuaternionContinuity()
{
    for (QuaternionCurve& record : m_RotationCurves)
        record.curve.EnsureQuaternionContinuity();
    // No key moved in time: the cached range still holds.
    NotifyUsers(this);
}

void AnimationClip::CropToFrames(int firstFrame, int lastFrame, bool addLoopFrame)
{
    // Callers may give the frames in either order; CropCurves needs the lower one first.
    const int lo = std::min(firstFrame, lastFrame);
    const int hi = std::max(firstFrame, lastFrame);
    CropCurves(m_RotationCurves, lo, hi, m_SampleRate, addLoopFrame);
    CropCurves(m_PositionCurves, lo, hi, m_SampleRate, addLoopFrame);
    CropCurves(m_ScaleCurves, lo, hi, m_SampleRate, addLoopFrame);
    CropCurves(m_FloatCurves, lo, hi, m_SampleRate, addLoopFrame);
}

void AnimationClip::CompressRotationCurves(CompressedCurves& out) const
{
    // Sized up front so that record i always belongs to rotation curve i, even when that curve has
    // no keys.
    out.assign(m_RotationCurves.size(), CompressedAnimationCurve());
    bool reportedNegativeTime = false;
    for (std::size_t i = 0; i < m_RotationCurves.size(); ++i)
    {
        const QuaternionCurve& record = m_RotationCurves[i];
        out[i].CompressQuatCurve(record.path, record.curve);
        // Compression of the curve is already done here; the continue skips only the message. The
        // small tolerance lets rounding noise pass: a first key at -0.000001 is not reported, one
        // at -0.01 is. The key count is tested before key 0 is read.
        if (reportedNegativeTime || record.curve.GetKeyCount() == 0 || !(record.curve.GetKey(0).time < -0.00001f))
            continue;
        reportedNegativeTime = true;
        LogConsoleMessageString(std::string("Animation Clip ") + GetName() +
                                    " contains negative time keys. This may cause your animation to look wrong, as "
                                    "negative time keys are not supported in compressed animation clips!",
                                0, kSourcePath, 0, kLogLog, GetInstanceID());
    }
}

void AnimationClip::DecompressRotationCurves(const CompressedCurves& in)
{
    // Existing rotation curves are discarded, not merged, and the new records start with hash 0,
    // so their identity has to be computed again.
    m_RotationCurves.assign(in.size(), QuaternionCurve());
    for (std::size_t i = 0; i < in.size(); ++i)
        in[i].DecompressQuatCurve(m_RotationCurves[i].path, m_RotationCurves[i].curve);
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
