/*
 * Times the animation manager's update of a whole crowd, and sets it beside a hand-written blend
 * of the same curves and beside the transform notifications alone. All three benchmarks share one
 * Crowd, built on first use, which owns the clock the engine reads and holds the clips and bone
 * transforms. The update benchmark moves that clock forward and does not reset it, so animation
 * time carries on from run to run. The plain blend borrows the crowd's keys but keeps its own
 * time.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "bench/support/BenchRatios.h"

// The character workload: 100 characters of 60 bones, each bone with a
// rotation, position and scale curve of 30 keys in each of two one-second
// looping clips, the clips cross-fading for the whole run; one manager
// update per frame of 1/60 s for 600 frames. The baseline evaluates the same
// Hermite segments straight from the keys, segment given, for both clips and
// blends them into a flat array: no binding, no weights by layer, no
// transforms. A third run sends the transform-changed notifications alone,
// the notifications' share of the update.
namespace
{
constexpr int kCharacters = 100;
constexpr int kBones = 60;
constexpr int kKeys = 30;
constexpr int kFrames = 600;
constexpr float kFrameTime = 1.0f / 60.0f;

// Time stands still until a benchmark advances it by hand, so results do not depend on the real
// clock. The inverse delta has to stay the reciprocal of kFrameTime.
class BenchClock final : public TimeManagerAccess
{
public:
    double GetCurTime() const override { return time; }
    int GetFrameCount() const override { return 0; }
    float GetInvDeltaTime() const override { return 60.0f; }
    double time = 0.0;
};

Vector3f RandomValue(std::mt19937& random, const Vector3f&)
{
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    return Vector3f(component(random), component(random), component(random));
}
Quaternionf RandomValue(std::mt19937& random, const Quaternionf&)
{
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    return Quaternionf(component(random), component(random), component(random), component(random));
}

template <class T> AnimationCurveTpl<T> RandomCurve(std::mt19937& random)
{
    std::vector<KeyframeTpl<T>> keys(kKeys);
    for (int i = 0; i < kKeys; ++i)
    {
        // The keys run from 0 to exactly 1 second, which gives the clips their one-second loop.
        keys[i].time = static_cast<float>(i) / (kKeys - 1);
        keys[i].value = RandomValue(random, T {});
        keys[i].inSlope = RandomValue(random, T {});
        keys[i].outSlope = keys[i].inSlope;
    }
    AnimationCurveTpl<T> curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

std::string BoneName(int bone)
{
    return "bone" + std::to_string(bone);
}

AnimationClip& MakeClip(const char* name, unsigned seed)
{
    // A fixed seed per clip makes the curves the same in every run of the program, yet different
    // between the two clips.
    std::mt19937 random(seed);
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    RegisterRuntimeCreatedObject(clip);
    clip->SetName(name);
    clip->FinishLoad(0);
    clip->SetWrapMode(kWrapModeLoop);
    for (int bone = 0; bone < kBones; ++bone)
    {
        // The bone name is the curve's path and must equal the name of a child object made in
        // Crowd; both come from BoneName. Pushing in bone order also lets the plain blend find a
        // bone's curve by its index.
        clip->GetRotationCurves().push_back({BoneName(bone), RandomCurve<Quaternionf>(random)});
        clip->GetPositionCurves().push_back({BoneName(bone), RandomCurve<Vector3f>(random)});
        clip->GetScaleCurves().push_back({BoneName(bone), RandomCurve<Vector3f>(random)});
    }
    // The curves were appended through references to the clip's own lists, so the clip is told
    // afterwards that its contents changed.
    clip->MarkModified();
    return *clip;
}

// The characters, once per program, cross-fading from "a" to "b" for longer
// than any run lasts.
struct Crowd
{
    Crowd()
    {
        // The engine has to be up before any object is created, and the clock is installed before
        // the animations start playing.
        InitializeEngineNoGraphics();
        SetTimeManagerAccess(&clock);
        SetPlayingFlag(true);
        // A manager that already exists is kept; otherwise one is created, given an instance ID
        // and put in its global slot, where the update benchmark fetches it.
        if (GetAnimationManager() == nullptr)
        {
            Object* manager = CreateObjectOfClass<AnimationManager>(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateInstanceID(manager);
            SetGlobalManager(kAnimationManagerSlot, manager);
        }
        clips[0] = &MakeClip("a", 1);
        clips[1] = &MakeClip("b", 2);
        for (int character = 0; character < kCharacters; ++character)
        {
            GameObject& root = CreateGameObjectWithHideFlags("character", true, 0, {"Transform"});
            for (int bone = 0; bone < kBones; ++bone)
            {
                GameObject& child = CreateGameObjectWithHideFlags(BoneName(bone).c_str(), true, 0, {"Transform"});
                Transform* transform = child.QueryComponent<Transform>();
                // The hierarchy is flat: all 60 bones are direct children of the character's root,
                // so a bare bone name is enough as a path.
                transform->SetParent(root.QueryComponent<Transform>());
                bones.push_back(transform);
            }
            std::string error;
            auto* animation = static_cast<Animation*>(AddComponent(root, Animation::kClassID, nullptr, &error));
            for (AnimationClip* clip : clips)
                animation->AddClip(*clip, clip->GetName());
            animation->Play("a", Animation::kStopSameLayer);
            // One iteration advances 600 frames of 1/60 s, or 10 s, so a fade of 1,000,000 s would
            // take 100,000 iterations to finish. Until then both clips contribute and each update
            // has to blend.
            animation->CrossFade("b", 1e6f, Animation::kStopSameLayer);
        }
    }

    // The engine holds this clock's address, so the Crowd must stay where it is for as long as the
    // engine may ask for the time.
    BenchClock clock;
    AnimationClip* clips[2] = {};
    std::vector<Transform*> bones;
};

Crowd& GetCrowd()
{
    // Construction happens on the first call, which each benchmark makes ahead of its timed loop,
    // so the setup is not measured.
    static Crowd crowd;
    return crowd;
}

void BM_AnimationManagerUpdate(benchmark::State& state)
{
    Crowd& crowd = GetCrowd();
    AnimationManager& manager = *GetAnimationManager();
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            // The clock moves before the update, so each call sees a new time and has fresh poses
            // to compute.
            crowd.clock.time += kFrameTime;
            manager.Update();
        }
    }
    // One item is one character for one frame, 60,000 per iteration; the other two benchmarks
    // count the same way.
    state.SetItemsProcessed(state.iterations() * kFrames * kCharacters);
}

void BM_AnimationManagerUpdateNotificationsAlone(benchmark::State& state)
{
    Crowd& crowd = GetCrowd();
    constexpr int kChangeMask = 1 | 2 | 8;
    for (auto _ : state)
    {
        // No bone is moved here. Each of the 6,000 bones is notified once per frame, which makes
        // 3,600,000 calls per iteration.
        for (int frame = 0; frame < kFrames; ++frame)
            for (Transform* bone : crowd.bones)
                bone->SendTransformChanged(kChangeMask);
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kCharacters);
}

// The caller must pass the segment that contains t, since nothing here searches or clamps; a t
// outside it would extrapolate. Slopes are scaled by dt because they are per second while u covers
// the segment from 0 to 1.
template <class T> T PlainHermite(const KeyframeTpl<T>* keys, int segment, float t)
{
    const KeyframeTpl<T>& lhs = keys[segment];
    const KeyframeTpl<T>& rhs = keys[segment + 1];
    const float dt = rhs.time - lhs.time;
    const float u = (t - lhs.time) / dt;
    return HermiteInterpolate(u, lhs.value, lhs.outSlope * dt, rhs.inSlope * dt, rhs.value);
}

// Both clips' curves, bone by bone, as flat key arrays.
struct PlainChannels
{
    // The first index is the clip, the second the bone. The pointers belong to the crowd's curves
    // and stay valid only while those curves are not changed.
    std::vector<const KeyframeQuat*> rotations[2];
    std::vector<const KeyframeVec3*> positions[2];
    std::vector<const KeyframeVec3*> scales[2];
};

void BM_AnimationManagerUpdatePlainBlend(benchmark::State& state)
{
    Crowd& crowd = GetCrowd();
    PlainChannels channels;
    for (int c = 0; c < 2; ++c)
    {
        for (const QuaternionCurve& curve : crowd.clips[c]->GetRotationCurves())
            channels.rotations[c].push_back(curve.curve.GetArray().data());
        for (const Vector3Curve& curve : crowd.clips[c]->GetPositionCurves())
            channels.positions[c].push_back(curve.curve.GetArray().data());
        for (const Vector3Curve& curve : crowd.clips[c]->GetScaleCurves())
            channels.scales[c].push_back(curve.curve.GetArray().data());
    }
    std::vector<Quaternionf> rotations(static_cast<std::size_t>(kCharacters * kBones));
    std::vector<Vector3f> positions(rotations.size());
    std::vector<Vector3f> scales(rotations.size());
    // This time starts at 0 on every call, unlike the crowd's clock.
    double time = 0.0;
    for (auto _ : state)
    {
        for (int frame = 0; frame < kFrames; ++frame)
        {
            time += kFrameTime;
            // The wrap is done in double, before narrowing, so the position within the loop stays
            // precise as time grows.
            const float t = static_cast<float>(std::fmod(time, 1.0));
            // All curves share the same key times, so one segment serves the whole frame: t = 0.25
            // gives 7.25, hence segment 7. The cap keeps segment + 1 on the last key if t rounds
            // up to 1.
            const int segment = std::min(static_cast<int>(t * (kKeys - 1)), kKeys - 2);
            // This follows the crowd's fade of 1e6 seconds: after 10 s clip "b" weighs 0.00001 and
            // clip "a" the rest.
            const float weightB = static_cast<float>(time * 1e-6);
            const float weightA = 1.0f - weightB;
            std::size_t out = 0;
            for (int character = 0; character < kCharacters; ++character)
            {
                // Every character reads the same 60 curves per channel but writes its own slots,
                // with out running from 0 to 5,999.
                for (int bone = 0; bone < kBones; ++bone, ++out)
                {
                    const Quaternionf qa = PlainHermite(channels.rotations[0][bone], segment, t);
                    const Quaternionf qb = PlainHermite(channels.rotations[1][bone], segment, t);
                    // A quaternion and its negative are the same rotation. When the dot product is
                    // negative, flipping the sign of b's weight, say 0.3 to -0.3, blends along the
                    // shorter way and keeps the two from cancelling out.
                    const float signedB = Dot(qa, qb) < 0.0f ? -weightB : weightB;
                    // The random keys are not unit length and neither is a weighted sum, so the
                    // result is normalised to be a rotation.
                    rotations[out] = QuaternionNormalizeSafe(qa * weightA + qb * signedB);
                    positions[out] = PlainHermite(channels.positions[0][bone], segment, t) * weightA +
                                     PlainHermite(channels.positions[1][bone], segment, t) * weightB;
                    scales[out] = PlainHermite(channels.scales[0][bone], segment, t) * weightA +
                                  PlainHermite(channels.scales[1][bone], segment, t) * weightB;
                }
            }
            // Nothing else reads the three result arrays, so they are handed over here to keep the
            // blend from being optimised away.
            benchmark::DoNotOptimize(rotations.data());
            benchmark::DoNotOptimize(positions.data());
            benchmark::DoNotOptimize(scales.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kCharacters);
}
} // namespace

BENCHMARK(BM_AnimationManagerUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationManagerUpdatePlainBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnimationManagerUpdateNotificationsAlone)->Unit(benchmark::kMillisecond);
namespace
{
const bool kRegistered = [] {
    RegisterBenchRatio("BM_AnimationManagerUpdate", "BM_AnimationManagerUpdatePlainBlend");
    // Here the full update is the reference, so the ratio reads as the notifications' share of it.
    RegisterBenchRatio("BM_AnimationManagerUpdateNotificationsAlone", "BM_AnimationManagerUpdate");
    return true;
}();
} // namespace
