#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "External/physicskit/Descriptors.h"
#include "External/physicskit/UserOutputStream.h"

namespace physicskit {

class UserAllocator;
class Stream;
class Scene;
class TriangleMesh;
class ClothMesh;
class ConvexMesh;
class CCDSkeleton;
class HeightField;

// The one version this kit answers to.
constexpr std::uint32_t kSDKVersion = 0x02080300;

// SDK parameters. Each is stored exactly as given. Defaults and the kit's use:
//  1 penalty skin width, 0.025 (kept only);
//  2 default sleep linear velocity squared, 0.0225: bodies without their own
//    sleep velocity sleep below its square root;
//  3 default sleep angular velocity squared, 0.0196: likewise;
//  4 bounce threshold, negated, -2 (kept only);
//  7 default maximum angular velocity, 7: bodies without their own;
//  8 continuous collision detection, 0: non-zero switches it on for shapes
//    with flag 0x2000 and a skeleton;
//  73 continuous-collision epsilon, 0.01 (kept only);
//  98 improved spring solver, 1 (kept only).
enum Parameter : std::uint32_t {
    ParamSkinWidth = 1,
    ParamDefaultSleepLinVelSquared = 2,
    ParamDefaultSleepAngVelSquared = 3,
    ParamBounceThreshold = 4,
    ParamMaxAngularVelocity = 7,
    ParamContinuousCD = 8,
    ParamCCDEpsilon = 73,
    ParamImprovedSpringSolver = 98,
};

class SDK {
public:
    SDK(UserAllocator* allocator, UserOutputStream* output, const SDKDesc& desc);
    ~SDK();
    SDK(const SDK&) = delete;
    SDK& operator=(const SDK&) = delete;

    // Unknown parameters and non-finite values are refused with a report.
    bool setParameter(std::uint32_t parameter, float value);
    float getParameter(std::uint32_t parameter) const;
    const SDKDesc& getDesc() const { return m_Desc; }

    Scene* createScene(const SceneDesc& desc);
    void releaseScene(Scene& scene);
    std::uint32_t getNbScenes() const { return static_cast<std::uint32_t>(m_Scenes.size()); }

    // Closed mesh in a shape's local frame; null with a report when invalid.
    CCDSkeleton* createCCDSkeleton(const SimpleTriangleMesh& mesh);
    void releaseCCDSkeleton(CCDSkeleton& skeleton);

    // Read cooked bytes; null with a report for anything malformed.
    TriangleMesh* createTriangleMesh(const Stream& stream);
    void releaseTriangleMesh(TriangleMesh& mesh);
    ConvexMesh* createConvexMesh(const Stream& stream);
    void releaseConvexMesh(ConvexMesh& mesh);
    ClothMesh* createClothMesh(const Stream& stream);
    void releaseClothMesh(ClothMesh& mesh);
    std::uint32_t getNbClothMeshes() const { return static_cast<std::uint32_t>(m_ClothMeshes.size()); }

    // Null with a report for an invalid descriptor. A height field still used
    // by a shape is not released (with a report), so no shape loses its samples.
    HeightField* createHeightField(const HeightFieldDesc& desc);
    void releaseHeightField(HeightField& heightField);
    std::uint32_t getNbHeightFields() const { return static_cast<std::uint32_t>(m_HeightFields.size()); }

    void release();

    void reportError(ErrorCode code, const char* message, const char* file, int line) const;

private:
    template <class T>
    bool releaseOwned(std::vector<std::unique_ptr<T>>& owned, T& object, const char* what);
    template <class T>
    void releaseUnlessUsed(std::vector<std::unique_ptr<T>>& owned, T& object, const char* what);

    UserAllocator* m_Allocator;
    UserOutputStream* m_Output;
    SDKDesc m_Desc;
    std::map<std::uint32_t, float> m_Parameters;
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<std::unique_ptr<CCDSkeleton>> m_Skeletons;
    std::vector<std::unique_ptr<TriangleMesh>> m_TriangleMeshes;
    std::vector<std::unique_ptr<ConvexMesh>> m_ConvexMeshes;
    std::vector<std::unique_ptr<ClothMesh>> m_ClothMeshes;
    std::vector<std::unique_ptr<HeightField>> m_HeightFields;
};

// Null for a version other than kSDKVersion or a missing output stream.
SDK* CreatePhysicsSDK(std::uint32_t version, UserAllocator* allocator, UserOutputStream* output,
                      const SDKDesc& desc = SDKDesc(), int* errorCode = nullptr);

}  // namespace physicskit
