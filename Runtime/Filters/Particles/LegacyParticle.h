#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"

// One live particle of a legacy emitter, kept by value.
struct Particle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;        // radians
    float angularVelocity; // radians per second
    float energy;          // remaining life in seconds
    float startEnergy;
    ColorRGBA32 color;
};
static_assert(sizeof(Particle) == 48, "the particle record is 48 bytes");

using ParticleArray = std::vector<Particle>;

// Type-tree meta flags of the legacy particle classes' stored fields.
constexpr std::uint32_t kParticleFieldHiddenInInspector = 1;
constexpr std::uint32_t kParticleFieldHideInEditor = 2048;

// The most particles one emitter holds: at four vertices each, one draw stays
// below 65536 vertices.
constexpr std::size_t kMaxParticleCount = 16250;

// The emitter's summary that its animator, collider and renderer read and update.
struct EmitterParticleInfo
{
    MinMaxAABB bounds;
    float maxParticleSize = 0.0f;
    float maxGrownSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = false;
    bool hasEmitted = false;
    bool isEmitting = false;
};

// The record the scripting API's particle arrays use: angles in degrees,
// colour as floats in [0, 1].
struct ScriptParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};
static_assert(sizeof(ScriptParticle) == 60, "the script particle record is 60 bytes");

// One particle emitted from script; angles in degrees.
struct EmitParticleArguments
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float energy;
    ColorRGBAf color;
    float rotation;
    float angularVelocity;
};

inline Vector3f ScaleComponents(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x * b.x, a.y * b.y, a.z * b.z); }

inline float DegreesToParticleRadians(float degrees) { return degrees / 360.0f * 2.0f * 3.1415927f; }
inline float ParticleRadiansToDegrees(float radians) { return radians * 0.5f / 3.1415927f * 360.0f; }

// Moves the last particle into the slot: order is not kept, and the caller
// examines the same index again.
inline void KillParticle(ParticleArray& particles, std::size_t index)
{
    particles[index] = particles.back();
    particles.pop_back();
}

// Per channel a + floor((b - a) × weight / 256), weight from 0 to 255.
ColorRGBA32 LerpColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b, unsigned weight);
