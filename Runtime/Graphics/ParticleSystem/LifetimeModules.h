#pragma once

#include <cstddef>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Utilities/XorShiftRandom.h"

struct ParticleSystemParticles;

// The modules that change particles as they age or move. The simulation
// modules (rotation, velocity, force, velocity limit, rotation by speed) run
// in the system's job, each over particles [from, to); the look modules
// (colour, size, texture sheet and their by-speed forms) only compute what is
// drawn and never write the particle buffer. All are disabled by default.

// The per-particle arrays the renderer draws from, filled by
// ParticleSystem::UpdateLooks.
struct ParticleSystemLooks
{
    ColorRGBA32* color = nullptr;
    float* size = nullptr;
    // In [0, 1); written only while the texture-sheet module is enabled.
    float* frame = nullptr;
};

// How a module's vector reaches the simulation space: unchanged, or rotated
// by the 3×3 part of `rotation`.
struct ParticleSpaceTransform
{
    bool rotate = false;
    Matrix4x4f rotation;
};

class SizeModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(SizeModule)
    SizeModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
    bool IsProcedural() const override { return true; }
    void UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const;

    MinMaxCurve curve;
};

class RotationModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(RotationModule)
    RotationModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
    bool IsProcedural() const override { return curve.IsOptimized(); }
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const;

    // Radians per second.
    MinMaxCurve curve;
};

class ColorModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(ColorModule)
    ColorModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
    bool IsProcedural() const override { return true; }
    void UpdateLooks(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;

    MinMaxGradient gradient;
};

enum UVAnimationType
{
    kUVWholeSheet = 0,
    kUVSingleRow = 1
};

class UVModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(UVModule)
    UVModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
    void CheckConsistency() override;
    bool IsProcedural() const override { return true; }
    void UpdateLooks(const ParticleSystemParticles& particles, float* frames) const;

    MinMaxCurve frameOverTime;
    int tilesX = 1;
    int tilesY = 1;
    // 0: the frame runs over the whole sheet; 1: along one row.
    int animationType = 0;
    int rowIndex = 0;
    // A whole number stored as a float.
    float cycles = 1.0f;
    bool randomRow = true;
};

// x, y and z curves, and whether they are given in world space.
class AxisCurvesModule : public ParticleSystemModule
{
public:
    AxisCurvesModule() : ParticleSystemModule(false) {}

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    bool inWorldSpace = false;

protected:
    template <class TransferFunction> void TransferAxes(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
    }
    bool AxesOptimized() const { return x.IsOptimized() && y.IsOptimized() && z.IsOptimized(); }
};

class VelocityModule final : public AxisCurvesModule
{
public:
    DECLARE_PARTICLE_MODULE(VelocityModule)
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Align();
    }
    bool IsProcedural() const override { return AxesOptimized(); }
    // Sets this step's animated velocity from the curves at each particle's age.
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to,
                const ParticleSpaceTransform& space) const;
};

class ForceModule final : public AxisCurvesModule
{
public:
    DECLARE_PARTICLE_MODULE(ForceModule)
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferAxes(transfer);
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
    bool IsProcedural() const override { return !randomizePerFrame && AxesOptimized(); }
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt,
                const ParticleSpaceTransform& space);

    bool randomizePerFrame = false;
    // Drawn from only with randomizePerFrame.
    XorShiftRandom random{0};
};

class ClampVelocityModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(ClampVelocityModule)
    ClampVelocityModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
    void CheckConsistency() override;
    bool IsProcedural() const override { return false; }
    // Excess speed over the limit shrinks by `dampen` in each step.
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve z;
    MinMaxCurve magnitude;
    bool separateAxis = false;
    float dampen = 1.0f;
};

// A curve over a speed range (range.x to range.y).
template <class Value>
class BySpeedModule : public ParticleSystemModule
{
public:
    BySpeedModule() : ParticleSystemModule(false) {}

    Value value;
    Vector2f range{0.0f, 1.0f};

protected:
    template <class TransferFunction> void TransferBySpeed(TransferFunction& transfer, const char* valueName)
    {
        TransferEnabled(transfer);
        transfer.Transfer(value, valueName);
        transfer.Transfer(range, "range");
    }
};

class SizeBySpeedModule final : public BySpeedModule<MinMaxCurve>
{
public:
    DECLARE_PARTICLE_MODULE(SizeBySpeedModule)
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBySpeed(transfer, "curve"); }
    void CheckConsistency() override;
    bool IsProcedural() const override { return true; }
    void UpdateLooks(const ParticleSystemParticles& particles, float* sizes) const;
};

class RotationBySpeedModule final : public BySpeedModule<MinMaxCurve>
{
public:
    DECLARE_PARTICLE_MODULE(RotationBySpeedModule)
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TransferBySpeed(transfer, "curve"); }
    void CheckConsistency() override;
    bool IsProcedural() const override { return false; }
    void Update(ParticleSystemParticles& particles, std::size_t from, std::size_t to) const;
};

class ColorBySpeedModule final : public BySpeedModule<MinMaxGradient>
{
public:
    DECLARE_PARTICLE_MODULE(ColorBySpeedModule)
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferBySpeed(transfer, "gradient");
    }
    void CheckConsistency() override;
    bool IsProcedural() const override { return true; }
    void UpdateLooks(const ParticleSystemParticles& particles, ColorRGBA32* colors) const;
};
