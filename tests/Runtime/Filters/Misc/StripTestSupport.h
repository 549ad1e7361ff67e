/*
 * Shared support for tests that draw line strips: a vector comparison and a fixture that swaps in
 * its own render manager, camera and recording device. SetUp installs the manager before making
 * the camera, tests add objects through MakeObject, and DrawnStrip turns the recorded bytes back
 * into vertices. TearDown undoes all this in an order that leaves no pointer to a destroyed
 * object.
 */
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineBuilder.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

inline void ExpectNearVector(const Vector3f& actual, const Vector3f& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A recording device and a current camera at the origin looking down +z, so
// camera space is world space with z negated. Game objects made here are
// gone after the test.
class StripRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        m_Manager = NewTestObject<RenderManager>();
        // Installed before the camera is made, so a lookup of the global manager during its
        // creation finds this one.
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Manager->SetCurrentCamera(MakeObject({"Transform", "Camera"}).QueryComponent<Camera>());
    }

    void TearDown() override
    {
        // Cleared first, since the camera is among the objects destroyed next.
        m_Manager->SetCurrentCamera(nullptr);
        // IDs are kept instead of pointers, so an object a test has already destroyed is simply
        // not found and skipped.
        for (int instanceID : m_GameObjects)
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        // The old manager returns to the slot before the test's own one is destroyed.
        SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
        DestroySingleObject(m_Manager);
    }

    GameObject& MakeObject(std::initializer_list<const char*> componentNames)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags("strip", true, 0, componentNames);
        m_GameObjects.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    const std::vector<RecordedChunk>& Chunks() const { return m_Device.device.dynamicVBO.chunks; }

    // The vertices of the only chunk drawn, or none.
    std::vector<LineStripVertex> DrawnStrip() const
    {
        // Tests should check the size or the chunk count before indexing the result.
        if (Chunks().size() != 1)
            return {};
        const RecordedChunk& chunk = Chunks()[0];
        // The chunk holds raw bytes, so this is valid only for chunks drawn with the
        // LineStripVertex layout.
        const auto* first = reinterpret_cast<const LineStripVertex*>(chunk.vertices.data());
        return std::vector<LineStripVertex>(first, first + chunk.vertices.size() / sizeof(LineStripVertex));
    }

    ScopedRecordingDevice m_Device;
    ChannelBindings m_Channels;
    RenderManager* m_Manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    std::vector<int> m_GameObjects;
};
