/*
 * Gives each test a fresh SDK with one scene, short builders for boxes and spheres, and a fixed
 * way to advance time. SetUp builds the SDK around the recording output, so refused calls can be
 * counted in output.errors. The builders fill descriptors on the stack and hand them to the scene,
 * and step then runs the simulation on what they made.
 */
#pragma once

#include <gtest/gtest.h>

#include "External/physicskit/Actor.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "KitStreams.h"

namespace physicskit::test {

inline Mat34 at(float x, float y, float z)
{
    Mat34 pose;
    pose.t = Vec3{x, y, z};
    return pose;
}

// An SDK and one scene set up as the engine sets its dynamics scene.
class KitTest : public ::testing::Test {
protected:
    // A fixture that overrides this must call it first, since sdk and scene are null until it has
    // run.
    void SetUp() override
    {
        sdk = CreatePhysicsSDK(kSDKVersion, nullptr, &output);
        ASSERT_NE(sdk, nullptr);
        SceneDesc desc;
        scene = sdk->createScene(desc);
        scene->setGravity(Vec3{0, -9.81f, 0});
        scene->setTiming(1.0f, 8, 1);
    }
    // Runs before the members are destroyed, so output is still alive while the SDK shuts down.
    void TearDown() override { sdk->release(); }

    Actor* staticBox(const Vec3& halfExtents, const Mat34& pose, std::uint16_t group = 0)
    {
        BoxShapeDesc box;
        box.dimensions = halfExtents;
        box.group = group;
        // With no body in the descriptor the actor is static.
        ActorDesc desc;
        desc.globalPose = pose;
        desc.shapes.push_back(&box);
        return scene->createActor(desc);
    }

    Actor* dynamicSphere(float radius, const Mat34& pose, std::uint16_t group = 0, float mass = 1.0f)
    {
        SphereShapeDesc sphere;
        sphere.radius = radius;
        sphere.group = group;
        BodyDesc body;
        body.mass = mass;
        ActorDesc desc;
        desc.globalPose = pose;
        // The descriptor holds plain pointers to body and sphere, so both must live until
        // createActor returns.
        desc.body = &body;
        desc.shapes.push_back(&sphere);
        return scene->createActor(desc);
    }

    Actor* dynamicBox(const Vec3& halfExtents, const Mat34& pose, float mass = 1.0f)
    {
        BoxShapeDesc box;
        box.dimensions = halfExtents;
        BodyDesc body;
        body.mass = mass;
        ActorDesc desc;
        desc.globalPose = pose;
        desc.body = &body;
        desc.shapes.push_back(&box);
        return scene->createActor(desc);
    }

    // Keeps the order simulate, flush, fetch. Trigger reports arrive inside fetchResults, so a
    // test sees them only after that call.
    void step(float dt = 0.02f, int times = 1)
    {
        for (int i = 0; i < times; ++i) {
            scene->simulate(dt);
            scene->flushStream();
            scene->fetchResults(RigidBodyFinished, true);
        }
    }

    RecordingOutput output;
    SDK* sdk = nullptr;
    Scene* scene = nullptr;
};

}  // namespace physicskit::test
