#pragma once

// A part of a particle system's behaviour with its own stored settings. Every
// module stores `enabled` first, then pads to a word; the system stores the
// modules in a fixed order, each under its class name.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabledByDefault) : m_Enabled(enabledByDefault) {}
    virtual ~ParticleSystemModule() = default;
    ParticleSystemModule(const ParticleSystemModule&) = delete;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = delete;

    // Clamps the stored values and rebuilds the curves; runs after every transfer.
    virtual void CheckConsistency() {}
    virtual const char* GetName() const = 0;
    // Whether the module's effect depends only on time and the particles' random values.
    virtual bool IsProcedural() const = 0;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    template <class TransferFunction> void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled;
};

// The stored type name of a module is its class name.
#define DECLARE_PARTICLE_MODULE(Name)                                                                                 \
    static const char* GetTypeString() { return #Name; }                                                              \
    const char* GetName() const override { return #Name; }
