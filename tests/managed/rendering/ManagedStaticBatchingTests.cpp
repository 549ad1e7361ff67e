/*
 * Runs the static batching cases of the managed class ManagedStaticBatchingCases on a real device.
 * The cases check the grouping themselves and return an error text, while native code checks the
 * messages they log and compares a scene drawn before and after batching. The fixture puts its own
 * render manager into the global slot, and Render draws through it with the fixture's camera.
 * TypedLogCapture keeps its entries in static storage shared by all instances, so only one may be
 * alive at a time.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/TestRenderer.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Serves as device size, window size and read-back size, which have to agree for pixel positions
// to hold.
constexpr int kSize = 64;

std::string RunBatchingCase(const char* method)
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedStaticBatchingCases", ""), method);
}

// The messages logged while it lives, with their kinds.
class TypedLogCapture
{
public:
    TypedLogCapture()
    {
        // Leftovers of an earlier capture are removed before the callback is set, so nothing
        // logged in the new span is lost.
        Entries().clear();
        SetLogCallback(Record, true);
    }
    ~TypedLogCapture() { SetLogCallback(nullptr, false); }
    // A copy would take the callback away when destroyed, while the original was still meant to
    // record.
    TypedLogCapture(const TypedLogCapture&) = delete;
    TypedLogCapture& operator=(const TypedLogCapture&) = delete;

    std::vector<std::pair<std::string, LogType>> Taken() const
    {
        // Returns a copy made under the lock, so the caller can go through it while further
        // messages are recorded.
        std::lock_guard<std::mutex> hold(Lock());
        return Entries();
    }

private:
    // Static because it is handed over as a plain function, which is also why the entries cannot
    // be members. The text is copied into a string and so outlives the caller's buffer.
    static void Record(const char* message, const char*, LogType type)
    {
        std::lock_guard<std::mutex> hold(Lock());
        Entries().emplace_back(message, type);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::pair<std::string, LogType>>& Entries()
    {
        static std::vector<std::pair<std::string, LogType>> entries;
        return entries;
    }
};
} // namespace

// Static batching from scripts on the engine and its GL ES 2.0 device: a
// 90° camera at (0, 0, -3) looks along +z over a 64 x 64 picture. What a
// case makes is destroyed while the device lives.
class ManagedStaticBatchingTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // When this assertion fails, the rest of SetUp and the test body are skipped but TearDown
        // still runs, with camera and manager null.
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        GetTestMonoManager();
        level.emplace();
        settings.emplace();
        // Kept so that TearDown can put the slot back as it was.
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Camera = &CreateGameObject("Camera", {"Transform", "Camera"});
        m_Camera->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -3));
        Camera& camera = *m_Camera->QueryComponent<Camera>();
        camera.SetClearFlags(Camera::kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // At 90 degrees half the view's height equals the distance, so from z = -3 the plane z = 0
        // shows y from -3 to 3, about 10.7 pixels per unit.
        camera.SetFieldOfView(90.0f);
    }
    void TearDown() override
    {
        // Comes first, while the camera, the render manager and the device the objects may depend
        // on all still exist.
        EXPECT_EQ(DestroyMadeObjects(), "");
        if (m_Camera != nullptr)
            DestroyObjectImmediately(m_Camera);
        if (manager != nullptr)
        {
            // The slot gets its former manager back before ours is destroyed, so it does not point
            // to a dead object.
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(manager);
        }
        settings.reset();
        level.reset();
        StopWithDevice();
    }

    std::vector<std::uint8_t> Render(const std::string& name)
    {
        // Renderers are brought up to date first, so the cameras draw what the last case has left
        // behind.
        UpdateAllRenderers();
        manager->RenderCameras();
        return ReadBackAndSave(kSize, "managed_static_batching_" + name);
    }

    // Held as optionals because they are to be built after the device starts and dropped, in
    // reverse order, before it stops.
    std::optional<SceneFixture> level;
    std::optional<LightTestScene> settings;
    RenderManager* manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    GameObject* m_Camera = nullptr;
};

TEST_F(ManagedStaticBatchingTest, BatchesFormUnderTheVertexLimitAndNeedTwoMeshes)
{
    EXPECT_EQ(RunBatchingCase("OneObjectIsNotBatched"), "");
    EXPECT_EQ(RunBatchingCase("BatchesSplitAtTheVertexLimit"), "");
}

TEST_F(ManagedStaticBatchingTest, SurplusMaterialsAreDroppedWithOneWarningThatCountsBoth)
{
    TypedLogCapture log;
    EXPECT_EQ(RunBatchingCase("SurplusMaterialsAreDropped"), "");
    const auto logged = log.Taken();
    // Stops the test here if there is no message, since the lines below index the first one.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].second, kLogTypeWarning);
    // Only the two digits are looked for, so the wording of the warning may change as long as both
    // counts appear.
    EXPECT_NE(logged[0].first.find('3'), std::string::npos) << logged[0].first;
    EXPECT_NE(logged[0].first.find('2'), std::string::npos) << logged[0].first;
}

TEST_F(ManagedStaticBatchingTest, MirroringIsAnOddCountOfNegativeScaleAxes)
{
    EXPECT_EQ(RunBatchingCase("MirroringFollowsTheNegativeScaleAxes"), "");
}

TEST_F(ManagedStaticBatchingTest, ObjectsThatCannotBeBatchedAreSkippedWithoutAMessage)
{
    TypedLogCapture log;
    EXPECT_EQ(RunBatchingCase("UnbatchableObjectsAreSkippedQuietly"), "");
    EXPECT_EQ(RunBatchingCase("ARendererWithoutMaterialDoesNotStopTheSort"), "");
    // The streamed text is evaluated only when the check fails, so front() is not reached with an
    // empty list.
    EXPECT_TRUE(log.Taken().empty()) << log.Taken().front().first;
}

TEST_F(ManagedStaticBatchingTest, ObjectsAreTakenInBatchOrderFromBelowTheRoot)
{
    EXPECT_EQ(RunBatchingCase("TheGivenArrayIsLeftInBatchOrder"), "");
    EXPECT_EQ(RunBatchingCase("BothEntriesAskForStripsAndCombineBelowTakesEveryObjectUnderTheRoot"), "");
}

TEST_F(ManagedStaticBatchingTest, TheManagedCombineFillsChannelsAndTurnsMirroredParts)
{
    EXPECT_EQ(RunBatchingCase("ManagedVertexCombineFillsMissingChannels"), "");
    EXPECT_EQ(RunBatchingCase("ManagedIndexCombineOffsetsAndTurnsMirroredParts"), "");
    // Capturing starts after the first two cases, so the single error must come from the third.
    TypedLogCapture log;
    EXPECT_EQ(RunBatchingCase("ManagedVertexCombineWithoutCoordinates"), "");
    const auto logged = log.Taken();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].second, kLogTypeError);
}

TEST_F(ManagedStaticBatchingTest, ABatchedSceneDrawsAsBefore)
{
    EXPECT_EQ(RunBatchingCase("MakeBatchScene"), "");
    // The scene outlives the case that made it, so both pictures show the same objects and only
    // the batching lies between them.
    const std::vector<std::uint8_t> before = Render("before");
    EXPECT_EQ(RunBatchingCase("BatchTheScene"), "");
    const std::vector<std::uint8_t> after = Render("after");

    int drawn = 0;
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); i += 4)
    {
        // The background is cleared to black, so a pixel with any colour counts as drawn.
        drawn += before[i] != 0 || before[i + 1] != 0 || before[i + 2] != 0 ? 1 : 0;
        for (std::size_t channel = 0; channel < 4; ++channel)
        {
            // The bytes are widened to int before subtracting, so 10 - 12 gives -2 and does not
            // wrap. A difference of 2 passes as rounding and 3 does not.
            if (std::abs(before[i + channel] - after[i + channel]) > 2)
            {
                ++differing;
                // One differing channel is enough, and leaving the loop counts the pixel once.
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);
    // Two empty pictures would also be equal, so more than 64 * 64 / 8 = 512 pixels must be drawn.
    EXPECT_GT(drawn, kSize * kSize / 8) << "the scene shows";
    // Each object's colour where it stands: the mirrored quads face the camera.
    const PixelRGBA expected[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    // Each position belongs to the colour with the same index above. The batched scene was
    // rendered last, so these reads check that picture.
    const int at[][2] = {{19, 42}, {44, 42}, {19, 19}, {44, 19}};
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(IsNearPixel(ReadPixel(at[k][0], at[k][1]), expected[k])) << k;
}
