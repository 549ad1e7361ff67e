#pragma once

#include "External/audiokit/Types.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Geometry/Vector3.h"

// The ear of 3D sound: each frame (or fixed step) it tells the kit where it
// is, how fast it moves and where it faces, and it puts the filters of its
// game object on the whole mix.
class AudioListener final : public AudioBehaviour
{
public:
    using Super = AudioBehaviour;
    static constexpr int kClassID = 81;
    static constexpr const char* kClassName = "AudioListener";
    static constexpr bool kIsAbstract = false;

    // How the velocity is kept up to date: resolved on the first update, then kept.
    enum VelocityUpdateMode
    {
        kVelocityUpdateAuto = 0,
        kVelocityUpdateFixed = 1,
        kVelocityUpdateDynamic = 2
    };

    AudioListener(MemLabelId label, ObjectCreationMode mode);
    ~AudioListener() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void AddToManager() override;
    void RemoveFromManager() override;
    void Update() override;
    void FixedUpdate() override;

    // Connects the game object's built-in and script filters to the master
    // group, in component order.
    void ApplyFilters();
    void ReleaseFilters();

    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }

    static void InitializeClass();
    // The most recent output and spectrum of the whole mix, as scripts read
    // them through the listener; the kit's result.
    static audiokit::Result GetOutputData(float* data, int count, int channel);
    static audiokit::Result GetSpectrumData(float* data, int count, int channel, int window);

private:
    // Sends position, velocity, up and forward as the kit's listener 0.
    void DoUpdate();
    // Whether the update of this kind runs, resolving an automatic mode first.
    bool UpdatesIn(VelocityUpdateMode mode);
    Vector3f GetPosition() const;

    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    int m_VelocityUpdateMode = kVelocityUpdateAuto;
};

template <class TransferFunction> void AudioListener::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
