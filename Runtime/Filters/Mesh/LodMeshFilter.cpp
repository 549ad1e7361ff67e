/*
 * Keeps the mesh renderer and mesh particle emitter of a game object on the filter's mesh.
 * SetSharedMesh stores a new reference and hands it on at once, while FinishLoad and the message
 * about an added component go through AssignMeshToRenderer, which touches only a receiver whose
 * mesh differs. The emitter is reached through installed hooks, so this code needs no emitter
 * type.
 */
#include "Runtime/Filters/Mesh/LodMeshFilter.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Serialize/TransferNameConversions.h"

namespace
{
constexpr int kMeshParticleEmitterClassID = 87;

void OnDidAddComponent(Object* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(receiver)->AssignMeshToRenderer();
}

MeshParticleEmitterHooks& Emitters()
{
    return InstalledHooks<MeshParticleEmitterHooks>::Get();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

void MeshFilter::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_LodMesh", "m_Mesh");
    RegisterTypeRename("PPtr<LodMesh>", "PPtr<Mesh>");
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponent, Component::kClassID);
}

void MeshFilter::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    // Without a game object the reference is only stored; AssignMeshToRenderer can hand it on
    // later.
    GameObject* owner = GetGameObject();
    if (owner == nullptr)
        return;
    if (auto* renderer = static_cast<MeshRenderer*>(owner->GetComponentExact(MeshRenderer::kClassID)))
        renderer->SetSharedMesh(m_Mesh);
    if (Component* emitter = owner->QueryComponent(kMeshParticleEmitterClassID))
        Emitters().SetMesh(*emitter, m_Mesh);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* mesh = Mesh::InstantiateForFilter(m_Mesh.Resolve(), this);
    // InstantiateForFilter gives back the same mesh once the filter has its own copy, so later
    // calls change no reference.
    if (PPtr<Mesh>(mesh) != m_Mesh)
        SetSharedMesh(mesh);
    return mesh;
}

void MeshFilter::AssignMeshToRenderer()
{
    GameObject* owner = GetGameObject();
    if (owner == nullptr)
        return;
    auto* renderer = static_cast<MeshRenderer*>(owner->GetComponentExact(MeshRenderer::kClassID));
    if (renderer != nullptr && !(renderer->GetSharedMesh() == m_Mesh))
        renderer->SetSharedMesh(m_Mesh);
    Component* emitter = owner->QueryComponent(kMeshParticleEmitterClassID);
    if (emitter != nullptr && !(Emitters().GetMesh(*emitter) == m_Mesh))
        Emitters().SetMesh(*emitter, m_Mesh);
}
