#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"

class Camera;

// A camera's own sky: a material drawn around the camera as an infinitely
// distant cube. The camera looks the component up each time it renders, so it
// joins no manager.
class Skybox final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 45;
    static constexpr const char* kClassName = "Skybox";
    static constexpr bool kIsAbstract = false;

    Skybox(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void AddToManager() override {}
    void RemoveFromManager() override {}

    Material* GetMaterial() const { return m_CustomSkybox.Resolve(); }
    void SetMaterial(Material* material) { m_CustomSkybox = material; }

    // Draws material around camera under the device's current view matrix,
    // which the caller has set to the camera's, with render target and
    // viewport; the device's matrices are as before afterwards. Nothing
    // without a material.
    static void RenderSkybox(Material* material, Camera& camera);

private:
    PPtr<Material> m_CustomSkybox;
};

template <class TransferFunction> void Skybox::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_CustomSkybox, "m_CustomSkybox", kSettingMetaFlags);
}
