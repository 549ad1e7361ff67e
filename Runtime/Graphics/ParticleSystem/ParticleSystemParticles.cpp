/*
 * Keeps a particle system's data as parallel arrays and converts it to and from whole-particle
 * records. Resizing, copying, swapping and viewing go through one stream visitor, which passes
 * over the axis and accumulator streams unless their flags are set. The record copies and the
 * append name their streams by hand, so a new stream has to be added there as well as in the
 * visitor. Callers size the buffers first, as the copies index straight into them.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// The visiting order is also the memory order that ViewParticlesOverBlock lays out, so moving a
// line here moves that stream within the block.
template <class Visit> void ParticleSystemParticles::ForEachStream(Visit&& visit)
{
    visit(position);
    visit(velocity);
    visit(animatedVelocity);
    visit(rotation);
    visit(angularVelocity);
    visit(size);
    visit(color);
    visit(randomValue);
    visit(lifetime);
    visit(startLifetime);
    if (usesAxisOfRotation)
        visit(axisOfRotation);
    if (usesEmitAccumulator)
        visit(emitAccumulator);
}

void ParticleSystemParticles::ResizeParticles(std::size_t count)
{
    // An unflagged stream keeps its old length, which is why enabling one later sizes it from the
    // particle count.
    ForEachStream([count](auto& stream) { stream.SetSize(count); });
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    // Enabling a stream that exists keeps its values.
    if (usesAxisOfRotation)
        return;
    usesAxisOfRotation = true;
    axisOfRotation.SetSizeFilled(GetParticleCount(), Vector3f::yAxis);
}

void ParticleSystemParticles::SetUsesEmitAccumulator()
{
    if (usesEmitAccumulator)
        return;
    usesEmitAccumulator = true;
    emitAccumulator.SetSizeFilled(GetParticleCount(), 0.0f);
}

void ParticleSystemParticles::CopyParticlesFromRecords(const ParticleSystemParticle* records, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        const ParticleSystemParticle& p = records[i];
        position[i] = p.position;
        velocity[i] = p.velocity;
        animatedVelocity[i] = p.animatedVelocity;
        axisOfRotation[i] = p.axisOfRotation;
        rotation[i] = p.rotation;
        angularVelocity[i] = p.angularVelocity;
        size[i] = p.size;
        color[i] = p.color;
        randomValue[i] = p.randomValue;
        lifetime[i] = p.lifetime;
        startLifetime[i] = p.startLifetime;
        emitAccumulator[i] = p.emitAccumulator;
    }
}

void ParticleSystemParticles::CopyParticlesToRecords(ParticleSystemParticle* records, std::size_t count) const
{
    for (std::size_t i = 0; i < count; ++i)
    {
        ParticleSystemParticle& p = records[i];
        p.position = position[i];
        p.velocity = velocity[i];
        p.animatedVelocity = animatedVelocity[i];
        p.axisOfRotation = axisOfRotation[i];
        p.rotation = rotation[i];
        p.angularVelocity = angularVelocity[i];
        p.size = size[i];
        p.color = color[i];
        p.randomValue = randomValue[i];
        p.lifetime = lifetime[i];
        p.startLifetime = startLifetime[i];
        p.emitAccumulator = emitAccumulator[i];
    }
}

void ParticleSystemParticles::CopyParticle(std::size_t dst, std::size_t src)
{
    ForEachStream([dst, src](auto& stream) { stream[dst] = stream[src]; });
}

void ParticleSystemParticles::SwapParticles(std::size_t a, std::size_t b)
{
    ForEachStream([a, b](auto& stream) { std::swap(stream[a], stream[b]); });
}

void ParticleSystemParticles::AppendParticles(const ParticleSystemParticles& src, std::size_t at)
{
    const std::size_t count = src.GetParticleCount();
    // Nothing is resized: with 3 particles already placed and 2 in src, `at` is 3 and entries 3
    // and 4 are written.
    const auto append = [&](auto& to, const auto& from)
    {
        for (std::size_t i = 0; i < count; ++i)
            to[at + i] = from[i];
    };
    append(position, src.position);
    append(velocity, src.velocity);
    append(animatedVelocity, src.animatedVelocity);
    append(rotation, src.rotation);
    append(angularVelocity, src.angularVelocity);
    append(size, src.size);
    append(color, src.color);
    append(randomValue, src.randomValue);
    append(lifetime, src.lifetime);
    append(startLifetime, src.startLifetime);
    // A source without an optional stream gives its particles the values
    // they would get on enabling it.
    const auto appendOptional = [&](auto& to, const auto& from, bool sourceHasIt, const auto& fill)
    {
        for (std::size_t i = 0; i < count; ++i)
            to[at + i] = sourceHasIt ? from[i] : fill;
    };
    if (usesAxisOfRotation)
        appendOptional(axisOfRotation, src.axisOfRotation, src.usesAxisOfRotation, Vector3f::yAxis);
    if (usesEmitAccumulator)
        appendOptional(emitAccumulator, src.emitAccumulator, src.usesEmitAccumulator, 0.0f);
}

// With 10 particles, position fills bytes 0 to 119, velocity starts at 120, animatedVelocity at
// 240 and rotation at 360. The streams take 640 bytes without the optional ones and 800 with both.
// The flags must be set before the call, because they decide which streams get a place in the
// block.
void ParticleSystemParticles::ViewParticlesOverBlock(void* block, std::size_t count)
{
    auto* cursor = static_cast<std::uint8_t*>(block);
    ForEachStream(
        [&](auto& stream)
        {
            using Element = std::remove_reference_t<decltype(stream[0])>;
            auto* first = reinterpret_cast<Element*>(cursor);
            stream.AssignExternal(first, first + count);
            cursor += count * sizeof(Element);
        });
}
