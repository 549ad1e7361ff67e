#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/BitField.h"

// Projects its material onto every renderer inside its frustum (blob shadows,
// decals): when the render loops reach its queue it culls the scene with its
// own frustum and draws each receiver again with its material.
class Projector final : public Behaviour, public Renderable
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 119;
    static constexpr const char* kClassName = "Projector";
    static constexpr bool kIsAbstract = false;

    // Where a projector without a material, or with one at the default
    // opaque queue, is drawn: right as the transparent objects start.
    static constexpr int kDefaultQueue = 2501;

    Projector(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // The queue is taken here, so a later queue change of the material
    // takes effect the next time the projector is enabled.
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    // A perspective projector keeps near at least 0.01 and far at least 0.01 beyond near.
    void GetClipPlanes(float& outNear, float& outFar) const;
    Matrix4x4f GetProjectionMatrix() const;

    // Draws the receivers for the render manager's current camera.
    void RenderRenderable() override;

    float GetNearClipPlane() const { return m_NearClipPlane; }
    void SetNearClipPlane(float value) { m_NearClipPlane = value; }
    float GetFarClipPlane() const { return m_FarClipPlane; }
    void SetFarClipPlane(float value) { m_FarClipPlane = value; }
    float GetFieldOfView() const { return m_FieldOfView; }
    void SetFieldOfView(float value) { m_FieldOfView = value; }
    float GetAspectRatio() const { return m_AspectRatio; }
    void SetAspectRatio(float value) { m_AspectRatio = value; }
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value) { m_Orthographic = value; }
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value) { m_OrthographicSize = value; }
    std::uint32_t GetIgnoreLayers() const { return m_IgnoreLayers.m_Bits; }
    void SetIgnoreLayers(std::uint32_t layers) { m_IgnoreLayers.m_Bits = layers; }
    Material* GetMaterial() const { return m_Material.Resolve(); }
    void SetMaterial(Material* material) { m_Material = material; }
    // Scripts store the reference by instance ID, a destroyed material's too.
    void SetMaterial(PPtr<Material> material) { m_Material = material; }

private:
    float m_NearClipPlane = 0.1f;
    float m_FarClipPlane = 100.0f;
    float m_FieldOfView = 60.0f;
    float m_AspectRatio = 1.0f;
    bool m_Orthographic = false;
    float m_OrthographicSize = 10.0f;
    BitField m_IgnoreLayers {0};
    PPtr<Material> m_Material;
};

template <class TransferFunction> void Projector::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_NearClipPlane, "m_NearClipPlane", kSettingMetaFlags);
    transfer.Transfer(m_FarClipPlane, "m_FarClipPlane", kSettingMetaFlags);
    transfer.Transfer(m_FieldOfView, "m_FieldOfView", kSettingMetaFlags);
    transfer.Transfer(m_AspectRatio, "m_AspectRatio");
    transfer.Transfer(m_Orthographic, "m_Orthographic");
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "m_OrthographicSize");
    transfer.Transfer(m_Material, "m_Material", kSettingMetaFlags);
    transfer.Transfer(m_IgnoreLayers, "m_IgnoreLayers");
}
