/*
 * Checks the storage of particles, which keeps one stream per attribute instead of one record per
 * particle. One test lays all streams over a single block of memory; the other resizes, swaps,
 * copies and appends particles and checks that two optional streams keep in step with the rest.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// Turns a stream's pointer into a byte pointer, so that offsets can be added in bytes.
const std::uint8_t* Address(const void* p) { return static_cast<const std::uint8_t*>(p); }
} // namespace

TEST(ParticleSystemParticlesTest, AViewLaysTheStreamsOutOverOneBlock)
{
    constexpr std::size_t n = 3;
    std::vector<std::uint8_t> block(n * ParticleSystemParticles::GetRecordSize());
    ParticleSystemParticles particles;
    // Both flags are set before the view is made, because the layout gives room to the optional
    // streams by them.
    particles.usesAxisOfRotation = true;
    particles.usesEmitAccumulator = true;
    particles.ViewParticlesOverBlock(block.data(), n);

    const std::uint8_t* base = block.data();
    // A stream starts at its offset per particle times n, after the whole streams before it. With
    // n = 3 the velocities start at byte 36, behind three positions of 12 bytes.
    const struct
    {
        const void* stream;
        std::size_t offsetPerParticle;
    } expected[] = {{particles.position.data(), 0},      {particles.velocity.data(), 12},
                    {particles.animatedVelocity.data(), 24}, {particles.rotation.data(), 36},
                    {particles.angularVelocity.data(), 40}, {particles.size.data(), 44},
                    {particles.color.data(), 48},         {particles.randomValue.data(), 52},
                    {particles.lifetime.data(), 56},      {particles.startLifetime.data(), 60},
                    {particles.axisOfRotation.data(), 64}, {particles.emitAccumulator.data(), 76}};
    for (const auto& row : expected)
        EXPECT_EQ(Address(row.stream), base + row.offsetPerParticle * n) << row.offsetPerParticle;
    EXPECT_EQ(particles.GetParticleCount(), n);
    // The streams point into the block, so the block must outlive them.
    EXPECT_FALSE(particles.position.owns_data());
}

TEST(ParticleSystemParticlesTest, OptionalStreamsFollowOnlyWhileFlagged)
{
    ParticleSystemParticles particles;
    particles.ResizeParticles(2);
    EXPECT_EQ(particles.axisOfRotation.size(), 0u);
    // Switching a stream on for existing particles fills it with defaults for each of them.
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator();
    EXPECT_EQ(particles.axisOfRotation[1], Vector3f::yAxis);
    EXPECT_EQ(particles.emitAccumulator[1], 0.0f);

    particles.size[0] = 1.0f;
    particles.size[1] = 2.0f;
    particles.axisOfRotation[0] = Vector3f::xAxis;
    particles.emitAccumulator[0] = 0.5f;
    // Enabling them again (every script read does) keeps what they hold.
    particles.SetUsesAxisOfRotation();
    particles.SetUsesEmitAccumulator();
    EXPECT_EQ(particles.axisOfRotation[0], Vector3f::xAxis);
    EXPECT_EQ(particles.emitAccumulator[0], 0.5f);
    particles.SwapParticles(0, 1);
    EXPECT_EQ(particles.size[0], 2.0f);
    EXPECT_EQ(particles.axisOfRotation[1], Vector3f::xAxis);
    // Particle 1 holds size 1 after the swap, so the first argument is the target and the second
    // the source.
    particles.CopyParticle(0, 1);
    EXPECT_EQ(particles.size[0], 1.0f);

    // A source without the optional streams gives its particles their defaults.
    ParticleSystemParticles source;
    source.ResizeParticles(1);
    source.size[0] = 7.0f;
    // The third particle is made first; the append then writes the source's particle to index 2.
    particles.ResizeParticles(3);
    particles.AppendParticles(source, 2);
    EXPECT_EQ(particles.size[2], 7.0f);
    EXPECT_EQ(particles.axisOfRotation[2], Vector3f::yAxis);
    EXPECT_EQ(particles.emitAccumulator[2], 0.0f);
}
