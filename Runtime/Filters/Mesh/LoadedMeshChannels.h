#pragma once

#include <functional>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

// What the answers other subsystems get from meshes share: a Mesh found by
// its instance ID among the loaded objects, its user list, and one vertex
// channel copied out of the interleaved vertex data.
inline Mesh* FindLoadedMesh(int instanceID)
{
    return instanceID == 0 ? nullptr : DynamicCast<Mesh>(LookUpLoadedObject(instanceID));
}

// The user hears the mesh's messages until it unlinks its node.
inline void AddLoadedMeshUser(int instanceID, IntrusiveListNode<Object>& user)
{
    if (Mesh* mesh = FindLoadedMesh(instanceID))
        mesh->GetObjectUsers().PushBack(user);
}

// One value per vertex, or nothing when the mesh lacks the channel. read is a
// Mesh getter, or a callable taking the mesh and the output array.
template <class T, class Read> std::vector<T> CopyMeshChannel(const Mesh& mesh, int channel, Read read)
{
    if (!mesh.GetVertexData().HasChannel(channel))
        return {};
    std::vector<T> values(mesh.GetVertexCount());
    std::invoke(read, mesh, values.data());
    return values;
}

// The channels every sampler of a mesh's surface reads, into an out record
// with positions, normals and colours (ColorRGBA32).
template <class Out> void CopySurfaceChannels(const Mesh& mesh, Out& out)
{
    out.positions = CopyMeshChannel<Vector3f>(mesh, kShaderChannelVertex, &Mesh::GetVertices);
    out.normals = CopyMeshChannel<Vector3f>(mesh, kShaderChannelNormal, &Mesh::GetNormals);
    out.colors = CopyMeshChannel<ColorRGBA32>(mesh, kShaderChannelColor, &Mesh::GetColors32);
}
