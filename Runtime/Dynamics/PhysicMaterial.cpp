/*
 * Keeps friction and bounce settings in its own fields and mirrors them into a kit material.
 * FinishLoad creates or updates the kit material from a full descriptor, while the setters change
 * the field first and then the live kit material if there is one. The direction of anisotropy goes
 * through UpdateAnisotropy, apart from the descriptor. When this is the manager's default
 * material, CopyToDefaultMaterial copies the kit material's state to the scene's material 0, so
 * the kit material has to be current before that copy.
 */
#include "Runtime/Dynamics/PhysicMaterial.h"

#include <algorithm>
#include <string>

#include "External/physicskit/Material.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Serialize/TransferNameConversions.h"

namespace
{
constexpr float kDefaultFriction = 0.4f;
constexpr float kMinAnisotropyLength = 0.1f;
} // namespace

PhysicMaterial::PhysicMaterial(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode)
{
    // During construction this runs PhysicMaterial's own Reset, which gives the settings their
    // defaults before anything reads them.
    Reset();
}

PhysicMaterial::~PhysicMaterial()
{
    // Released through the scene the material itself names, not through the current dynamics
    // scene.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->getScene().releaseMaterial(*m_KitMaterial);
}

void PhysicMaterial::InitializeClass()
{
    RegisterFieldRename("PhysicMaterial", "bouncyness", "bounciness");
}

void PhysicMaterial::Reset()
{
    Super::Reset();
    m_FrictionDirection2 = Vector3f::zero;
    m_FrictionCombine = physicskit::CombineAverage;
    m_BounceCombine = physicskit::CombineAverage;
    m_DynamicFriction = kDefaultFriction;
    m_StaticFriction = kDefaultFriction;
    m_Bounciness = 0.0f;
    m_DynamicFriction2 = 0.0f;
    m_StaticFriction2 = 0.0f;
}

physicskit::MaterialDesc PhysicMaterial::MakeKitDesc() const
{
    physicskit::MaterialDesc desc;
    desc.dynamicFriction = m_DynamicFriction;
    desc.staticFriction = m_StaticFriction;
    // A bounciness of 1.5 reaches the descriptor as 1; the field keeps 1.5.
    desc.restitution = std::clamp(m_Bounciness, 0.0f, 1.0f);
    desc.dynamicFrictionV = m_DynamicFriction2;
    desc.staticFrictionV = m_StaticFriction2;
    desc.frictionCombineMode = static_cast<std::uint32_t>(m_FrictionCombine);
    desc.restitutionCombineMode = static_cast<std::uint32_t>(m_BounceCombine);
    return desc;
}

void PhysicMaterial::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    physicskit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    const physicskit::MaterialDesc desc = MakeKitDesc();
    // Loading into the existing kit material keeps the object and its index; only a first load
    // creates one.
    if (m_KitMaterial != nullptr)
        m_KitMaterial->loadFromDesc(desc);
    else
        AttachKitMaterial(scene->createMaterial(desc));
    // The descriptor carries no friction direction, so it is set separately, and before the
    // refresh, which copies from the kit material.
    UpdateAnisotropy();
    RefreshDefaultMaterial();
}

void PhysicMaterial::UpdateAnisotropy()
{
    if (m_KitMaterial == nullptr)
        return;
    const float length = Magnitude(m_FrictionDirection2);
    const std::uint32_t flags = m_KitMaterial->getFlags();
    // A direction too short to normalise reliably turns anisotropy off: (0.05, 0, 0) is under 0.1
    // and clears the flag, while (0, 0, 2) becomes (0, 0, 1) and sets it. The other flags are kept
    // in both cases.
    if (length < kMinAnisotropyLength)
    {
        m_KitMaterial->setDirOfAnisotropy(physicskit::Vec3 {});
        m_KitMaterial->setFlags(flags & ~physicskit::MaterialFlagAnisotropic);
    }
    else
    {
        m_KitMaterial->setDirOfAnisotropy(ToKitVector(m_FrictionDirection2 / length));
        m_KitMaterial->setFlags(flags | physicskit::MaterialFlagAnisotropic);
    }
}

void PhysicMaterial::CopyToDefaultMaterial() const
{
    physicskit::Scene* scene = GetDynamicsScene();
    if (m_KitMaterial == nullptr || scene == nullptr)
        return;
    physicskit::MaterialDesc desc;
    // Read from the kit material rather than from the fields, so material 0 gets the values as the
    // kit holds them.
    m_KitMaterial->saveToDesc(desc);
    scene->getMaterialFromIndex(0)->loadFromDesc(desc);
}

void PhysicMaterial::RefreshDefaultMaterial() const
{
    const PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr && manager->IsDefaultMaterial(this))
        CopyToDefaultMaterial();
}

std::optional<physicskit::MaterialDesc> PhysicMaterial::DetachKitMaterial()
{
    if (m_KitMaterial == nullptr)
        return std::nullopt;
    // The state is saved before the release, so the caller can make a new kit material from it and
    // pass that to AttachKitMaterial. Until then m_MaterialIndex keeps its old value.
    physicskit::MaterialDesc desc;
    m_KitMaterial->saveToDesc(desc);
    m_KitMaterial->getScene().releaseMaterial(*m_KitMaterial);
    m_KitMaterial = nullptr;
    return desc;
}

void PhysicMaterial::AttachKitMaterial(physicskit::Material* material)
{
    m_KitMaterial = material;
    // The index is cached with the pointer, and -1 stands for no kit material.
    m_MaterialIndex = material != nullptr ? material->getMaterialIndex() : -1;
}

// The plain frictions leave kit material 0 alone: they reach it at the next
// load of this material or of the manager.
void PhysicMaterial::SetDynamicFriction(float value)
{
    // The field is set even without a kit material; FinishLoad passes it on when it makes one.
    m_DynamicFriction = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFriction(value);
}

void PhysicMaterial::SetStaticFriction(float value)
{
    m_StaticFriction = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFriction(value);
}

void PhysicMaterial::SetBounciness(float value)
{
    m_Bounciness = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitution(value);
    // Comes after the kit setter, because the refresh copies from the kit material and not from
    // m_Bounciness.
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetFrictionCombine(int mode)
{
    m_FrictionCombine = mode;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setFrictionCombineMode(static_cast<std::uint32_t>(mode));
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetBounceCombine(int mode)
{
    m_BounceCombine = mode;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setRestitutionCombineMode(static_cast<std::uint32_t>(mode));
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetDynamicFriction2(float value)
{
    m_DynamicFriction2 = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setDynamicFrictionV(value);
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetStaticFriction2(float value)
{
    m_StaticFriction2 = value;
    if (m_KitMaterial != nullptr)
        m_KitMaterial->setStaticFrictionV(value);
    RefreshDefaultMaterial();
}

void PhysicMaterial::SetFrictionDirection2(const Vector3f& direction)
{
    m_FrictionDirection2 = direction;
    // Does nothing without a kit material; the stored direction is then applied by FinishLoad.
    UpdateAnisotropy();
    RefreshDefaultMaterial();
}

void PhysicMaterial::CopySettingsFrom(const PhysicMaterial& source)
{
    // Copies only the settings: the name, owner and kit material stay the target's own. Nothing is
    // sent to the kit here, so FinishLoad has to follow.
    m_FrictionDirection2 = source.m_FrictionDirection2;
    m_FrictionCombine = source.m_FrictionCombine;
    m_BounceCombine = source.m_BounceCombine;
    m_DynamicFriction = source.m_DynamicFriction;
    m_StaticFriction = source.m_StaticFriction;
    m_Bounciness = source.m_Bounciness;
    m_DynamicFriction2 = source.m_DynamicFriction2;
    m_StaticFriction2 = source.m_StaticFriction2;
}

PhysicMaterial* PhysicMaterial::InstantiateForCollider(PhysicMaterial* material, Object* collider)
{
    // An instance belongs to one collider. If collider 12 asks again with its own instance, it
    // gets the same one back; collider 15 passing that instance gets a copy. A null collider
    // counts as owner 0.
    const int owner = collider != nullptr ? collider->GetInstanceID() : 0;
    if (material != nullptr && material->m_Owner == owner)
        return material;

    // A new runtime object, made with the reset values.
    auto* instance =
        static_cast<PhysicMaterial*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (material != nullptr)
    {
        instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
        instance->CopySettingsFrom(*material);
    }
    else
    {
        instance->SetName("Default (Instance)");
    }
    instance->m_Owner = owner;
    // Comes last, because it builds the kit material from the settings copied above; without a
    // scene the instance is returned with no kit material.
    instance->FinishLoad(0);
    return instance;
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicMaterial)
