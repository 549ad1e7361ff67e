#pragma once

#include "Runtime/BaseClasses/Component.h"

// A component with no data and no behaviour of its own. Scene files may still
// hold one, so it loads, stays on its game object and is written back.
class Pipeline final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 17;
    static constexpr const char* kClassName = "Pipeline";
    static constexpr bool kIsAbstract = false;

    Pipeline(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
};

template <class TransferFunction> void Pipeline::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
