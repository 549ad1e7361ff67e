/*
 * Checks the table of engine classes: derivation queries, name and ID lookups, lists of derived
 * classes, and the callbacks that run at start-up and clean-up. The first tests only read the
 * registry that engine start-up built. The later ones stop the engine or rebuild the registry with
 * other settings, and must restore the normal state before they end, because the registry is
 * shared by the whole process.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "tests/Runtime/BaseClasses/GameObjectTestClasses.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// One question to the registry: whether derived has base among its ancestors, itself included.
struct DerivationCase
{
    int derived;
    int base;
    bool expected;
};

TEST(ClassRegistry, DerivedFromMatrixFollowsTheClassTable)
{
    const DerivationCase cases[] = {
        {1, 18, true},    // GameObject -> EditorExtension
        {1, 0, true},     // everything derives from Object
        {18, 1, false},   // not upwards
        {131, 133, true}, // GUITexture -> GUIElement
        {131, 8, true},   //   -> Behaviour
        {131, 2, true},   //   -> Component
        {131, 130, false},
        {5, 6, true},     // TimeManager -> GlobalGameManager -> GameManager
        {5, 9, true},
        {5, 18, false},   // managers derive from Object directly
        {29, 3, true},    // Scene -> LevelGameManager
        {185, 130, true}, // ProceduralMaterial -> Material -> NamedObject
        {48, 49, true},   // Shader -> TextAsset
        {220, 2, true},
        {7, 0, false},    // unused ID
    };
    for (const DerivationCase& c : cases)
        EXPECT_EQ(IsDerivedFrom(c.derived, c.base), c.expected) << c.derived << " from " << c.base;

    // A registered class counts as derived from itself, while an unused ID doesn't, so the
    // diagonal of the matrix also tells which IDs exist.
    for (int classID = 0; classID < kPlayerMaxClassID; ++classID)
        EXPECT_EQ(IsDerivedFrom(classID, classID), GetClassInfo(classID) != nullptr) << classID;
}

// Class IDs come from files as 16-bit numbers; the matrix must not be read
// outside its bounds for any of them.
TEST(ClassRegistry, QueriesOutsideTheMatrixAnswerNone)
{
    // kPlayerMaxClassID is the first ID past the end. The others are the limits of signed and
    // unsigned 16-bit numbers and small negatives. Both argument positions are tried, since each
    // indexes the matrix.
    const int outside[] = {-1, -2, -32768, kPlayerMaxClassID, 32767, 65535};
    for (int classID : outside)
    {
        EXPECT_FALSE(IsDerivedFrom(classID, 0)) << classID;
        EXPECT_FALSE(IsDerivedFrom(1, classID)) << classID;
        EXPECT_EQ(GetClassInfo(classID), nullptr) << classID;
        EXPECT_EQ(ClassIDToString(classID), "") << classID;
        EXPECT_EQ(GetBaseClassID(classID), -1) << classID;
        std::vector<int> derived;
        FindAllDerivedClasses(classID, derived, false);
        EXPECT_TRUE(derived.empty()) << classID;
    }
}

TEST(ClassRegistry, FindAllDerivedClassesListsAscendingAndSkipsAbstractOnRequest)
{
    std::vector<int> concrete;
    FindAllDerivedClasses(56, concrete, true);
    // Class 56 is abstract, so it is missing here and appears in the full list below: a search
    // includes the class it starts from.
    EXPECT_EQ(concrete, (std::vector<int>{64, 65, 135, 136, 140, 143, 146, 154}));

    // The -7 shows that results are appended; a caller who reuses a vector must clear it first.
    std::vector<int> withAbstract{-7};
    FindAllDerivedClasses(56, withAbstract, false);
    EXPECT_EQ(withAbstract, (std::vector<int>{-7, 56, 64, 65, 135, 136, 140, 143, 146, 154}));
}

TEST(ClassRegistry, NamesAndRecordsMatchTheTable)
{
    EXPECT_EQ(StringToClassID("GameObject"), 1);
    EXPECT_EQ(StringToClassID(std::string("GameObject")), 1);
    // Names are matched by case, and an unknown name gives -1.
    EXPECT_EQ(StringToClassID("gameobject"), -1);
    EXPECT_EQ(StringToClassID("LightProbeGroup"), 220);
    EXPECT_EQ(ClassIDToString(0), "Object");
    EXPECT_EQ(ClassIDToString(129), "PlayerSettings");

    EXPECT_EQ(GetBaseClassID(1), 18);
    // The root class is its own base, so a walk up the bases has to stop at 0; -1 is the answer
    // for an ID outside the table.
    EXPECT_EQ(GetBaseClassID(0), 0);

    const char* abstractNames[] = {"Object", "LevelGameManager", "GlobalGameManager", "Behaviour",
                                   "GameManager", "Renderer", "Texture", "Collider", "Joint", "ParticleEmitter",
                                   "NamedObject", "GUIElement", "AudioBehaviour", "AudioFilter", "Cloth"};
    int abstractCount = 0;
    int registeredCount = 0;
    for (int classID = 0; classID < kPlayerMaxClassID; ++classID)
    {
        const ClassInfo* info = GetClassInfo(classID);
        // Skips the classes that exist only for tests, which would otherwise raise the totals.
        if (info == nullptr || classID == TestBaseObject::kClassID || classID == TestDerivedObject::kClassID ||
            classID == RecordingComponent::kClassID)
            continue;
        ++registeredCount;
        abstractCount += info->isAbstract;
    }
    // Adding or removing an engine class changes these totals. The 15 abstract classes are exactly
    // the 15 names listed above, so a change there needs both edited.
    EXPECT_EQ(registeredCount, 129);
    EXPECT_EQ(abstractCount, 15);
    for (const char* name : abstractNames)
        EXPECT_TRUE(GetClassInfo(StringToClassID(name))->isAbstract) << name;
}

TEST(ClassRegistry, ClassRegisteredBeforeItsBaseStillLinksTheBase)
{
    const ClassInfo* derived = GetClassInfo(TestDerivedObject::kClassID);
    ASSERT_NE(derived, nullptr);
    // The base had no record yet when the derived class was registered, so the link must be filled
    // in or kept valid when the base follows.
    EXPECT_EQ(derived->base, GetClassInfo(TestBaseObject::kClassID));
    EXPECT_EQ(derived->size, sizeof(TestDerivedObject));
    EXPECT_TRUE(IsDerivedFrom(TestDerivedObject::kClassID, EditorExtension::kClassID));
}

// Global because the callbacks are plain function pointers without a context argument. Tests clear
// it just before the calls they watch.
std::vector<int> gClassCallbackOrder;

// The tag makes a separate function for each number. Positive tags mark initialise callbacks and
// negative ones clean-up, so one list shows both phases in order.
template <int Tag> void RecordClassCallback()
{
    gClassCallbackOrder.push_back(Tag);
}

// The callback tests replace the engine's classes by their own and start
// the engine again afterwards.
TEST(ClassRegistry, DuplicateCallbacksAreReportedAndTheLaterWins)
{
    StopEngineForTests();
    LogCapture log;
    RegisterClassCallbacks(7, nullptr, &RecordClassCallback<1>, nullptr);
    RegisterClassCallbacks(7, nullptr, &RecordClassCallback<2>, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "ClassID: 7 is already registered. ClassID's have to be unique");

    gClassCallbackOrder.clear();
    InitializeAllClasses();
    // Just one entry, 2: the second registration replaces the first instead of running after it.
    EXPECT_EQ(gClassCallbackOrder, std::vector<int>{2});
    StopEngineForTests();
    StartEngineForTests();
}

TEST(ClassRegistry, InitializeAndCleanupRunInAscendingClassID)
{
    StopEngineForTests();
    // Registered as 16, 10, 14, so the ascending result can't come from the order of registration.
    // Class 14 has no clean-up callback, and the expected list has no -14.
    RegisterClassCallbacks(16, nullptr, &RecordClassCallback<16>, &RecordClassCallback<-16>);
    RegisterClassCallbacks(10, nullptr, &RecordClassCallback<10>, &RecordClassCallback<-10>);
    RegisterClassCallbacks(14, nullptr, &RecordClassCallback<14>, nullptr);

    gClassCallbackOrder.clear();
    InitializeAllClasses();
    // Leaves the registry empty, so the engine is started below without another
    // StopEngineForTests.
    CleanupAllClasses();
    EXPECT_EQ(gClassCallbackOrder, (std::vector<int>{10, 14, 16, -10, -16}));

    // Clean-up released the callbacks and the instance-ID map: a fresh
    // start-up runs none of them.
    gClassCallbackOrder.clear();
    StartEngineForTests();
    EXPECT_TRUE(gClassCallbackOrder.empty());
}

TEST(ClassRegistry, PresetMaximumBelowTheHighestClassIsReportedAndKept)
{
    {
        LogCapture log;
        // 100 is too low for classes such as 131. The registry reports this but still builds with
        // 100, so 65 and 56 remain usable while queries about 131 answer false.
        RegisterMaximumClassID(100);
        InitializeClassRegistry();
        ASSERT_EQ(log.Messages().size(), 1u);
        EXPECT_EQ(log.Messages()[0],
                  "Predefined maximum classID is too low. Please change RegisterMaximumClassID in RegisterAllClasses "
                  "to the highest possible classID used in a player + 1.");
        EXPECT_EQ(GetMaxClassID(), 100);
        EXPECT_TRUE(IsDerivedFrom(65, 56));
        EXPECT_FALSE(IsDerivedFrom(131, 8));
    }
    // Restores the full range. Without it, tests that run later would find the classes from 100 up
    // missing.
    RegisterMaximumClassID(kPlayerMaxClassID);
    InitializeClassRegistry();
    EXPECT_TRUE(IsDerivedFrom(131, 8));
}
} // namespace
