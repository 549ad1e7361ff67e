#pragma once

#include "Runtime/GameCode/Behaviour.h"

// Kept for scenes that carry it: halos are drawn for every camera whose
// culling mask holds their layer, with or without this component.
class HaloLayer final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 125;
    static constexpr const char* kClassName = "HaloLayer";
    static constexpr bool kIsAbstract = false;

    HaloLayer(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AddToManager() override {}
    void RemoveFromManager() override {}
};
