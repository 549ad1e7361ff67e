#pragma once

#include <cstddef>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/dynamic_array.h"

// One particle as scripts see it and as the renderer's combined buffer holds it.
struct ParticleSystemParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float angularVelocity;
    float size;
    ColorRGBA32 color;
    float randomValue;
    float lifetime;
    float startLifetime;
    float emitAccumulator;
};
static_assert(sizeof(ParticleSystemParticle) == 80, "the particle record is 80 bytes");

// A particle system's particles, one array per stream, all as long as the
// particle count; index i of every stream is particle i. The axis and
// accumulator streams exist only while flagged, and nothing touches them
// otherwise.
struct ParticleSystemParticles
{
    dynamic_array<Vector3f> position;
    dynamic_array<Vector3f> velocity;
    dynamic_array<Vector3f> animatedVelocity;
    dynamic_array<Vector3f> axisOfRotation;
    dynamic_array<float> rotation;
    dynamic_array<float> angularVelocity;
    dynamic_array<float> size;
    dynamic_array<ColorRGBA32> color;
    dynamic_array<float> randomValue;
    dynamic_array<float> lifetime;
    dynamic_array<float> startLifetime;
    dynamic_array<float> emitAccumulator;
    bool usesAxisOfRotation = false;
    bool usesEmitAccumulator = false;

    static constexpr std::size_t GetRecordSize() { return sizeof(ParticleSystemParticle); }

    std::size_t GetParticleCount() const { return position.size(); }
    // New entries are left uninitialized.
    void ResizeParticles(std::size_t count);
    // Particles that already live get the axis (0, 1, 0) and the
    // accumulator 0; a stream that already exists keeps its values.
    void SetUsesAxisOfRotation();
    void SetUsesEmitAccumulator();

    // Both touch the optional streams whatever the flags: callers enable them first.
    void CopyParticlesFromRecords(const ParticleSystemParticle* records, std::size_t count);
    void CopyParticlesToRecords(ParticleSystemParticle* records, std::size_t count) const;

    void CopyParticle(std::size_t dst, std::size_t src);
    void SwapParticles(std::size_t a, std::size_t b);
    // Copies every particle of src into this buffer from index `at` on; the
    // buffer must already be long enough.
    void AppendParticles(const ParticleSystemParticles& src, std::size_t at);

    // Points every stream into block (count × 80 bytes) without owning it,
    // stream after stream: position, velocity, animatedVelocity, then the
    // single-word streams, then the flagged axis and accumulator streams.
    void ViewParticlesOverBlock(void* block, std::size_t count);

private:
    template <class Visit> void ForEachStream(Visit&& visit);
};
