#pragma once

#include <optional>

#include "External/physicskit/Descriptors.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace physicskit {
class Material;
}

// The surface of a collider: friction, bounciness, how two touching surfaces
// combine them and an optional second friction along one direction. Each
// material owns one kit material in the dynamics scene and keeps it in step
// with its fields; when it is the physics manager's default material, the
// changes that matter reach kit material 0 as well.
class PhysicMaterial final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 134;
    static constexpr const char* kClassName = "PhysicMaterial";
    static constexpr bool kIsAbstract = false;

    PhysicMaterial(MemLabelId label, ObjectCreationMode mode);
    ~PhysicMaterial() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Builds or reloads the kit material from the fields.
    void FinishLoad(int awakeMode) override;
    void Reset() override;

    static void InitializeClass();

    float GetDynamicFriction() const { return m_DynamicFriction; }
    void SetDynamicFriction(float value);
    float GetStaticFriction() const { return m_StaticFriction; }
    void SetStaticFriction(float value);
    float GetBounciness() const { return m_Bounciness; }
    // Passed to the kit unclamped: the kit's own validation applies.
    void SetBounciness(float value);
    int GetFrictionCombine() const { return m_FrictionCombine; }
    void SetFrictionCombine(int mode);
    int GetBounceCombine() const { return m_BounceCombine; }
    void SetBounceCombine(int mode);
    float GetDynamicFriction2() const { return m_DynamicFriction2; }
    void SetDynamicFriction2(float value);
    float GetStaticFriction2() const { return m_StaticFriction2; }
    void SetStaticFriction2(float value);
    Vector3f GetFrictionDirection2() const { return m_FrictionDirection2; }
    void SetFrictionDirection2(const Vector3f& direction);

    // -1 until the kit material exists.
    int GetMaterialIndex() const { return m_MaterialIndex; }
    const physicskit::Material* GetKitMaterial() const { return m_KitMaterial; }
    int GetOwnerInstanceID() const { return m_Owner; }

    // Copies the kit material into kit material 0 of the dynamics scene.
    void CopyToDefaultMaterial() const;
    // A direction shorter than 0.1 switches anisotropic friction off.
    void UpdateAnisotropy();

    // Releases the kit material and returns what it described; empty when it had none.
    std::optional<physicskit::MaterialDesc> DetachKitMaterial();
    void AttachKitMaterial(physicskit::Material* material);

    // The collider's own copy of material (or of the reset values when there
    // is none); a material already owned by that collider is returned as is.
    static PhysicMaterial* InstantiateForCollider(PhysicMaterial* material, Object* collider);

private:
    physicskit::MaterialDesc MakeKitDesc() const;
    void RefreshDefaultMaterial() const;
    void CopySettingsFrom(const PhysicMaterial& source);

    Vector3f m_FrictionDirection2;
    int m_FrictionCombine;
    int m_BounceCombine;
    float m_DynamicFriction;
    float m_StaticFriction;
    float m_Bounciness;
    float m_DynamicFriction2;
    float m_StaticFriction2;
    int m_MaterialIndex = -1;
    physicskit::Material* m_KitMaterial = nullptr;
    int m_Owner = 0;
};

template <class TransferFunction> void PhysicMaterial::Transfer(TransferFunction& transfer)
{
    // Shown only in the debug inspector.
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;

    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_DynamicFriction, "dynamicFriction", kDebugOnlyMetaFlag);
    transfer.Transfer(m_StaticFriction, "staticFriction", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Bounciness, "bounciness", kDebugOnlyMetaFlag);
    transfer.Transfer(m_FrictionCombine, "frictionCombine");
    transfer.Transfer(m_BounceCombine, "bounceCombine");
    transfer.Transfer(m_FrictionDirection2, "frictionDirection2");
    transfer.Transfer(m_DynamicFriction2, "dynamicFriction2");
    transfer.Transfer(m_StaticFriction2, "staticFriction2");
}
