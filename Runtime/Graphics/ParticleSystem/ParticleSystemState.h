#pragma once

#include <cstddef>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"

// The particle fraction carried between emission counts, and the time
// between two particles of the last count.
struct EmissionAccumulator
{
    float spacing = 0.0f;
    float fraction = 0.0f;
};

// Particles a sub-emitter should create, recorded by its parent's job and
// spawned on the main thread; positions and velocities in world space.
struct SubEmitterEvent
{
    float spacing;
    float fraction;
    Vector3f position;
    Vector3f velocity;
    int slot;
    int count;
    int moduleCount;
    float deltaTime;
    float time;
    float age;
};
static_assert(offsetof(SubEmitterEvent, position) == 8 && offsetof(SubEmitterEvent, velocity) == 20 &&
                  offsetof(SubEmitterEvent, slot) == 32 && offsetof(SubEmitterEvent, count) == 36 &&
                  offsetof(SubEmitterEvent, moduleCount) == 40 && offsetof(SubEmitterEvent, deltaTime) == 44 &&
                  offsetof(SubEmitterEvent, time) == 48 && offsetof(SubEmitterEvent, age) == 52 &&
                  sizeof(SubEmitterEvent) == 56,
              "the sub-emitter event record");

enum SubEmitterSlot
{
    kSubEmitterBirth = 0,
    kSubEmitterDeath = 1,
    kSubEmitterCollision = 2,
    kSubEmitterSlotCount = 3
};

// The stored playback settings.
struct ParticleSystemReadOnlyState
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    unsigned int randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    // The raises applied after every transfer.
    void CheckConsistency();
};

struct ParticleSystemState
{
    float accumulatedTime = 0.0f;
    float delayRemaining = 0.0f;
    bool playing = false;
    bool needRestart = true;
    bool stopEmitting = false;
    bool isSubEmitter = false;
    bool distanceEmission = false;
    int pendingEmitCount = 0;
    Matrix4x4f emitterMatrix = Matrix4x4f::identity;
    Vector3f emitterVelocity = Vector3f::zero;
    MinMaxAABB bounds;
    float time = 0.0f;
    Vector3f lastPosition = Vector3f::zero;
    int subStepOffset = 0;
    float maxSize = 1.0f;
    int uvTilesX = 1;
    int uvTilesY = 1;
    int sortMode = 0;

    // A slice of the frame's shared event block; empty outside the update.
    SubEmitterEvent* events = nullptr;
    int eventCount = 0;
    int eventCapacity = 0;

    EmissionData subEmitterEmission[kSubEmitterSlotCount];
    float birthDelay = 0.0f;
    float birthDuration = 0.0f;
    float birthStartLifetime = 0.0f;
    bool hasSubEmitter[kSubEmitterSlotCount] = {};
    EmissionAccumulator emitAccumulator;
};
