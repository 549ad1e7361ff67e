/*
 * Drops one particle onto a box collider and checks what the collision does to it: how it bounces,
 * when it dies and who is told. SetUp builds the floor and the emitter from class names,
 * DropParticle writes a single particle and steps the emitter, and the tests then read the
 * particle back or look in Heard(). Both objects carry a listener that appends to that shared
 * list, so its order is the order in which the messages arrived.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/Filters/Particles/LegacyParticleTestSupport.h"

namespace
{
struct HeardCollision
{
    GameObject* receiver;
    GameObject* other;
};

// The list is a function static and outlives a test, so SetUp empties it before anything can
// collide.
std::vector<HeardCollision>& Heard()
{
    static std::vector<HeardCollision> heard;
    return heard;
}

// Hears "OnParticleCollision" as a script on its game object would.
class ParticleCollisionListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 210;
    static constexpr const char* kClassName = "ParticleCollisionListener";
    static constexpr bool kIsAbstract = false;

    ParticleCollisionListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnParticleCollision, &Hear, GameObject::kClassID);
    }

private:
    // The cast to Component holds because the handler is registered under this class's own id; the
    // payload is read as the GameObject that the registration names.
    static void Hear(Object* receiver, int, MessageData& data)
    {
        Heard().push_back({static_cast<Component*>(receiver)->GetGameObject(), data.GetPointer<GameObject>()});
    }
};

// Initialised before main runs, so SetUp can already create the listener by its class name.
const int kListenerRegistered = AddTestClass<ParticleCollisionListener, &ParticleCollisionListener::InitializeClass>();

// A floor whose top face is y = 0 under an emitter that only animates and
// collides; one particle falls onto it in a step of 0.1 s.
class WorldParticleColliderTest : public LegacyParticleTest
{
protected:
    void SetUp() override
    {
        LegacyParticleTest::SetUp();
        Heard().clear();
        m_Floor = &MakeObject({"Transform", "BoxCollider", "ParticleCollisionListener"});
        m_Floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(2.0f, 2.0f, 2.0f));
        // A box 2 high centred at y = -1 spans -2 to 0. Changing the size means changing this
        // height too, or the top face leaves y = 0.
        m_Floor->QueryComponent<Transform>()->SetPosition(Vector3f(0.0f, -1.0f, 0.0f));
        m_Emitter = &MakeObject({"Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "WorldParticleCollider",
                                 "ParticleCollisionListener"});
        // With emission off, the particle written by DropParticle is the one that the counts see.
        Emitter().SetEmit(false);
    }

    EllipsoidParticleEmitter& Emitter() { return *m_Emitter->QueryComponent<EllipsoidParticleEmitter>(); }
    WorldParticleCollider& Collider() { return *m_Emitter->QueryComponent<WorldParticleCollider>(); }

    void DropParticle()
    {
        ScriptParticle record {};
        record.position = Vector3f(0.0f, 0.15f, 0.0f);
        record.velocity = Vector3f(0.0f, -1.0f, 0.0f);
        record.size = 0.2f;
        record.energy = 5.0f;
        Emitter().WriteParticles(&record, 1);
        // Unhindered, the particle would end at 0.15 - 1.0 * 0.1 = 0.05, nearer to the floor than
        // half its size of 0.2.
        Emitter().UpdateEmitter(0.1f);
    }

    ScopedPhysicsManager m_Physics;
    GameObject* m_Floor = nullptr;
    GameObject* m_Emitter = nullptr;
};

TEST_F(WorldParticleColliderTest, AFallingParticleBouncesOffTheFloorAtHalfSpeed)
{
    DropParticle();
    ASSERT_EQ(Emitter().GetParticleCount(), 1u);
    const Particle& particle = Emitter().GetParticles()[0];
    EXPECT_NEAR(particle.position.y, 0.102f, 1e-5f);
    EXPECT_NEAR(particle.velocity.y, 0.5f, 1e-5f);
    EXPECT_TRUE(Heard().empty());
}

TEST_F(WorldParticleColliderTest, KillRulesAndTheMaskDecideWhatACollisionDoes)
{
    struct Case
    {
        float minKillVelocity;
        float energyLoss;
        unsigned mask;
        std::size_t survivors;
        float velocityY;
    };
    // A bounce leaves speed 0.5, under the kill limit of 1.0. Taking 4.9 from an energy of 5.0
    // leaves 0.1, as much as the step lasts. An empty mask lets the particle fall on at -1. The
    // cases share one emitter, so the survivor comes last.
    for (const Case c : {Case {1.0f, 0.0f, ~0u, 0, 0.0f}, Case {0.0f, 4.9f, ~0u, 0, 0.0f}, Case {0.0f, 0.0f, 0u, 1, -1.0f}})
    {
        Collider().m_MinKillVelocity = c.minKillVelocity;
        Collider().m_CollisionEnergyLoss = c.energyLoss;
        Collider().m_CollidesWith.m_Bits = c.mask;
        DropParticle();
        ASSERT_EQ(Emitter().GetParticleCount(), c.survivors) << c.minKillVelocity << " " << c.energyLoss;
        if (c.survivors == 1)
        {
            EXPECT_EQ(Emitter().GetParticles()[0].velocity.y, c.velocityY);
        }
    }
}

TEST_F(WorldParticleColliderTest, BothObjectsHearOfTheCollisionNamingTheOther)
{
    Collider().m_SendCollisionMessage = true;
    DropParticle();
    ASSERT_EQ(Heard().size(), 2u);
    EXPECT_EQ(Heard()[0].receiver, m_Emitter);
    EXPECT_EQ(Heard()[0].other, m_Floor);
    EXPECT_EQ(Heard()[1].receiver, m_Floor);
    EXPECT_EQ(Heard()[1].other, m_Emitter);
}
} // namespace
