/*
 * Checks how managed objects stand for native ones: identity, equality with null, loading by
 * instance ID, destroying, cloning, names, hide flags and searches. Tests make native objects,
 * pass their managed twins to a case chosen by name and expect an empty string back; some take the
 * case's result and examine it natively. Where an object may be gone, the tests keep its instance
 * ID and look it up, since a native reference would dangle.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/OneObjectLoader.h"

class ObjectBindingTest : public BindingTest
{
protected:
    MonoObject* Wrapped(Object& object) { return WrapNativeObject(&object); }
    Transform& TransformOf(GameObject& gameObject) { return *gameObject.QueryComponent<Transform>(); }
    // A transform whose native side is gone; its twin stays.
    MonoObject* DestroyedTwin()
    {
        Transform* transform = NewTestObject<Transform>();
        // The twin has to be made before the destroy, while there is still an object to wrap.
        MonoObject* twin = Wrapped(*transform);
        DestroyObjectLocked(transform);
        return twin;
    }
    static bool Contains(MonoArray* found, MonoObject* wanted)
    {
        for (std::uintptr_t i = 0; i < mono_array_length(found); ++i)
        {
            // Compares references, not managed equality. That is enough because wrapping an object
            // twice gives the same twin.
            if (mono_array_get(found, MonoObject*, i) == wanted)
                return true;
        }
        return false;
    }
};

namespace
{
// The loader and the managed references use the same ID, so resolving it brings in the loader's
// object.
constexpr int kFileObjectID = 4244;

// A named game object, as its file holds it.
void PrepareFileGameObject(Object& made)
{
    made.SetName("Loaded");
    // Persistence marks it as an asset: the find test expects it among the assets but not in the
    // scene.
    made.SetIsPersistent(true);
}
} // namespace

TEST_F(ObjectBindingTest, IdentityAndLivenessFollowTheNativeObject)
{
    GameObject& hero = MakeGameObject();
    int instanceID = TransformOf(hero).GetInstanceID();
    EXPECT_EQ(Case("WrappingTwiceGivesOneTwin", {&instanceID}), "");
    EXPECT_EQ(Case("ALiveObjectEqualsNoNonObject", {Wrapped(hero)}), "");
    EXPECT_EQ(Case("ObjectsMadeByNewAreNull"), "");
    // The second twin holds the instance ID but no cached native pointer, so the two can be equal
    // only through the ID.
    EXPECT_EQ(Case("TwoTwinsOfOneObjectAreEqual", {Wrapped(hero), Unbound("GameObject", hero.GetInstanceID())}), "");

    Transform* victim = NewTestObject<Transform>();
    EXPECT_EQ(Case("ADestroyedObjectReadsAsNull", {Wrapped(*victim)}), "");
}

TEST_F(ObjectBindingTest, TwoThreadsWrappingOneObjectGetOneTwin)
{
    EXPECT_EQ(Case("TwoThreadsWrappingAtOnceGetOneTwin"), "");
}

TEST_F(ObjectBindingTest, AnUnboundTwinOfAFileObjectResolvesWithoutCaching)
{
    OneObjectLoader loader(kFileObjectID, GameObject::kClassID, PrepareFileGameObject);
    MonoObject* unbound = Unbound("GameObject", kFileObjectID);
    EXPECT_EQ(Case("ALoadableObjectWorksUnbound", {unbound}), "");
    // Read after the case has used the object. The loader did make it, yet the twin's pointer is
    // still null, so each use has to go through the ID.
    EXPECT_EQ(GetWrapperCachedPointer(unbound), nullptr);
    EXPECT_NE(loader.Loaded(), nullptr);
}

TEST_F(ObjectBindingTest, ConvertersRefuseWrongClassesAndReceiversRefuseNull)
{
    Transform* transform = NewTestObject<Transform>();
    // The ID leads to a live Transform while the twin claims to be a Camera, so finding an object
    // is not enough: its class has to fit too.
    EXPECT_EQ(Case("AnIDOfAnotherClassIsRefused", {Unbound("Camera", transform->GetInstanceID())}), "");
    DestroyObjectLocked(transform);

    EXPECT_EQ(Case("ANullReceiverNeverReachesNativeCode"), "");
    // The count stays 0 for a null receiver. The live call below brings it to 1, which proves that
    // the counter works and that the 0 means something.
    EXPECT_EQ(CountOfInternalCall("Counted::Touch"), 0);
    EXPECT_EQ(Case("ALiveReceiverReachesNativeCode"), "");
    EXPECT_EQ(CountOfInternalCall("Counted::Touch"), 1);
}

TEST_F(ObjectBindingTest, DestroyWaitsForTheDelayedCallsAndDestroyImmediateDoesNot)
{
    LogCapture log;
    EXPECT_EQ(Case("DestroyOfNothingDoesNothing", {DestroyedTwin()}), "");
    // Destroying what is already gone is silent as well as harmless to the caller.
    EXPECT_EQ(log.Count(), 0u);

    for (const char* destroy : {"Destroy", "DestroyObject"})
    {
        GameObject& doomed = MakeGameObject();
        // Taken now because the reference is invalid after the frame below.
        const int instanceID = doomed.GetInstanceID();
        EXPECT_EQ(Case(destroy, {Wrapped(doomed)}), "");
        EXPECT_NE(ResolveObjectReference(instanceID), nullptr) << destroy << " keeps it for this frame";
        // Even with no delay the object goes only when the frame runs its delayed calls.
        RunFrame();
        EXPECT_EQ(ResolveObjectReference(instanceID), nullptr) << destroy << " with no delay";
    }

    GameObject& gone = MakeGameObject();
    const int goneID = gone.GetInstanceID();
    EXPECT_EQ(Case("DestroyImmediate", {Wrapped(gone)}), "");
    // No frame runs in between, so the object must be gone when the call returns.
    EXPECT_EQ(ResolveObjectReference(goneID), nullptr);
}

TEST_F(ObjectBindingTest, DestroyOutsidePlayLogsAndKeepsTheObject)
{
    GameObject& kept = MakeGameObject();
    // Play mode stays off through the frame as well, so a destroy that was queued by mistake would
    // show. It is turned on again before the checks, so that tear-down finds the usual state.
    SetPlayingFlag(false);
    LogCapture log;
    EXPECT_EQ(Case("Destroy", {Wrapped(kept)}), "");
    RunFrame();
    SetPlayingFlag(true);
    EXPECT_TRUE(log.Contains("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think "
                             "twice if you really want to destroy something in edit mode. Since this will destroy "
                             "objects permanently."));
    EXPECT_NE(ResolveObjectReference(kept.GetInstanceID()), nullptr);
}

TEST_F(ObjectBindingTest, ClonesAreNamedAndPlacedBeforeTheyWake)
{
    GameObject& source = MakeGameObject();
    source.SetName("X");
    Add(source, Script("AwakePosition", 0, "Bindings.Samples"));
    EXPECT_EQ(Case("CloneNamesAndPlaces", {Wrapped(source)}), "");
    EXPECT_EQ(Case("CloneRefusesNullAndDestroyed", {DestroyedTwin()}), "");
}

TEST_F(ObjectBindingTest, ToStringNamesTheManagedClass)
{
    GameObject& hero = MakeGameObject();
    MonoBehaviour* scripted = Add(hero, Script("AwakePosition", 0, "Bindings.Samples"));
    const auto describe = [](MonoObject* object) {
        return ManagedStringToStdString(reinterpret_cast<MonoString*>(CaseResult("Describe", {object})));
    };
    // A component goes by its game object's name, followed by its full managed class. For a script
    // that is the script's own class, not MonoBehaviour.
    EXPECT_EQ(describe(Wrapped(TransformOf(hero))), "Hero (MirunEngine.Transform)");
    EXPECT_EQ(describe(scripted->GetInstance()), "Hero (Bindings.Samples.AwakePosition)");
    EXPECT_EQ(describe(DestroyedTwin()), "null");
}

TEST_F(ObjectBindingTest, NamesCrossInUtf8)
{
    // These lengths lie on either side of 256, so a conversion that cuts at that size would lose a
    // character from one of them.
    const std::string ascii256(256, 'a');
    const std::string ascii257(257, 'b');
    struct NameCase
    {
        MonoString* set;
        std::string stored;
    };
    // Null and empty are both stored as an empty name. The last name has UTF-8 sequences of two
    // and three bytes; its literal is split before the "e", which would otherwise be read as one
    // more hex digit.
    const NameCase cases[] = {
        {nullptr, ""},
        {Text(""), ""},
        {Text(ascii256.c_str()), ascii256},
        {Text(ascii257.c_str()), ascii257},
        {Text("Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"), "Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac"},
    };
    GameObject& named = MakeGameObject();
    // One object takes all the names in turn. The null comes first, while it still has its
    // original name, so the empty result shows that null really overwrites.
    for (const NameCase& entry : cases)
    {
        EXPECT_EQ(Case("SetName", {Wrapped(named), entry.set}), "");
        EXPECT_EQ(named.GetName(), entry.stored);
        EXPECT_EQ(Case("NameOf", {Wrapped(named), Text(entry.stored.c_str())}), "");
    }
    // A case that throws returns the exception's type and message as text; here the message is
    // empty.
    EXPECT_EQ(Case("SetName", {DestroyedTwin(), Text("x")}), "System.NullReferenceException: ");
}

TEST_F(ObjectBindingTest, HideFlagsKeepTheirLowFourBits)
{
    GameObject& flagged = MakeGameObject();
    // 0x1F should read back as 0xF and 0x7FFFFFF5 as 5, while 0, 4 and 0xF have no higher bits to
    // lose.
    for (int flags : {0, 4, 0xF, 0x1F, 0x7FFFFFF5})
    {
        MonoObject* read = CaseResult("HideFlagsAfterSetting", {Wrapped(flagged), &flags});
        EXPECT_EQ(*static_cast<int*>(mono_object_unbox(read)), flags & 0xF) << flags;
    }
}

TEST_F(ObjectBindingTest, FindsTellSceneObjectsFromAssetsAndSkipHiddenOnes)
{
    LogCapture log;
    EXPECT_EQ(Case("FindsOfAnInvalidType"), "");
    EXPECT_TRUE(log.Contains("FindAllObjectsOfType: Invalid Type"));

    OneObjectLoader loader(kFileObjectID, GameObject::kClassID, PrepareFileGameObject);
    GameObject& activeObject = MakeGameObject();
    GameObject& hiddenObject = MakeGameObject();
    // The flag is set on the transform alone, so the row for this object searches for Transform.
    TransformOf(hiddenObject).SetHideFlags(4);
    struct Expectation
    {
        const char* type;
        MonoObject* object;
        bool inScene, inAssets, everywhere;
    };
    // An inactive object and a file object are missing from the scene search only. A hidden one is
    // missing from the asset search too, and the widest search finds every row.
    const Expectation expectations[] = {
        {"Transform", Wrapped(TransformOf(activeObject)), true, true, true},
        {"Transform", Wrapped(TransformOf(MakeGameObject(false))), false, true, true},
        {"Transform", Wrapped(TransformOf(hiddenObject)), false, false, true},
        {"GameObject", Wrapped(activeObject), true, true, true},
        {"GameObject", WrapInstanceID(kFileObjectID), false, true, true},
    };
    for (const Expectation& expected : expectations)
    {
        MonoReflectionType* type = TypeOf(expected.type);
        auto* scene = reinterpret_cast<MonoArray*>(CaseResult("FindSceneObjects", {type}));
        auto* assets = reinterpret_cast<MonoArray*>(CaseResult("FindIncludingAssets", {type}));
        auto* everywhere = reinterpret_cast<MonoArray*>(CaseResult("FindEverywhere", {type}));
        // A null array would crash the calls below, so the test stops here.
        ASSERT_TRUE(scene != nullptr && assets != nullptr && everywhere != nullptr);
        // The array has to be of the type asked for, such as Transform[], and not of a base type,
        // even though its elements would be the same.
        EXPECT_EQ(mono_object_get_class(reinterpret_cast<MonoObject*>(scene)),
                  mono_array_class_get(EngineClass(expected.type), 1));
        EXPECT_EQ(Contains(scene, expected.object), expected.inScene) << expected.type;
        EXPECT_EQ(Contains(assets, expected.object), expected.inAssets) << expected.type;
        EXPECT_EQ(Contains(everywhere, expected.object), expected.everywhere) << expected.type;
    }
}

TEST_F(ObjectBindingTest, FormattedExceptionMessagesAreCut)
{
    EXPECT_EQ(Case("LongFormattedMessagesAreCut"), "");
}

TEST_F(ObjectBindingTest, ManagedFloatArithmeticIsSinglePrecision)
{
    EXPECT_EQ(Case("FloatArithmeticIsSinglePrecision"), "");
}
