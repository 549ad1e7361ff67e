#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"

class Ray;

// An engine-wide service object (settings or per-frame state) with a fixed
// slot in the global manager table. The hooks are driven by the player loop;
// only the physics and network managers give them a body.
class GameManager : public Object
{
public:
    using Super = Object;
    static constexpr int kClassID = 9;
    static constexpr const char* kClassName = "GameManager";
    static constexpr bool kIsAbstract = true;

    GameManager(MemLabelId label, ObjectCreationMode mode);
    // A destroyed manager must never stay reachable through the table.
    ~GameManager() override;

    int GetClassID() const override { return kClassID; }

    virtual void Update();
    virtual void BeginFixedUpdates();
    virtual void BeforeRender();
    virtual void FixedUpdate();
    virtual void EndFixedUpdates();
    virtual void LevelUnloaded();
    // Non-zero when the ray hits a collider within the length.
    virtual std::int32_t RaycastAny(const Ray& ray, float length, int layerMask);
    virtual void PausedUpdate();
    virtual void ApplicationQuit();
    virtual void NetworkUpdate();
};
