/*
 * Creates the kit's scenes, meshes, skeletons and height fields, and owns them until they are
 * released or the SDK is destroyed. Each create method checks its input, reports an error and
 * returns null if it is bad, and otherwise stores the object and hands out a plain pointer.
 * Release methods find the object by address in the matching list and destroy it there. Meshes,
 * skeletons and height fields are refused while in use, so the shapes that use them have to go
 * first.
 */
#include "External/physicskit/SDK.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "External/physicskit/CCDSkeleton.h"
#include "External/physicskit/ClothMesh.h"
#include "External/physicskit/ConvexMesh.h"
#include "External/physicskit/HeightField.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Stream.h"
#include "External/physicskit/TriangleMesh.h"

namespace physicskit {

// The output stream is required because reportError uses it without a null test; the allocator may
// be null. errorCode is optional and gets 0 on success.
SDK* CreatePhysicsSDK(std::uint32_t version, UserAllocator* allocator, UserOutputStream* output, const SDKDesc& desc,
                      int* errorCode)
{
    const bool ok = version == kSDKVersion && output != nullptr;
    if (errorCode)
        *errorCode = ok ? 0 : static_cast<int>(ErrorCode::InvalidParameter);
    return ok ? new SDK(allocator, output, desc) : nullptr;
}

// This table is also the list of known parameters: setParameter changes entries but never adds
// one. The two sleep limits are squared speeds, so 0.15 is stored as 0.0225.
SDK::SDK(UserAllocator* allocator, UserOutputStream* output, const SDKDesc& desc)
    : m_Allocator(allocator), m_Output(output), m_Desc(desc),
      m_Parameters{{ParamSkinWidth, 0.025f},
                   {ParamDefaultSleepLinVelSquared, 0.15f * 0.15f},
                   {ParamDefaultSleepAngVelSquared, 0.14f * 0.14f},
                   {ParamBounceThreshold, -2.0f},
                   {ParamMaxAngularVelocity, 7.0f},
                   {ParamContinuousCD, 0.0f},
                   {ParamCCDEpsilon, 0.01f},
                   {ParamImprovedSpringSolver, 1.0f}}
{
}

// Destroying a mesh shape calls removeUser on its mesh, so the meshes must still be alive at this
// point.
SDK::~SDK()
{
    // Scenes hold shapes that point at the meshes and skeletons.
    m_Scenes.clear();
}

// Everything the SDK owns goes with it, so pointers it handed out are dead afterwards.
void SDK::release() { delete this; }

void SDK::reportError(ErrorCode code, const char* message, const char* file, int line) const
{
    m_Output->reportError(code, message, file, line);
}

bool SDK::setParameter(std::uint32_t parameter, float value)
{
    auto found = m_Parameters.find(parameter);
    if (found == m_Parameters.end() || !isFinite(value)) {
        reportError(ErrorCode::InvalidParameter, "SDK::setParameter: unknown parameter or value not finite", __FILE__,
                    __LINE__);
        return false;
    }
    // Reached only with a known key and a finite value; the value's range is not checked.
    found->second = value;
    return true;
}

float SDK::getParameter(std::uint32_t parameter) const
{
    auto found = m_Parameters.find(parameter);
    // An unknown parameter gives 0 without an error, which looks the same as one that is set to 0.
    return found == m_Parameters.end() ? 0.0f : found->second;
}

Scene* SDK::createScene(const SceneDesc& desc)
{
    // The finite test comes before the sign test because NaN <= 0 is false and would pass.
    if (!isFinite(desc.gravity) || !isFinite(desc.maxTimestep) || desc.maxTimestep <= 0) {
        reportError(ErrorCode::InvalidParameter, "SDK::createScene: invalid scene descriptor", __FILE__, __LINE__);
        return nullptr;
    }
    m_Scenes.push_back(std::make_unique<Scene>(*this, desc));
    // The list holds owning pointers, so this address stays valid when the list grows or other
    // scenes are erased.
    return m_Scenes.back().get();
}

// Compares addresses only, so an object of another SDK is reported and left untouched. On success
// the object is destroyed and the caller's reference is dead.
template <class T>
bool SDK::releaseOwned(std::vector<std::unique_ptr<T>>& owned, T& object, const char* what)
{
    auto found = std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == &object; });
    if (found == owned.end()) {
        reportError(ErrorCode::InvalidOperation, (std::string(what) + ": not an object of this SDK").c_str(), __FILE__,
                    __LINE__);
        return false;
    }
    owned.erase(found);
    return true;
}

template <class T>
void SDK::releaseUnlessUsed(std::vector<std::unique_ptr<T>>& owned, T& object, const char* what)
{
    // Asked before ownership is checked, so the object must still be alive.
    if (object.inUse())
        return reportError(ErrorCode::InvalidOperation, (std::string(what) + ": still used by a shape").c_str(), __FILE__,
                           __LINE__);
    releaseOwned(owned, object, what);
}

void SDK::releaseScene(Scene& scene) { releaseOwned(m_Scenes, scene, "SDK::releaseScene"); }

CCDSkeleton* SDK::createCCDSkeleton(const SimpleTriangleMesh& mesh)
{
    // Twelve bytes hold three floats or three 32-bit indices. A larger stride skips extra data
    // between the entries.
    const bool stridesOk = mesh.pointStrideBytes >= 12 && mesh.triangleStrideBytes >= 12;
    if (!stridesOk || !mesh.points || !mesh.triangles || mesh.numVertices == 0 || mesh.numTriangles == 0) {
        reportError(ErrorCode::InvalidParameter, "SDK::createCCDSkeleton: empty mesh or bad strides", __FILE__, __LINE__);
        return nullptr;
    }
    std::vector<Vec3> points(mesh.numVertices);
    // Widened before multiplying: in 32 bits, 1431655766 triangles times 3 would wrap to 2.
    std::vector<std::uint32_t> indices(std::size_t(mesh.numTriangles) * 3);
    const auto* pointBytes = static_cast<const unsigned char*>(mesh.points);
    const auto* triangleBytes = static_cast<const unsigned char*>(mesh.triangles);
    // Copying bytes works for points at any alignment. With a stride of 16, point 2 is read from
    // bytes 32 to 43.
    for (std::uint32_t i = 0; i < mesh.numVertices; ++i)
        std::memcpy(&points[i], pointBytes + std::size_t(i) * mesh.pointStrideBytes, sizeof(Vec3));
    for (std::uint32_t t = 0; t < mesh.numTriangles; ++t)
        std::memcpy(&indices[std::size_t(t) * 3], triangleBytes + std::size_t(t) * mesh.triangleStrideBytes, 12);
    const bool finite = std::all_of(points.begin(), points.end(), [](const Vec3& p) { return isFinite(p); });
    // Indices are unsigned, so the upper bound is enough. With 8 vertices, 7 passes and 8 is
    // refused.
    const bool inRange = std::all_of(indices.begin(), indices.end(), [&](std::uint32_t i) { return i < mesh.numVertices; });
    if (!finite || !inRange) {
        reportError(ErrorCode::InvalidParameter, "SDK::createCCDSkeleton: point not finite or index out of range",
                    __FILE__, __LINE__);
        return nullptr;
    }
    // Both arrays are moved in, so the skeleton does not depend on the caller's buffers.
    m_Skeletons.push_back(std::make_unique<CCDSkeleton>(std::move(points), std::move(indices)));
    return m_Skeletons.back().get();
}

void SDK::releaseCCDSkeleton(CCDSkeleton& skeleton) { releaseUnlessUsed(m_Skeletons, skeleton, "SDK::releaseCCDSkeleton"); }

TriangleMesh* SDK::createTriangleMesh(const Stream& stream)
{
    // Built on the caller's allocator. On failure it is simply dropped, and nothing has been added
    // to the list yet.
    CookedMesh data(m_Allocator);
    std::string error;
    if (!readCookedMesh(stream, CookedKind::TriangleMesh, data, error)) {
        reportError(ErrorCode::BadCookedData, error.c_str(), __FILE__, __LINE__);
        return nullptr;
    }
    m_TriangleMeshes.push_back(std::make_unique<TriangleMesh>(std::move(data)));
    return m_TriangleMeshes.back().get();
}

void SDK::releaseTriangleMesh(TriangleMesh& mesh) { releaseUnlessUsed(m_TriangleMeshes, mesh, "SDK::releaseTriangleMesh"); }

ConvexMesh* SDK::createConvexMesh(const Stream& stream)
{
    CookedMesh data(m_Allocator);
    std::string error;
    // Names the convex kind; otherwise the steps match those for triangle meshes.
    if (!readCookedMesh(stream, CookedKind::ConvexMesh, data, error)) {
        reportError(ErrorCode::BadCookedData, error.c_str(), __FILE__, __LINE__);
        return nullptr;
    }
    m_ConvexMeshes.push_back(std::make_unique<ConvexMesh>(std::move(data)));
    return m_ConvexMeshes.back().get();
}

void SDK::releaseConvexMesh(ConvexMesh& mesh) { releaseUnlessUsed(m_ConvexMeshes, mesh, "SDK::releaseConvexMesh"); }

ClothMesh* SDK::createClothMesh(const Stream& stream)
{
    // The flags come before the cooked mesh in the stream, so they must be read first even though
    // they are checked last.
    const std::uint32_t flags = stream.readDword();
    CookedMesh data(m_Allocator);
    std::string error;
    if (!readCookedMesh(stream, CookedKind::ClothMesh, data, error)) {
        reportError(ErrorCode::BadCookedData, error.c_str(), __FILE__, __LINE__);
        return nullptr;
    }
    // Masking out the tearable bit leaves only unknown bits, and any of those refuses the mesh.
    if ((flags & ~ClothMeshTearable) != 0 || data.vertices.size() > kMaxClothVertices) {
        reportError(ErrorCode::BadCookedData, "SDK::createClothMesh: unknown flags or too many vertices", __FILE__, __LINE__);
        return nullptr;
    }
    m_ClothMeshes.push_back(std::make_unique<ClothMesh>(std::move(data), flags));
    return m_ClothMeshes.back().get();
}

void SDK::releaseClothMesh(ClothMesh& mesh) { releaseUnlessUsed(m_ClothMeshes, mesh, "SDK::releaseClothMesh"); }

HeightField* SDK::createHeightField(const HeightFieldDesc& desc)
{
    if (!desc.isValid()) {
        reportError(ErrorCode::InvalidParameter, "SDK::createHeightField: invalid height-field descriptor", __FILE__,
                    __LINE__);
        return nullptr;
    }
    // Built only from a descriptor that passed isValid; the height field is also given this SDK.
    m_HeightFields.push_back(std::make_unique<HeightField>(*this, desc));
    return m_HeightFields.back().get();
}

void SDK::releaseHeightField(HeightField& heightField)
{
    releaseUnlessUsed(m_HeightFields, heightField, "SDK::releaseHeightField");
}

}  // namespace physicskit
