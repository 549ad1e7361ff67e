/*
 * Applies each module's curves to particles by age or by speed. The Update methods work on a range
 * and write angularVelocity, animatedVelocity or velocity, while the UpdateLooks methods run over
 * all particles and write only into arrays the caller passes in. The velocity module adds to
 * animatedVelocity; the velocity limit and the by-speed modules read velocity plus
 * animatedVelocity, so their results depend on what ran before them. Random picks come from the
 * particle's randomValue, except for forces randomized per frame. The CheckConsistency methods
 * establish ranges that the loops then rely on without testing.
 */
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

// SetScalar also rebuilds the polynomials, which have the scalar multiplied in; writing the scalar
// alone would leave them stale.
void RaiseScalarToZero(MinMaxCurve& curve) { curve.SetScalar(std::max(curve.GetScalar(), 0.0f)); }
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    // Drops the fraction and keeps at least one cycle: 2.7 becomes 2 and 0.4 becomes 1.
    cycles = std::max(std::trunc(cycles), 1.0f);
    // Must follow the tilesY fix: std::clamp needs its upper bound, tilesY - 1, to be no less than
    // 0.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.SetScalar(std::clamp(frameOverTime.GetScalar(), 0.0f, 1.0f));
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        RaiseScalarToZero(*curve);
}

// Keeps the upper end and lowers the other, so a range of 1 to 1 becomes 0.999 to 1.
// SpeedParameter divides by this width.
void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }

// Here the lower end stays and the upper end moves: 1 to 1 becomes 1 to 1.001.
void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + kSmallestSpeedRange); }

void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }

namespace
{
// 0 at birth, 1 at death.
float Age(const ParticleSystemParticles& particles, std::size_t i)
{
    // lifetime is the time left, so a particle that started with 5 and has 4 left is at 0.2.
    return (particles.startLifetime[i] - particles.lifetime[i]) / particles.startLifetime[i];
}

// Where the particle's speed lies in the range, clamped to [0, 1].
float SpeedParameter(const ParticleSystemParticles& particles, std::size_t i, const Vector2f& range)
{
    // Both velocities count, so motion from the velocity module also shifts the by-speed curves.
    const float speed = Magnitude(particles.velocity[i] + particles.animatedVelocity[i]);
    // With a range of 2 to 6, speed 3 gives 0.25, and speeds of 6 or more give 1.
    return std::clamp((speed - range.x) / (range.y - range.x), 0.0f, 1.0f);
}

ColorRGBA32 ColorProduct(const ColorRGBA32& a, const ColorRGBA32& b)
{
    // The product is computed as int, so it can't overflow a byte before the division. 255 leaves
    // the other factor unchanged; 128 times 128 gives 64, the fraction being dropped.
    const auto channel = [](std::uint8_t x, std::uint8_t y) { return static_cast<std::uint8_t>(x * y / 255); };
    return ColorRGBA32(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

Vector3f ToSimulationSpace(const ParticleSpaceTransform& space, const Vector3f& v)
{
    return space.rotate ? space.rotation.MultiplyVector3(v) : v;
}

// Damp(v, limit): the excess over the limit keeps the share 1 - dampen.
float Damp(float v, float limit, float dampen)
{
    const float magnitude = std::fabs(v);
    if (magnitude <= limit)
        return v;
    // With v = -10, limit 4 and dampen 0.25, the excess of 6 shrinks to 4.5 and the result is
    // -8.5. A dampen of 1 cuts straight to the limit, and 0 changes nothing.
    const float damped = limit + (magnitude - limit) * (1.0f - dampen);
    return v < 0.0f ? -damped : damped;
}
} // namespace

// Adds to the angular velocity already there, so this and RotationBySpeedModule can both
// contribute. EvaluateCurve is used even in the constant state, where the value is the maximum
// curve times the scalar.
void RotationModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    const MinMaxCurveEvaluator rate(curve);
    for (std::size_t i = from; i < to; ++i)
        particles.angularVelocity[i] += rate.EvaluateCurve(Age(particles, i), particles.randomValue[i]);
}

namespace
{
// A polynomial that evaluates like a curve whose random number it ignores.
struct PolynomialAxis
{
    PolynomialCurve polynomial;
    float Evaluate(float t, float) const { return polynomial.Evaluate(t); }
};

template <class Axis>
void AddAnimatedVelocity(ParticleSystemParticles& particles, std::size_t from, std::size_t to,
                         const ParticleSpaceTransform& space, const Axis& ax, const Axis& ay, const Axis& az,
                         bool random)
{
    // The array pointers are taken once, so the particle arrays must not be resized during the
    // loop.
    const float* lifetime = particles.lifetime.data();
    const float* startLifetime = particles.startLifetime.data();
    const float* randomValue = particles.randomValue.data();
    Vector3f* animatedVelocity = particles.animatedVelocity.data();
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = (startLifetime[i] - lifetime[i]) / startLifetime[i];
        const Vector3f r = random ? RandomTriple(randomValue[i]) : Vector3f::zero;
        const Vector3f v(ax.Evaluate(age, r.x), ay.Evaluate(age, r.y), az.Evaluate(age, r.z));
        // Adds to the stored value instead of replacing it, so whatever animatedVelocity held
        // before the call stays in the sum.
        animatedVelocity[i] = animatedVelocity[i] + ToSimulationSpace(space, v);
    }
}
} // namespace

void VelocityModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to,
                            const ParticleSpaceTransform& space) const
{
    const MinMaxCurveEvaluator ex(x), ey(y), ez(z);
    // Plain polynomials (the common case) are evaluated without the state checks.
    PolynomialAxis px, py, pz;
    // One axis that is no plain polynomial sends all three to the evaluators, since
    // AddAnimatedVelocity takes a single axis type.
    if (ex.AsPolynomial(px.polynomial) && ey.AsPolynomial(py.polynomial) && ez.AsPolynomial(pz.polynomial))
        AddAnimatedVelocity(particles, from, to, space, px, py, pz, false);
    else
        // Curves that pick nothing at random need no per-particle random numbers.
        AddAnimatedVelocity(particles, from, to, space, ex, ey, ez,
                            ex.UsesRandom() || ey.UsesRandom() || ez.UsesRandom());
}

// Not const, because per-frame randomness advances the module's own generator. The curves give an
// acceleration: it is scaled by dt and added to the lasting velocity, not to animatedVelocity.
void ForceModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt,
                         const ParticleSpaceTransform& space)
{
    const MinMaxCurveEvaluator ex(x), ey(y), ez(z);
    const bool lifelongRandom = !randomizePerFrame && (ex.UsesRandom() || ey.UsesRandom() || ez.UsesRandom());
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = Age(particles, i);
        Vector3f q = Vector3f::zero;
        if (randomizePerFrame)
        {
            // Three numbers are drawn for each particle even if no curve uses them, so the
            // sequence depends on how many particles are processed and in what order.
            q.x = RandomFloat01(random);
            q.y = RandomFloat01(random);
            q.z = RandomFloat01(random);
        }
        else if (lifelongRandom)
            q = RandomTriple(particles.randomValue[i]);
        const Vector3f f(ex.Evaluate(age, q.x), ey.Evaluate(age, q.y), ez.Evaluate(age, q.z));
        particles.velocity[i] = particles.velocity[i] + dt * ToSimulationSpace(space, f);
    }
}

void ClampVelocityModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    const MinMaxCurveEvaluator ex(x), ey(y), ez(z), limit(magnitude);
    for (std::size_t i = from; i < to; ++i)
    {
        const float age = Age(particles, i);
        const Vector3f animated = particles.animatedVelocity[i];
        // The limit applies to the total motion, but only velocity is written. Subtracting the
        // animated part again makes velocity plus animatedVelocity equal the limited total.
        const Vector3f total = particles.velocity[i] + animated;
        if (separateAxis)
        {
            // Separate numbers per axis let the three limits vary independently; the single
            // magnitude limit below uses randomValue directly.
            const Vector3f r = RandomTriple(particles.randomValue[i]);
            const Vector3f limited(Damp(total.x, ex.Evaluate(age, r.x), dampen),
                                   Damp(total.y, ey.Evaluate(age, r.y), dampen),
                                   Damp(total.z, ez.Evaluate(age, r.z), dampen));
            particles.velocity[i] = limited - animated;
        }
        else
        {
            const float speed = Damp(Magnitude(total), limit.EvaluateCurve(age, particles.randomValue[i]), dampen);
            // Only the length changes; the direction of the total is kept.
            particles.velocity[i] = NormalizeSafe(total) * speed - animated;
        }
    }
}

void RotationBySpeedModule::Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const
{
    const MinMaxCurveEvaluator rate(value);
    for (std::size_t i = from; i < to; ++i)
        particles.angularVelocity[i] +=
            rate.EvaluateCurve(SpeedParameter(particles, i, range), particles.randomValue[i]);
}

// Multiplies into colors, so the caller must have filled the array with base colours for every
// particle first. ColorBySpeedModule does the same, and the two tints combine.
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

// Scales the sizes already in the array. A curve value below zero gives size 0 rather than a
// negative size.
void SizeModule::UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const
{
    const MinMaxCurveEvaluator scale(curve);
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        sizes[i] *= std::max(scale.EvaluateCurve(Age(particles, i), particles.randomValue[i]), 0.0f);
}

void SizeBySpeedModule::UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const
{
    const MinMaxCurveEvaluator scale(value);
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
        sizes[i] *= std::max(scale.EvaluateCurve(SpeedParameter(particles, i, range), particles.randomValue[i]), 0.0f);
}

void UVModule::UpdateLooks(const ParticleSystemParticles& particles, float* frames) const
{
    const MinMaxCurveEvaluator frame(frameOverTime);
    const float rowHeight = 1.0f / static_cast<float>(tilesY);
    for (std::size_t i = 0; i < particles.GetParticleCount(); ++i)
    {
        const float r = particles.randomValue[i];
        // Evaluate, unlike EvaluateCurve, returns the plain scalar in the constant state, so a
        // constant frame ignores the curves.
        const float c = cycles * frame.Evaluate(Age(particles, i), r);
        // Keeps only the position within the current cycle: 3 cycles at 0.5 give 1.5, hence 0.5. A
        // value that lands on a whole number wraps to 0, the start of the animation.
        const float d = c - std::floor(c);
        if (animationType == kUVWholeSheet)
        {
            frames[i] = d;
            continue;
        }
        // A random value of exactly 1 would pick the row past the last one.
        const int row = randomRow ? std::min(static_cast<int>(std::floor(static_cast<float>(tilesY) * r)), tilesY - 1)
                                  : rowIndex;
        // Row 2 of 4 with d = 0.5 gives 2.5 times 0.25, or 0.625 of the sheet.
        frames[i] = (static_cast<float>(row) + d) * rowHeight;
    }
}
