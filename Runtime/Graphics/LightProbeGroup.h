#pragma once

#include "Runtime/BaseClasses/Component.h"

// Marks where light probes were placed when the lighting was baked. The
// player keeps it only so the level's game objects load whole.
class LightProbeGroup : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 220;
    static constexpr const char* kClassName = "LightProbeGroup";
    static constexpr bool kIsAbstract = false;

    LightProbeGroup(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
};
