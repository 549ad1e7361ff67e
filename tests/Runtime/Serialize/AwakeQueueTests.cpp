/*
 * Checks the order in which AwakeQueue finishes loaded objects, and which entries it skips.
 * Recorder objects pose as different classes, are added to a queue, and append to a shared list
 * when the queue calls their FinishLoad. The tests compare that list with the expected order. The
 * fixture owns the recorders and destroys whatever is still in its list after each test.
 */
#include "Runtime/BaseClasses/AwakeQueue.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Shared by all recorders and emptied in SetUp, so results do not leak from one test to the next.
std::vector<std::pair<int, int>> gAwakened;

// Poses as any class, so one test class can fill every bucket; it records
// each FinishLoad as (instance ID, mode).
class AwakeRecorder : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 216;
    static constexpr const char* kClassName = "AwakeRecorder";
    static constexpr bool kIsAbstract = false;

    AwakeRecorder(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    int GetClassID() const override { return m_PosedClassID; }
    void FinishLoad(int awakeMode) override
    {
        Super::FinishLoad(awakeMode);
        gAwakened.emplace_back(GetInstanceID(), awakeMode);
    }

    // Set after creation: the object is produced under its real class ID and changes only what
    // GetClassID reports.
    int m_PosedClassID = kClassID;
};

// A script class of its own: a component, but not the script behaviour itself.
class DerivedScriptBehaviour : public MonoBehaviour
{
public:
    using Super = MonoBehaviour;
    // Tests use just this ID, worn by a recorder. Registering the class ties the ID to
    // MonoBehaviour as its base, which is what makes it a component without being the script
    // class.
    static constexpr int kClassID = 217;
    static constexpr const char* kClassName = "DerivedScriptBehaviour";
    static constexpr bool kIsAbstract = true;

    using MonoBehaviour::MonoBehaviour;
};

// Registration runs as these constants are initialized, before a test asks Object::Produce for the
// class.
const int kAwakeRecorderRegistered = AddTestClass<AwakeRecorder>();
const int kDerivedScriptRegistered = AddTestClass<DerivedScriptBehaviour>();

class AwakeQueueTest : public ::testing::Test
{
protected:
    void SetUp() override { gAwakened.clear(); }
    void TearDown() override
    {
        // A test that destroys a recorder itself must take it out of m_Recorders first, or it
        // would be destroyed twice.
        for (AwakeRecorder* recorder : m_Recorders)
            DestroySingleObject(recorder);
    }

    // instanceID 0 takes a new runtime ID.
    AwakeRecorder* MakeRecorder(int posedClassID, int instanceID = 0)
    {
        if (instanceID != 0)
        {
            // A taken ID fails the test with a clear message instead of a puzzling order later on.
            EXPECT_EQ(LookUpLoadedObject(instanceID), nullptr) << "instance ID " << instanceID << " is taken";
        }
        auto* recorder = static_cast<AwakeRecorder*>(
            Object::Produce(AwakeRecorder::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault));
        recorder->m_PosedClassID = posedClassID;
        m_Recorders.push_back(recorder);
        return recorder;
    }

    static std::vector<int> AwakenedIDs()
    {
        std::vector<int> ids;
        for (const auto& [instanceID, mode] : gAwakened)
            ids.push_back(instanceID);
        return ids;
    }

    std::vector<AwakeRecorder*> m_Recorders;
};

TEST_F(AwakeQueueTest, FinishesAssetsThenBodiesThenComponentsThenTerrainThenScripts)
{
    const int kTransformClassID = 4;
    // Created, and later added, in an order unlike the expected one, so a queue that merely kept
    // insertion order would fail.
    AwakeRecorder* script = MakeRecorder(MonoBehaviour::kClassID);
    AwakeRecorder* gameObject = MakeRecorder(1);
    AwakeRecorder* terrain = MakeRecorder(156);
    AwakeRecorder* asset = MakeRecorder(AwakeRecorder::kClassID);
    AwakeRecorder* body = MakeRecorder(54);
    AwakeRecorder* transform = MakeRecorder(kTransformClassID);
    AwakeRecorder* derivedScript = MakeRecorder(DerivedScriptBehaviour::kClassID);

    AwakeQueue queue;
    // Seven entries follow a reservation of 4: it is a hint, not a limit.
    queue.Reserve(4);
    for (AwakeRecorder* recorder : m_Recorders)
        queue.Add(recorder);
    queue.AwakeAll(kActivateAwakeFromLoad);

    // The game object, transform and derived script share the component bucket and keep the order
    // they were added in.
    const std::vector<int> expected = {asset->GetInstanceID(),     body->GetInstanceID(),
                                       gameObject->GetInstanceID(), transform->GetInstanceID(),
                                       derivedScript->GetInstanceID(), terrain->GetInstanceID(),
                                       script->GetInstanceID()};
    EXPECT_EQ(AwakenedIDs(), expected);
    for (const auto& [instanceID, mode] : gAwakened)
        EXPECT_EQ(mode, kActivateAwakeFromLoad) << instanceID;
}

TEST_F(AwakeQueueTest, SortedAwakeOrdersEachBucketByInstanceID)
{
    // IDs far from the ones other tests hand out, one of them negative.
    AwakeRecorder* script = MakeRecorder(MonoBehaviour::kClassID, -6);
    // Added as 1000006, -4, 1000002, so insertion order cannot pass. The negative ID must sort as
    // signed; compared as unsigned it would come last.
    MakeRecorder(AwakeRecorder::kClassID, 1000006);
    MakeRecorder(AwakeRecorder::kClassID, -4);
    MakeRecorder(AwakeRecorder::kClassID, 1000002);

    AwakeQueue queue;
    for (AwakeRecorder* recorder : m_Recorders)
        queue.Add(recorder);
    queue.AwakeAllSorted(kDidLoadThreaded);

    // The script has the lowest ID but its bucket still comes last.
    EXPECT_EQ(AwakenedIDs(), (std::vector<int>{-4, 1000002, 1000006, script->GetInstanceID()}));
}

TEST_F(AwakeQueueTest, RepeatedEntriesFinishTwiceAndDestroyedOnesAreSkipped)
{
    AwakeRecorder* kept = MakeRecorder(AwakeRecorder::kClassID);
    AwakeRecorder* destroyed = MakeRecorder(AwakeRecorder::kClassID);

    AwakeQueue queue;
    queue.Add(kept);
    queue.Add(destroyed);
    queue.Add(kept);
    queue.Add(nullptr);
    // Drops the recorder made last, which is the destroyed one, from the fixture's list; the queue
    // still holds its entry when it runs.
    m_Recorders.pop_back();
    DestroySingleObject(destroyed);

    // Starts after the destruction, so the count covers what AwakeAll logs: skipping the destroyed
    // and null entries must be silent.
    LogCapture log;
    queue.AwakeAll(kDidLoadFromDisk);
    EXPECT_EQ(AwakenedIDs(), (std::vector<int>{kept->GetInstanceID(), kept->GetInstanceID()}));
    EXPECT_EQ(log.Count(), 0u);
}
} // namespace
