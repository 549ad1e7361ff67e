#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Transform;

// Stands for one baked off-mesh connection and owns its run-time state:
// whether agents may use it and what crossing it costs.
class OffMeshLink : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 191;
    static constexpr const char* kClassName = "OffMeshLink";
    static constexpr bool kIsAbstract = false;
    static constexpr std::uint32_t kNotBaked = 0xFFFFFFFFu;

    OffMeshLink(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // The baked state is the scene's; a reset keeps it.
    void Reset() override {}
    // Hands ownership, a free connection, activation and cost to the mesh.
    void FinishLoad(int awakeMode) override;

    bool GetActivated() const { return m_Activated; }
    // The component keeps the value even when the mesh refuses it.
    void SetActivated(bool activated);
    float GetCostOverride() const { return m_CostOverride; }
    void SetCostOverride(float cost);
    // Whether an agent is crossing, on the mesh the crowd runs on.
    bool GetOccupied() const;

    std::uint32_t GetDtPolyRef() const { return m_DtPolyRef; }
    void SetDtPolyRef(std::uint32_t ref) { m_DtPolyRef = ref; }

private:
    PPtr<Transform> m_Start;
    PPtr<Transform> m_End;
    std::uint32_t m_DtPolyRef = kNotBaked;
    float m_CostOverride = -1.0f;
    bool m_BiDirectional = true;
    bool m_Activated = true;
};

template <class TransferFunction> void OffMeshLink::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kPolyRefMetaFlags = 1;
    Super::Transfer(transfer);
    transfer.Transfer(m_Start, "m_Start");
    transfer.Transfer(m_End, "m_End");
    transfer.Transfer(m_DtPolyRef, "m_DtPolyRef", kPolyRefMetaFlags);
    transfer.Transfer(m_CostOverride, "m_CostOverride");
    transfer.Align();
    transfer.Transfer(m_BiDirectional, "m_BiDirectional");
    transfer.Transfer(m_Activated, "m_Activated");
}
