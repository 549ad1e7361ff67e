/*
 * Runs managed cases against the old particle components and expects an empty string from each.
 * The fixture builds one game object with an emitter, an animator and a renderer, and wraps the
 * component that a case needs as its argument. The checks on field values are made in the scripts;
 * the native side adds the check of the log when too many particles are assigned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The legacy emitter, animator and renderer from C#, on one game object
// holding all three.
class LegacyParticleBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_GameObject = &CreateGameObject(
            "legacy particles", {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator", "ParticleRenderer"});
        // Saved while the object is surely alive, because TearDown cannot read the ID through a
        // pointer that may be stale.
        m_GameObjectID = m_GameObject->GetInstanceID();
    }
    void TearDown() override
    {
        // A case may have destroyed it already.
        if (IsObjectAlive(m_GameObjectID, m_GameObject))
            DestroyObjectImmediately(m_GameObject);
        BindingTest::TearDown();
    }

    // Passes the emitter to the case. Cases for the other components call RunManagedCase
    // themselves with the wrapper they need.
    std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("LegacyParticleCases"), method, {Emitter()});
    }
    // Each of these looks its component up again through m_GameObject, so they may be called only
    // while the game object is alive.
    MonoObject* Emitter() { return WrapNativeObject(m_GameObject->QueryComponent<ParticleEmitter>()); }
    MonoObject* Animator() { return WrapNativeObject(m_GameObject->QueryComponent<ParticleAnimator>()); }
    MonoObject* Renderer() { return WrapNativeObject(m_GameObject->QueryComponent<ParticleRenderer>()); }

    GameObject* m_GameObject = nullptr;
    int m_GameObjectID = 0;
};

TEST_F(LegacyParticleBindingTest, EmitterRangesClampAndOtherFieldsAreStoredAsGiven)
{
    EXPECT_EQ(Run("EmitterFields"), "");
}

TEST_F(LegacyParticleBindingTest, ParticlesConvertBothWaysAndTheCapIsLogged)
{
    // The capture must exist before the script runs, and comparing the complete list afterwards
    // also rules out further messages.
    LogCapture log;
    EXPECT_EQ(Run("ParticlesConvert"), "");
    // Both arrays of 20,000 pass the cap, the one without energy too.
    EXPECT_EQ(log.Messages(), std::vector<std::string>(2, "You are assigning more than 16250 particles"));
}

TEST_F(LegacyParticleBindingTest, BurstsAndSingleParticlesStopAtTheCap)
{
    EXPECT_EQ(Run("Emission"), "");
}

TEST_F(LegacyParticleBindingTest, SimulateStepsTheEmitter)
{
    EXPECT_EQ(Run("Simulation"), "");
}

TEST_F(LegacyParticleBindingTest, AnimatorFieldsAndTheFiveColours)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("LegacyParticleCases"), "AnimatorFields", {Animator()}), "");
}

TEST_F(LegacyParticleBindingTest, RendererTilesAndCycles)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("LegacyParticleCases"), "RendererFields", {Renderer()}), "");
}

TEST_F(LegacyParticleBindingTest, DestroyedReceiversRaiseNullReference)
{
    // All three wrappers are created as arguments before the script starts, since their components
    // could no longer be looked up on a destroyed game object.
    EXPECT_EQ(RunManagedCase(ScriptClass("LegacyParticleCases"), "DeadReceivers", {Emitter(), Animator(), Renderer()}),
              "");
}
