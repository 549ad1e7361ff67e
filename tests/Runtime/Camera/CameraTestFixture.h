/*
 * Gives camera tests a render manager of their own by swapping it into the global slot, and
 * creates cameras that the fixture destroys at the end.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A fresh render manager with a 320 x 480 window in its slot, and the
// cameras a test makes, for as long as the test runs.
class CameraTest : public ::testing::Test
{
protected:
    CameraTest() : m_Previous(GetGlobalManagerTable().managers[kRenderManagerSlot])
    {
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, 320, 480));
    }
    // The cameras go first, while the manager they were made under is still in its slot. The slot
    // is restored before that manager is destroyed, so it never holds a dead pointer.
    ~CameraTest() override
    {
        for (GameObject* gameObject : m_Made)
            DestroyObjectImmediately(gameObject);
        SetGlobalManager(kRenderManagerSlot, m_Previous);
        DestroySingleObject(manager);
    }
    Camera& MakeCamera(float depth = 0.0f)
    {
        // The fixture owns the object, so a test may disable the camera but must not destroy it.
        GameObject& gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
        m_Made.push_back(&gameObject);
        Camera& camera = *gameObject.QueryComponent<Camera>();
        camera.SetDepth(depth);
        return camera;
    }
    static Transform& TransformOf(Camera& camera) { return *camera.GetGameObject()->QueryComponent<Transform>(); }

    RenderManager* manager;

private:
    Object* m_Previous;
    std::vector<GameObject*> m_Made;
};
