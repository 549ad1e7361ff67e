/*
 * Pins down the stored form of the particle components: field names, order and meta flags through
 * type trees, and bytes through a write, read and second write. StoredFields and RoundTrip do this
 * for a given type, so tests give only the expected list or the values to change. A last test
 * follows autodestruct through reads, where a part of the state that is not stored must survive.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Fields = std::vector<std::pair<std::string, std::uint32_t>>;

// The stored fields after the component's own, with their meta flags less
// the padding marks.
template <class T> Fields StoredFields(int& version)
{
    T* object = NewTestObject<T>();
    TypeTree tree;
    BuildTypeTree(*object, tree, 0);
    version = tree.m_Version;
    Fields fields;
    // The first field, m_GameObject, belongs to the component itself and is left out by name; the
    // others keep the order of the tree.
    for (const TypeTree& field : tree.m_Children)
        if (field.m_Name != "m_GameObject")
            fields.emplace_back(field.m_Name, field.m_MetaFlag & ~(kAlignBytesMetaFlag | kAnyChildAlignsMetaFlag |
                                                                     kCompactValueTypeMetaFlag));
    DestroyObjectLocked(object);
    return fields;
}

// Both emitter types store these fields first, followed by their own. The comparison covers order
// and spelling, and names with spaces or question marks are the stored names, so they can't be
// tidied up.
const Fields kEmitterFields = {{"m_Enabled", 1}, {"m_Emit", 2048}, {"minSize", 2048}, {"maxSize", 2048},
    {"minEnergy", 2048}, {"maxEnergy", 2048}, {"minEmission", 2048}, {"maxEmission", 2048}, {"worldVelocity", 2048},
    {"localVelocity", 2048}, {"rndVelocity", 2048}, {"emitterVelocityScale", 0}, {"tangentVelocity", 0},
    {"angularVelocity", 2048}, {"rndAngularVelocity", 2048}, {"rndRotation", 2048}, {"Simulate in Worldspace?", 0},
    {"m_OneShot", 0}};

// Takes head by value, so the shared list of emitter fields isn't changed by appending.
Fields Concat(Fields head, const Fields& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(LegacyParticleTransferTest, TypeTreesListTheStoredFieldsWithTheirMetaFlags)
{
    int version = 0;
    // The call also writes version, which is checked right after it, before the next call
    // overwrites it.
    EXPECT_EQ(StoredFields<EllipsoidParticleEmitter>(version),
              Concat(kEmitterFields, {{"m_Ellipsoid", 2048}, {"m_MinEmitterRange", 0}}));
    EXPECT_EQ(version, 2);
    EXPECT_EQ(StoredFields<MeshParticleEmitter>(version),
              Concat(kEmitterFields, {{"m_InterpolateTriangles", 0}, {"m_Systematic", 0}, {"m_MinNormalVelocity", 0},
                                      {"m_MaxNormalVelocity", 0}, {"m_Mesh", 0}}));
    EXPECT_EQ(StoredFields<ParticleAnimator>(version),
              (Fields {{"Does Animate Color?", 0}, {"colorAnimation[0]", 2048}, {"colorAnimation[1]", 2048},
                       {"colorAnimation[2]", 2048}, {"colorAnimation[3]", 2048}, {"colorAnimation[4]", 2048},
                       {"worldRotationAxis", 0}, {"localRotationAxis", 0}, {"sizeGrow", 2048}, {"rndForce", 2048},
                       {"force", 2048}, {"damping", 2048}, {"stopSimulation", 1}, {"autodestruct", 0}}));
    EXPECT_EQ(StoredFields<WorldParticleCollider>(version),
              (Fields {{"m_BounceFactor", 0}, {"m_CollisionEnergyLoss", 0}, {"m_CollidesWith", 0},
                       {"m_SendCollisionMessage", 0}, {"m_MinKillVelocity", 0}}));
}

// Written, read into a fresh object and written again: the same bytes.
template <class T, class Change> std::vector<std::uint8_t> RoundTrip(Change change)
{
    T* source = NewTestObject<T>();
    change(*source);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*source);
    T* copy = NewTestObject<T>();
    // The whole stream must be used up. The source was changed from its defaults, so a field
    // skipped in reading would show up as different bytes in the second write.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    DestroyObjectLocked(source);
    DestroyObjectLocked(copy);
    return bytes;
}

TEST(LegacyParticleTransferTest, StoredFormsRoundTripByteExact)
{
    // Two bools padded to 4, 6 floats, 3 vectors, a float, a vector, 2 floats
    // and 3 bools unpadded; the ellipsoid's own fields after one pad byte.
    const std::vector<std::uint8_t> ellipsoid = RoundTrip<EllipsoidParticleEmitter>([](EllipsoidParticleEmitter& e) {
        e.SetEmit(false);
        e.minSize = 0.25f;
        e.tangentVelocity = Vector3f(1.0f, 2.0f, 3.0f);
        e.oneShot = true;
        e.m_Ellipsoid = Vector3f(4.0f, 5.0f, 6.0f);
    });
    // This adds up to 91 bytes. One pad byte makes 92, and the ellipsoid's vector and float add 12
    // + 4 = 16, so 108 follow the component's own part.
    const std::size_t emitterBytes = 4 + 6 * 4 + 3 * 12 + 4 + 12 + 2 * 4 + 3;
    // A plain component measures the common part, so the sum doesn't rest on a fixed number for
    // it.
    Component* bare = NewTestObject<Component>();
    EXPECT_EQ(ellipsoid.size(), WriteObjectBytes(*bare).size() + emitterBytes + 1 + 16);
    DestroyObjectLocked(bare);
    RoundTrip<MeshParticleEmitter>([](MeshParticleEmitter& e) {
        e.m_Systematic = true;
        e.m_MaxNormalVelocity = 2.0f;
    });
    RoundTrip<ParticleAnimator>([](ParticleAnimator& a) {
        a.SetAutodestruct(true);
        a.sizeGrow = -0.5f;
        a.stopSimulation = true;
    });
    RoundTrip<WorldParticleCollider>([](WorldParticleCollider& c) {
        c.m_CollidesWith.m_Bits = 0x5u;
        c.m_SendCollisionMessage = true;
    });
}

TEST(LegacyParticleTransferTest, ReadingAutodestructKeepsWhetherParticlesWereSeen)
{
    const bool wasPlaying = GetPlayingFlag();
    // The flag is global, so the old value is put back at the end.
    SetPlayingFlag(true);
    ParticleAnimator* animator = NewTestObject<ParticleAnimator>();
    animator->stopSimulation = true;
    animator->SetAutodestruct(true);
    const std::vector<std::uint8_t> on = WriteObjectBytes(*animator);
    EmitterParticleInfo stillEmitting;
    stillEmitting.hasEmitted = stillEmitting.isEmitting = true;
    // Armed, but no particle has been seen yet, so it must not go.
    EXPECT_FALSE(animator->ShouldAutoDestruct(stillEmitting));

    ParticleArray particles(1, Particle {});
    // One particle and no elapsed time: the update is there just to let the animator see a
    // particle.
    animator->UpdateAnimator(particles, stillEmitting, 0.0f);
    // The stored form says on or off and nothing about particles seen. Reading on over an armed
    // animator must therefore leave that memory alone.
    ReadObjectBytes(*animator, on);
    EXPECT_TRUE(animator->ShouldAutoDestruct(stillEmitting)) << "particles were seen before the read";

    // Going through off forgets the particles seen, so reading on afterwards starts again from the
    // beginning.
    animator->SetAutodestruct(false);
    ReadObjectBytes(*animator, WriteObjectBytes(*animator));
    EXPECT_FALSE(animator->GetAutodestruct());
    ReadObjectBytes(*animator, on);
    EXPECT_FALSE(animator->ShouldAutoDestruct(stillEmitting)) << "armed again, no particle seen";
    DestroyObjectLocked(animator);
    SetPlayingFlag(wasPlaying);
}
} // namespace
