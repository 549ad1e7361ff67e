/*
 * Moves mesh data between script arrays and native meshes, and merges several meshes into one.
 * Reads make a new managed array and fill it from the mesh, either by a channel getter or by a
 * block copy; writes hand the array's elements and count to Mesh, which does most of the checking.
 * The combine calls first turn managed records into native ones, so the combiners see no managed
 * references. For static batching, CombineVertices creates and returns the mesh, and
 * CombineIndices then needs an existing mesh to put the indices in. Three tables, one for each
 * managed class, make the functions known to the runtime.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMeshes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMeshRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshCombiner.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.Mesh, MeshFilter and
// StaticBatchingUtility: channels copied between script arrays and the
// mesh's interleaved vertices, triangles by submesh, and combines whose
// records carry managed references.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsMeshBindings
{
using ReceiverBindingHelpers::Receiver;

// Supplies ManagedToNativeMesh; the two lines after it do the same for Renderer and GameObject.
// The combine calls use them on references found inside records.
DEFINE_MANAGED_TO_NATIVE(Mesh)
DEFINE_MANAGED_TO_NATIVE(Renderer)
DEFINE_MANAGED_TO_NATIVE(GameObject)

// Past this the indices no longer fit 16 bits; the message keeps the number
// scripts have always been told.
constexpr std::uint32_t kTooManyVertices = 65536;

// Gives a wrapper that a script has just constructed its native mesh. The order matters: the mesh
// gets its instance ID and default state before it is bound, and is bound before FinishLoad
// completes it.
void CreateMesh(MonoObject* self)
{
    auto* mesh = static_cast<Mesh*>(CreateObjectOfClass<Mesh>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(mesh);
    mesh->Reset();
    BindManagedWrapper(self, *mesh);
    mesh->FinishLoad(Mesh::kAwakeCreated);
}

// A new array of the vertex count filled by fill, or an empty one while the
// mesh lacks the channel.
template <class Element, class Fill>
MonoArray* ChannelArray(const Mesh& mesh, int channel, MonoClass* elementClass, Fill fill)
{
    // A missing channel counts as zero elements: a mesh of 100 vertices without normals gives an
    // array of length 0, with normals one of length 100. Scripts thus get an array and not null,
    // and fill is not called for the empty case.
    const std::uint32_t count = mesh.GetVertexData().HasChannel(channel) ? mesh.GetVertexCount() : 0;
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    if (count != 0)
        fill(ManagedArrayElements<Element>(array));
    return array;
}

MonoArray* GetVertices(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    // The element type and the managed class have to describe the same layout, because the getter
    // writes native vectors directly into the array's storage. The other channel getters follow
    // the same rule.
    return ChannelArray<Vector3f>(mesh, kShaderChannelVertex, GetCommonScriptingClass(kCommonVector3),
                                  [&mesh](Vector3f* out) { mesh.GetVertices(out); });
}

void SetVertices(MonoObject* self, MonoArray* vertices)
{
    const auto [count, elements] = ArrayContents<Vector3f>(vertices);
    // 65535 vertices are accepted and 65536 are refused. The test comes before the receiver is
    // looked up, and a refusal only logs, so the mesh keeps the vertices it had.
    if (static_cast<std::uint32_t>(count) >= kTooManyVertices)
    {
        LogConsoleMessage("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 0, __FILE__,
                          __LINE__, kLogError);
        return;
    }
    Receiver<Mesh>(self).SetVertices(elements, count);
}

MonoArray* GetNormals(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    return ChannelArray<Vector3f>(mesh, kShaderChannelNormal, GetCommonScriptingClass(kCommonVector3),
                                  [&mesh](Vector3f* out) { mesh.GetNormals(out); });
}

MonoArray* GetTangents(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    return ChannelArray<Vector4f>(mesh, kShaderChannelTangent, GetCommonScriptingClass(kCommonVector4),
                                  [&mesh](Vector4f* out) { mesh.GetTangents(out); });
}

// Set picks both the channel tested for presence and the set that is read, so the two have to
// agree. Set 0 is uv and set 1 is uv2; the table creates no other instances.
template <int Set>
MonoArray* GetUV(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    return ChannelArray<Vector2f>(mesh, Set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1,
                                  GetCommonScriptingClass(kCommonVector2),
                                  [&mesh](Vector2f* out) { mesh.GetUV(Set, out); });
}

// Reads the same colour channel as GetColors32 does. The two differ in the element type that they
// ask the mesh for and in the managed class of the array.
MonoArray* GetColors(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    return ChannelArray<ColorRGBAf>(mesh, kShaderChannelColor, GetCommonScriptingClass(kCommonColor),
                                    [&mesh](ColorRGBAf* out) { mesh.GetColors(out); });
}

MonoArray* GetColors32(MonoObject* self)
{
    const Mesh& mesh = Receiver<Mesh>(self);
    return ChannelArray<ColorRGBA32>(mesh, kShaderChannelColor, GetCommonScriptingClass(kCommonColor32),
                                     [&mesh](ColorRGBA32* out) { mesh.GetColors32(out); });
}

// The engine removes the channel for an empty array and refuses one of
// another length than the vertex count.
template <class Element, void (Mesh::*Set)(const Element*, std::uint32_t)>
void SetChannel(MonoObject* self, MonoArray* values)
{
    // The array is unpacked before the receiver is looked up. The setter is a template argument,
    // so one body serves normals, tangents and both colour formats.
    const auto [count, elements] = ArrayContents<Element>(values);
    (Receiver<Mesh>(self).*Set)(elements, count);
}

// Separate from SetChannel because Mesh::SetUV takes the set's number as an extra first argument
// and so does not fit that template's member pointer.
template <int Set>
void SetUV(MonoObject* self, MonoArray* values)
{
    const auto [count, elements] = ArrayContents<Vector2f>(values);
    Receiver<Mesh>(self).SetUV(Set, elements, count);
}

// Copies a native block into a new managed array byte for byte. The size has to be that of the
// managed element as well as the native one, and the element type must hold no managed references,
// since memcpy bypasses the garbage collector's bookkeeping. Three matrices of 64 bytes, for
// example, are copied as one block of 192.
MonoArray* CopyToNewArray(MonoClass* elementClass, const void* elements, std::size_t count, std::size_t size)
{
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, count);
    // With no elements the source pointer may be null, so both the address lookup and the copy are
    // skipped and the empty array is returned.
    if (count != 0)
        std::memcpy(mono_array_addr_with_size(array, static_cast<int>(size), 0), elements, count * size);
    return array;
}

MonoArray* GetBoneWeights(MonoObject* self)
{
    const dynamic_array<BoneInfluence>& skin = Receiver<Mesh>(self).GetSkin();
    // The class is looked up by name here, whereas the vector, colour and matrix types come from
    // the common classes. BoneInfluence must keep the field order and size of the managed
    // BoneWeight, as entries are copied whole in both directions.
    return CopyToNewArray(GetMonoManager()->GetEngineClass("BoneWeight"), skin.data(), skin.size(),
                          sizeof(BoneInfluence));
}

void SetBoneWeights(MonoObject* self, MonoArray* weights)
{
    const auto [count, elements] = ArrayContents<BoneInfluence>(weights);
    Receiver<Mesh>(self).SetBoneWeights(elements, count);
}

MonoArray* GetBindPoses(MonoObject* self)
{
    const dynamic_array<Matrix4x4f>& poses = Receiver<Mesh>(self).GetBindPoses();
    return CopyToNewArray(GetCommonScriptingClass(kCommonMatrix4x4), poses.data(), poses.size(),
                          sizeof(Matrix4x4f));
}

void SetBindPoses(MonoObject* self, MonoArray* poses)
{
    const auto [count, elements] = ArrayContents<Matrix4x4f>(poses);
    Receiver<Mesh>(self).SetBindPoses(elements, count);
}

int GetVertexCount(MonoObject* self)
{
    return static_cast<int>(Receiver<Mesh>(self).GetVertexCount());
}

int GetSubMeshCount(MonoObject* self)
{
    return static_cast<int>(Receiver<Mesh>(self).GetSubMeshCount());
}

void SetSubMeshCount(MonoObject* self, int count)
{
    Receiver<Mesh>(self).SetSubMeshCount(static_cast<std::uint32_t>(count));
}

MonoArray* IndexArray(const LabelledUInt32Vector& indices)
{
    // Unsigned values are copied into an array of signed 32-bit integers. The size is equal and
    // the bits are unchanged, and a 16-bit index is far below the point where the sign would
    // differ.
    return CopyToNewArray(GetCommonScriptingClass(kCommonInt32), indices.data(), indices.size(),
                          sizeof(std::int32_t));
}

MonoArray* GetAllTriangles(MonoObject* self)
{
    // The mesh fills a temporary native list, since the number of indices is not known before the
    // managed array has to be allocated.
    LabelledUInt32Vector triangles;
    Receiver<Mesh>(self).GetTriangles(triangles);
    return IndexArray(triangles);
}

// Indices arrive as 32-bit values; the engine stores them in 16 bits after
// checking them against the vertices. A null array is the engine's to refuse.
bool SetIndices(Mesh& mesh, MonoArray* indices, int submesh, std::uint32_t flags)
{
    // Lists and strips both pass through here and differ only in their flags. The pointer leads
    // straight into the managed array, so the mesh has to take its copy during the call.
    const auto [count, elements] = ArrayContents<std::int32_t>(indices);
    return mesh.SetTriangles(elements, static_cast<std::uint32_t>(count), static_cast<std::uint32_t>(submesh), flags);
}

void SetAllTriangles(MonoObject* self, MonoArray* triangles)
{
    Mesh& mesh = Receiver<Mesh>(self);
    // Assigning all triangles means a single submesh. The count is set first so that the indices
    // land in submesh 0 and a mesh that had 3 submeshes does not keep the other two.
    mesh.SetSubMeshCount(1);
    SetIndices(mesh, triangles, 0, kTrianglesDirtyCollision);
}

MonoArray* GetSubMeshTriangles(MonoObject* self, int submesh)
{
    LabelledUInt32Vector triangles;
    Receiver<Mesh>(self).GetSubMeshTriangles(triangles, static_cast<std::uint32_t>(submesh));
    return IndexArray(triangles);
}

void SetSubMeshTriangles(MonoObject* self, MonoArray* triangles, int submesh)
{
    SetIndices(Receiver<Mesh>(self), triangles, submesh, kTrianglesDirtyCollision);
}

MonoArray* GetTriangleStrip(MonoObject* self, int submesh)
{
    LabelledUInt32Vector strip;
    Receiver<Mesh>(self).GetTriangleStrip(strip, static_cast<std::uint32_t>(submesh));
    return IndexArray(strip);
}

void SetTriangleStrip(MonoObject* self, MonoArray* strip, int submesh)
{
    // The strip flag tells the mesh how to read the indices: four of them, 0 to 3, make two
    // triangles as a strip, while a list takes three for each triangle.
    SetIndices(Receiver<Mesh>(self), strip, submesh, kTrianglesStrip | kTrianglesDirtyCollision);
}

void SetTrianglesDontRebuildCollision(MonoObject* self, MonoArray* indices, MonoBoolean strip, int submesh)
{
    // The collision flag is left out for strips and lists alike, which is the whole difference
    // from the two setters above. A caller that needs collision to follow the new indices must use
    // one of those.
    SetIndices(Receiver<Mesh>(self), indices, submesh, strip != 0 ? kTrianglesStrip : 0u);
}

void GetBounds(MonoObject* self, AABB* out)
{
    *out = Receiver<Mesh>(self).GetBounds();
}

void SetBounds(MonoObject* self, const AABB* bounds)
{
    Receiver<Mesh>(self).SetBounds(*bounds);
}

void RecalculateBounds(MonoObject* self)
{
    Receiver<Mesh>(self).RecalculateBounds();
}

void RecalculateNormals(MonoObject* self)
{
    Receiver<Mesh>(self).RecalculateNormals();
}

void Optimize(MonoObject* self)
{
    Receiver<Mesh>(self).Optimize();
}

void Clear(MonoObject* self, MonoBoolean keepVertexLayout)
{
    // Managed booleans arrive as a byte, so they are compared with zero instead of being passed on
    // as they are.
    Receiver<Mesh>(self).Clear(keepVertexLayout != 0);
}

// Inputs that are null or destroyed take no part; the receiver is converted
// only once the inputs are.
void CombineMeshes(MonoObject* self, MonoArray* combine, MonoBoolean mergeSubMeshes, MonoBoolean useMatrices)
{
    // The elements are read in place through ManagedCombineInstance, so that record must match the
    // managed struct exactly: at 80 bytes each, element 2 starts at byte 160.
    const auto [count, elements] = ArrayContents<ManagedCombineInstance>(combine);
    // One native entry for each record, in the same order, including those whose mesh turns out
    // null; the combiner is what leaves them out. The call after the loop is written with a
    // leading :: because this function has the same name and would hide the engine's.
    std::vector<CombineInstance> instances(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        instances[i].mesh = ManagedToNativeMesh(elements[i].mesh);
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        instances[i].transform = elements[i].transform;
    }
    ::CombineMeshes(instances, Receiver<Mesh>(self), mergeSubMeshes != 0, useMatrices != 0);
}

#define MESH_CALL(name, function) RegisterBinding<"MirunEngine.Mesh::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kMeshRegistrations[] = {
    MESH_CALL(Internal_Create, &CreateMesh),
    MESH_CALL(get_vertices, &GetVertices),
    MESH_CALL(set_vertices, &SetVertices),
    MESH_CALL(get_normals, &GetNormals),
    MESH_CALL(set_normals, (&SetChannel<Vector3f, &Mesh::SetNormals>)),
    MESH_CALL(get_tangents, &GetTangents),
    MESH_CALL(set_tangents, (&SetChannel<Vector4f, &Mesh::SetTangents>)),
    MESH_CALL(get_uv, &GetUV<0>),
    MESH_CALL(set_uv, &SetUV<0>),
    MESH_CALL(get_uv2, &GetUV<1>),
    MESH_CALL(set_uv2, &SetUV<1>),
    MESH_CALL(get_colors, &GetColors),
    MESH_CALL(set_colors, (&SetChannel<ColorRGBAf, &Mesh::SetColors>)),
    MESH_CALL(get_colors32, &GetColors32),
    MESH_CALL(set_colors32, (&SetChannel<ColorRGBA32, &Mesh::SetColors32>)),
    MESH_CALL(get_boneWeights, &GetBoneWeights),
    MESH_CALL(set_boneWeights, &SetBoneWeights),
    MESH_CALL(get_bindposes, &GetBindPoses),
    MESH_CALL(set_bindposes, &SetBindPoses),
    MESH_CALL(get_vertexCount, &GetVertexCount),
    MESH_CALL(get_subMeshCount, &GetSubMeshCount),
    MESH_CALL(set_subMeshCount, &SetSubMeshCount),
    MESH_CALL(get_triangles, &GetAllTriangles),
    MESH_CALL(set_triangles, &SetAllTriangles),
    MESH_CALL(GetTriangles, &GetSubMeshTriangles),
    MESH_CALL(SetTriangles, &SetSubMeshTriangles),
    MESH_CALL(GetTriangleStrip, &GetTriangleStrip),
    MESH_CALL(SetTriangleStrip, &SetTriangleStrip),
    MESH_CALL(SetTrianglesDontRebuildCollisionTriangles, &SetTrianglesDontRebuildCollision),
    MESH_CALL(INTERNAL_get_bounds, &GetBounds),
    MESH_CALL(INTERNAL_set_bounds, &SetBounds),
    MESH_CALL(INTERNAL_CALL_RecalculateBounds, &RecalculateBounds),
    MESH_CALL(INTERNAL_CALL_RecalculateNormals, &RecalculateNormals),
    MESH_CALL(Optimize, &Optimize),
    MESH_CALL(Clear, &Clear),
    MESH_CALL(CombineMeshes, &CombineMeshes),
};

MonoObject* GetSharedMesh(MonoObject* self)
{
    // The filter stores a reference that may no longer lead to a live mesh, so it is resolved on
    // each read and the result of that is wrapped.
    return WrapNativeObject(Receiver<MeshFilter>(self).GetSharedMesh().Resolve());
}

// Stored by the instance ID in the managed mesh, unconverted.
void SetSharedMesh(MonoObject* self, MonoObject* mesh)
{
    // Nothing is resolved here: an ID whose mesh is not available is still stored, and matters
    // only when somebody resolves it later. SetMesh goes through the native object instead.
    PPtr<Mesh> reference;
    reference.SetInstanceID(InstanceIDOfManaged(mesh));
    Receiver<MeshFilter>(self).SetSharedMesh(reference);
}

MonoObject* GetInstantiatedMesh(MonoObject* self)
{
    // The mesh property reads through GetInstantiatedMesh and not through the shared reference, so
    // it need not return the same object as sharedMesh.
    return WrapNativeObject(Receiver<MeshFilter>(self).GetInstantiatedMesh());
}

void SetMesh(MonoObject* self, MonoObject* mesh)
{
    MeshFilter& filter = Receiver<MeshFilter>(self);
    // Both mesh setters end in SetSharedMesh. This one converts the wrapper first, so the
    // reference is built from the native pointer.
    filter.SetSharedMesh(PPtr<Mesh>(ManagedToNativeMesh(mesh)));
}

constexpr InternalCallRegistration kMeshFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.MeshFilter::get_mesh", &GetInstantiatedMesh>,
    RegisterBinding<"MirunEngine.MeshFilter::set_mesh", &SetMesh>,
    RegisterBinding<"MirunEngine.MeshFilter::get_sharedMesh", &GetSharedMesh>,
    RegisterBinding<"MirunEngine.MeshFilter::set_sharedMesh", &SetSharedMesh>,
};

// Builds the vertex half of a static batch and returns it as a new mesh. The call is static, so
// there is no receiver, and all records are converted before the mesh is created.
MonoObject* CombineVertices(MonoArray* meshes, MonoString* name)
{
    const auto [count, elements] = ArrayContents<ManagedMeshInstance>(meshes);
    std::vector<MeshInstance> instances(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        // Only the two references need converting; the transform and the lightmap placement are
        // plain values and are copied as they stand.
        instances[i].mesh = ManagedToNativeMesh(elements[i].mesh);
        instances[i].renderer = ManagedToNativeRenderer(elements[i].renderer);
        instances[i].transform = elements[i].transform;
        instances[i].lightmapTilingOffset = elements[i].lightmapTilingOffset;
    }
    auto* combined = static_cast<Mesh*>(CreateObjectOfClass<Mesh>(kMemBaseObject, kCreateObjectDefault));
    Object::AllocateInstanceID(combined);
    combined->Reset();
    // Unlike in CreateMesh, loading is finished before there is any wrapper, and the combiner then
    // fills a mesh that is already complete. The wrapper is made last, for the return value.
    combined->FinishLoad(0);
    CombineMeshVerticesForStaticBatching(instances, ManagedStringToStdString(name), *combined);
    return WrapNativeObject(combined);
}

// The mesh argument arrives by reference but is only read.
void CombineIndices(MonoArray* submeshes, MonoBoolean generateStrips, MonoObject** combinedMesh)
{
    // The managed record has padding after vertexOffset and after the flag, so it is read by its
    // fields and not copied into the native struct as a block.
    const auto [count, elements] = ArrayContents<ManagedSubMeshInstance>(submeshes);
    std::vector<SubMeshInstance> instances(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        instances[i].mesh = ManagedToNativeMesh(elements[i].mesh);
        instances[i].vertexOffset = elements[i].vertexOffset;
        instances[i].gameObject = ManagedToNativeGameObject(elements[i].gameObject);
        instances[i].subMeshIndex = elements[i].subMeshIndex;
        // A mirroring transform turns triangles to face the other way. Listing their corners in
        // reverse makes up for it: 0, 1, 2 has to become 0, 2, 1 to keep the same side in front.
        instances[i].flipWinding = elements[i].mirrored != 0;
    }
    // There are two levels to check: RequireArgument covers the address of the script's variable,
    // which is then read, and RequireNative covers the mesh found in it. The combiner takes a
    // reference, so it needs both.
    Mesh& combined = RequireNative(ManagedToNativeMesh(*RequireArgument(combinedMesh)));
    CombineMeshIndicesForStaticBatching(instances, generateStrips != 0, combined);
}

// Kept apart from the Mesh table because these names belong to another managed class, and each
// table is handed out by its own function below.
constexpr InternalCallRegistration kStaticBatchingRegistrations[] = {
    RegisterBinding<"MirunEngine.StaticBatchingUtility::InternalCombineVertices", &CombineVertices>,
    RegisterBinding<"MirunEngine.StaticBatchingUtility::InternalCombineIndices", &CombineIndices>,
};
} // namespace GraphicsMeshBindings

// Like the two functions after it, this returns a view of a constant table with static storage;
// the caller owns nothing and may keep the span.
std::span<const InternalCallRegistration> MeshRegistrations()
{
    return GraphicsMeshBindings::kMeshRegistrations;
}

std::span<const InternalCallRegistration> MeshFilterRegistrations()
{
    return GraphicsMeshBindings::kMeshFilterRegistrations;
}

std::span<const InternalCallRegistration> StaticBatchingUtilityRegistrations()
{
    return GraphicsMeshBindings::kStaticBatchingRegistrations;
}
