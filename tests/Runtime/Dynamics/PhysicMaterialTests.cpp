/*
 * Checks that a physic material passes its settings to a kit material, copies itself for a
 * collider, survives a round trip through its stored form and gives up its kit material on
 * destruction. The fixture holds a physics manager in the global slot for the length of a test,
 * and destroys whatever is listed in made. Tests set values through the material and then read
 * them back from the kit side, which is filled by FinishLoad(0).
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/physicskit/Material.h"
#include "External/physicskit/Scene.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"

class PhysicMaterialTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the materials go while the test's
    // manager is still in its slot.
    void TearDown() override
    {
        for (Object* object : made)
            DestroyObjectLocked(object);
    }

    // The fixture owns what this returns. A test must not destroy such an object itself, or
    // TearDown would destroy it a second time.
    template <class T> T* Make()
    {
        T* object = NewTestObject<T>();
        made.push_back(object);
        return object;
    }

    PhysicMaterial* MakeLoadedMaterial()
    {
        auto* material = Make<PhysicMaterial>();
        material->FinishLoad(0);
        return material;
    }

    ScopedPhysicsManager manager;
    std::vector<Object*> made;
};

TEST_F(PhysicMaterialTest, BouncinessIsClampedOnlyInTheKit)
{
    auto* material = Make<PhysicMaterial>();
    material->SetBounciness(1.7f);
    material->FinishLoad(0);
    // The kit material gets 1.0, while the material keeps the 1.7 it was given.
    EXPECT_FLOAT_EQ(material->GetKitMaterial()->getRestitution(), 1.0f);
    EXPECT_FLOAT_EQ(material->GetBounciness(), 1.7f);
}

TEST_F(PhysicMaterialTest, ShortFrictionDirectionsSwitchAnisotropyOff)
{
    // A direction of length 0.05 counts as none: the flag goes off and the kit gets a zero vector.
    // One of length 2 is normalised to (0, 1, 0). Both cases run on one material, so the second
    // also shows the flag coming back on.
    const struct
    {
        Vector3f direction;
        bool anisotropic;
        Vector3f kitDirection;
    } cases[] = {{Vector3f(0.05f, 0, 0), false, Vector3f(0, 0, 0)}, {Vector3f(0, 2, 0), true, Vector3f(0, 1, 0)}};
    PhysicMaterial* material = MakeLoadedMaterial();
    for (const auto& c : cases)
    {
        material->SetFrictionDirection2(c.direction);
        const physicskit::Material& kit = *material->GetKitMaterial();
        EXPECT_EQ((kit.getFlags() & physicskit::MaterialFlagAnisotropic) != 0, c.anisotropic);
        EXPECT_FLOAT_EQ(kit.getDirOfAnisotropy().x, c.kitDirection.x);
        EXPECT_FLOAT_EQ(kit.getDirOfAnisotropy().y, c.kitDirection.y);
    }
}

TEST_F(PhysicMaterialTest, AColliderGetsOneCopyOfASharedMaterial)
{
    PhysicMaterial* shared = MakeLoadedMaterial();
    shared->SetName("Ice");
    shared->SetStaticFriction(0.05f);
    Object* collider = Make<PhysicMaterial>();  // any object stands for the collider here
    PhysicMaterial* copy = PhysicMaterial::InstantiateForCollider(shared, collider);
    // The copy was not created by Make, so it has to be listed by hand to be destroyed.
    made.push_back(copy);
    EXPECT_NE(copy, shared);
    EXPECT_STREQ(copy->GetName(), "Ice (Instance)");
    EXPECT_FLOAT_EQ(copy->GetStaticFriction(), 0.05f);
    EXPECT_EQ(copy->GetOwnerInstanceID(), collider->GetInstanceID());
    EXPECT_NE(copy->GetKitMaterial(), nullptr);
    // A material this collider already owns comes back as it is, with no further copy, so it must
    // not be added to made again.
    EXPECT_EQ(PhysicMaterial::InstantiateForCollider(copy, collider), copy);
}

TEST_F(PhysicMaterialTest, AColliderWithoutAMaterialGetsTheResetValues)
{
    Object* collider = Make<PhysicMaterial>();
    PhysicMaterial* copy = PhysicMaterial::InstantiateForCollider(nullptr, collider);
    made.push_back(copy);
    EXPECT_STREQ(copy->GetName(), "Default (Instance)");
    EXPECT_FLOAT_EQ(copy->GetDynamicFriction(), 0.4f);
    EXPECT_FLOAT_EQ(copy->GetStaticFriction(), 0.4f);
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialRefreshesKitMaterialZeroExceptForThePlainFrictions)
{
    PhysicMaterial* material = MakeLoadedMaterial();
    // The setter and then FinishLoad put this material's values into kit material zero, replacing
    // what the scene held there.
    manager->SetDefaultMaterial(material);
    manager->FinishLoad(0);
    const physicskit::Material& zero = *GetDynamicsScene()->getMaterialFromIndex(0);
    EXPECT_FLOAT_EQ(zero.getDynamicFriction(), 0.4f);

    material->SetBounciness(0.3f);
    EXPECT_FLOAT_EQ(zero.getRestitution(), 0.3f);
    // Unlike bounciness, this setter does not reach material zero: 0.4 stays there until the
    // material's own FinishLoad carries the 0.9 over.
    material->SetDynamicFriction(0.9f);
    EXPECT_FLOAT_EQ(zero.getDynamicFriction(), 0.4f);
    material->FinishLoad(0);
    EXPECT_FLOAT_EQ(zero.getDynamicFriction(), 0.9f);
}

TEST_F(PhysicMaterialTest, TheOldBouncinessNameIsRegistered)
{
    const auto* renames = FindFieldRenames("PhysicMaterial", "bounciness");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("bouncyness"), 1u);
}

TEST_F(PhysicMaterialTest, StoredFormRoundTrips)
{
    auto* material = Make<PhysicMaterial>();
    material->SetName("Rubber");
    material->SetBounciness(0.8f);
    material->SetBounceCombine(physicskit::CombineMax);
    material->SetFrictionDirection2(Vector3f(0, 0, 3));
    material->SetStaticFriction2(0.7f);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*material);
    auto* loaded = Make<PhysicMaterial>();
    // The reader must use up every byte; a smaller count would mean that reading and writing
    // disagree about the fields.
    EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
    EXPECT_STREQ(loaded->GetName(), "Rubber");
    EXPECT_EQ(loaded->GetBounceCombine(), static_cast<int>(physicskit::CombineMax));
    // Comparing the bytes written again also covers the second friction direction and friction,
    // which have no check of their own here.
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
}

TEST_F(PhysicMaterialTest, DestroyingAMaterialReleasesItsKitMaterial)
{
    const std::uint32_t before = GetDynamicsScene()->getNbMaterials();
    // Created without Make because the test destroys it itself. The count is compared with the one
    // taken before, as the scene may already hold other materials.
    auto* material = NewTestObject<PhysicMaterial>();
    material->FinishLoad(0);
    EXPECT_EQ(GetDynamicsScene()->getNbMaterials(), before + 1);
    DestroyObjectLocked(material);
    EXPECT_EQ(GetDynamicsScene()->getNbMaterials(), before);
}
