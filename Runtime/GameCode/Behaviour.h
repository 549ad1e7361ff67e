#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// A component that can be switched on and off and may take part in the
// per-frame passes. It is in its passes exactly while it is enabled and its
// game object is active; UpdateEnabledState is the one place where it joins or
// leaves them.
class Behaviour : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 8;
    static constexpr const char* kClassName = "Behaviour";
    static constexpr bool kIsAbstract = true;

    Behaviour(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    void FinishLoad(int awakeMode) override;
    void Deactivate(int mode) override;
    DECLARE_OBJECT_SERIALIZE()

    // The per-pass operations; a class overrides those of the passes it joins.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void SetEnabled(bool enabled);
    // Join and leave the managers whose passes the class wants, through
    // AddBehaviour and RemoveFromListNode on its own nodes.
    virtual void AddToManager() = 0;
    virtual void RemoveFromManager() = 0;

    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsAddedToManager() const { return m_IsAdded; }
    void UpdateEnabledState(bool active);

    static void InitializeClass();
    static void CleanupClass();

private:
    bool HasActiveGameObject();

    std::uint8_t m_Enabled = 1;
    bool m_IsAdded = false;
};

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kEnabledMetaFlags = 257;
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}
