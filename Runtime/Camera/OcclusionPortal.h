#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/Vector3.h"

// A door of the baked occlusion data. While closed, the occlusion query hides
// what lies behind it; it keeps the scene's gate bit in step with its own
// state and its game object's, and a deactivated portal never blocks sight.
class OcclusionPortal : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 41;
    static constexpr const char* kClassName = "OcclusionPortal";
    static constexpr bool kIsAbstract = false;

    OcclusionPortal(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Also runs when the game object is activated.
    void FinishLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    // The portal's own state while its game object is active; open otherwise.
    bool IsGateOpen() const;
    bool GetOpen() const { return m_Open; }
    void SetOpen(bool open);
    // -1 until the scene's next rebuild binds the portal to a gate.
    int GetGateIndex() const { return gateIndex; }
    void SetGateIndex(int index) { gateIndex = index; }

    const Vector3f& GetCenter() const { return m_Center; }
    const Vector3f& GetSize() const { return m_Size; }

private:
    void PushGateState(bool open) const;

    Vector3f m_Center {0, 0, 0};
    Vector3f m_Size {1, 1, 1};
    int gateIndex = -1;
    bool m_Open = true;
};

template <class TransferFunction> void OcclusionPortal::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Open, "m_Open");
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Size, "m_Size");
}
