#pragma once

#include "Runtime/GameCode/Behaviour.h"

class Camera;

// Makes the camera of its game object show lens flares: while enabled in an
// active game object the camera has its own fade for every flare.
class FlareLayer final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 124;
    static constexpr const char* kClassName = "FlareLayer";
    static constexpr bool kIsAbstract = false;

    FlareLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    // The camera whose fades were made, so they go even when the camera left first.
    const Camera* m_Camera = nullptr;
};
