#include "Runtime/Graphics/ParticleSystem/LifetimeModules.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

namespace
{
// The least width of a speed range.
constexpr float kSmallestSpeedRange = 0.001f;

void RaiseScalarToZero(MinMaxCurve& curve) { curve.SetScalar(std::max(curve.GetScalar(), 0.0f)); }
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    cycles = std::max(std::trunc(cycles), 1.0f);
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.SetScalar(std::clamp(frameOverTime.GetScalar(), 0.0f, 1.0f));
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        RaiseScalarToZero(*curve);
}

void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }

void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + kSmallestSpeedRange); }

void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }

namespace
{
// 0 at birth, 1 at death.
float Age(const ParticleSystemParticles& particles, std::size_t i)
{
    return (particles.startLifetime[i] - particles.lifetime[i]) / particles.startLifetime[i];
}

// Where the particle's speed lies in the range, clamped to [0, 1].
float SpeedParameter(const ParticleSystemParticles& particles, std::size_t i, const Vector2f& range)
{
    const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
    return std::clamp((speed - range.x) / (range.y - range.x), 0.0f, 1.0f);
}

ColorRGBA32 ColorProduct(const ColorRGBA32& a, const ColorRGBA32& b)
{
    const auto channel = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x * y / 255); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

Vector3f ToSimulationSpace(const ParticleSpaceTransform& space, const Vector3f& v)
{
    return space.rotate ? space.rotation.MultiplyVector3(v) : v;
}

bool UsesRandom(const MinMaxCurve& curve)
{
    return curve.GetState() == kMinMaxCurveTwoCurves || curve.GetState() == kMinMaxCurveTwoScalars;
}

// Damp(v, limit): the excess over the limit keeps the share 1 - dampen.
float Damp(float v, float limit, float dampen)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= limit)
        return v;
    const float damped = limit + (magnitude - limit) * (1.0f - dampen);
    return v < 0.0f ? -damped : damped;
}
} // namespace

bool AxisCurvesModule::AxesUseRandom() const { return UsesRandom(x) || UsesRandom(y) || UsesRandom(z); }

void RotationModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    for (std::size_t i = from; i < to; ++i)
        particles.angularVelocity[i] += curve.EvaluateCurve(Age(particles, i), particles.randomValue[i]);
}

void VelocityModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to,
                            const ParticleSpaceTransform& space) const
{
    // Curves that pick nothing at random need no per-particle random numbers.
    const bool random = AxesUseRandom();
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = Age(particles, i);
        const Vector3f r = random ? RandomTriple(particles.randomValue[i]) : Vector3f::zero;
        const Vector3f v(x.Evaluate(age, r.x), y.Evaluate(age, r.y), z.Evaluate(age, r.z));
        particles.animatedVelocity[i] = particles.animatedVelocity[i] + ToSimulationSpace(space, v);
    }
}

void ForceModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt,
                         const ParticleSpaceTransform& space)
{
    const bool lifelongRandom = !randomizePerFrame && AxesUseRandom();
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = Age(particles, i);
        Vector3f q = Vector3f::zero;
        if (randomizePerFrame)
        {
            q.x = RandomFloat01(random);
            q.y = RandomFloat01(random);
            q.z = RandomFloat01(random);
        }
        else if (lifelongRandom)
            q = RandomTriple(particles.randomValue[i]);
        const Vector3f f(x.Evaluate(age, q.x), y.Evaluate(age, q.y), z.Evaluate(age, q.z));
        particles.velocity[i] = particles.velocity[i] + dt * ToSimulationSpace(space, f);
    }
}

void ClampVelocityModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = Age(particles, i);
        const Vector3f animated = particles.animatedVelocity[i];
        const Vector3f total = particles.velocity[i] + animated;
        if (separateAxis)
        {
            const Vector3f r = RandomTriple(particles.randomValue[i]);
            const Vector3f limited(Damp(total.x, x.Evaluate(age, r.x), dampen),
                                   Damp(total.y, y.Evaluate(age, r.y), dampen),
                                   Damp(total.z, z.Evaluate(age, r.z), dampen));
            particles.velocity[i] = limited - animated;
        }
        else
        {
            const float limit = magnitude.EvaluateCurve(age, particles.randomValue[i]);
            const float speed = Damp(Magnitude(total), limit, dampen);
            particles.velocity[i] = NormalizeSafe(total) * speed - animated;
        }
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    for (std::size_t i = from; i < to; ++i)
        particles.angularVelocity[i] +=
            value.EvaluateCurve(SpeedParameter(particles, i, range), particles.randomValue[i]);
}

void ColorModule::UpdateLooks(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        colors[i] = ColorProduct(colors[i], gradient.Evaluate(Age(particles, i), particles.randomValue[i]));
}

void ColorBySpeedModule::UpdateLooks(const ParticleSystemParticles& particles, ColorRGBA32* colors) const
{
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        colors[i] =
            ColorProduct(colors[i], value.Evaluate(SpeedParameter(particles, i, range), particles.randomValue[i]));
}

void SizeModule::UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const
{
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        sizes[i] *= std::max(curve.EvaluateCurve(Age(particles, i), particles.randomValue[i]), 0.0f);
}

void SizeBySpeedModule::UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const
{
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        sizes[i] *= std::max(value.EvaluateCurve(SpeedParameter(particles, i, range), particles.randomValue[i]), 0.0f);
}

void UVModule::UpdateLooks(const ParticleSystemParticles& particles, float* frames) const
{
    const float rowHeight = 1.0f / static_cast<float>(tilesY);
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        const float r = particles.randomValue[i];
        const float c = cycles * frameOverTime.Evaluate(Age(particles, i), r);
        const float d = c - std::floor(c);
        if (animationType == kUVWholeSheet)
        {
            frames[i] = d;
            continue;
        }
        // A random value of exactly 1 would pick the row past the last one.
        const int row = randomRow ? std::min(static_cast<int>(std::floor(static_cast<float>(tilesY) * r)), tilesY - 1)
                                  : rowIndex;
        frames[i] = (static_cast<float>(row) + d) * rowHeight;
    }
}
