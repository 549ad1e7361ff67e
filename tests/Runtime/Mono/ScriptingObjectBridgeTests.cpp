/*
 * Checks that native engine objects and their managed wrappers stay paired, using the Mono runtime
 * behind the test manager. A test produces a native object, asks the bridge for its wrapper, then
 * compares the wrapper's class, instance ID and cached pointer with the object, and the object's
 * GC handle with the wrapper. Other tests cover destruction, two threads wrapping at once, lookup
 * by instance ID, wrappers tied to a bare handle, and a manager without the engine assembly. The
 * fixture does not free produced objects, so a test destroys its own.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/support/OneObjectLoader.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

class ScriptingObjectBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override { GetTestMonoManager(); }

    // Looks the class up by name, so a test can make types it knows only as text. The caller ends
    // the object with DestroyObjectLocked.
    static Object* Produce(const char* className)
    {
        return Object::Produce(StringToClassID(className), 0, kMemBaseObject, kCreateObjectDefault);
    }

    static MonoClass* EngineClass(const char* name) { return GetTestMonoManager().GetEngineClass(name); }
};

namespace
{
constexpr int kFileTransformID = 4242;
} // namespace

TEST_F(ScriptingObjectBridgeTest, AnObjectGetsOneBoundWrapperOfItsNearestTwin)
{
    EXPECT_EQ(WrapNativeObject(nullptr), nullptr);
    Object* transform = Produce("Transform");
    MonoObject* wrapper = WrapNativeObject(transform);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(mono_object_get_class(wrapper), EngineClass("Transform"));
    EXPECT_EQ(GetWrapperInstanceID(wrapper), transform->GetInstanceID());
    EXPECT_EQ(GetWrapperCachedPointer(wrapper), transform);
    // The object's own handle must lead back to this wrapper; through that link a later call can
    // return it instead of making a second one.
    EXPECT_EQ(mono_gchandle_get_target(transform->GetScriptingHandle()), wrapper);
    EXPECT_EQ(WrapNativeObjectTyped(transform, nullptr), wrapper);

    Object* listener = Produce("AudioListener");
    EXPECT_EQ(mono_object_get_class(WrapNativeObject(listener)), EngineClass("Behaviour"));

    // Unlike the listener, which is wrapped as its base Behaviour, a MonoBehaviour straight from
    // Produce yields null and gets no fallback wrapper.
    Object* behaviour = Produce("MonoBehaviour");
    EXPECT_EQ(WrapNativeObject(behaviour), nullptr);

    EXPECT_EQ(AllocateWrapperForClassID(-1), nullptr);
    EXPECT_EQ(AllocateWrapperForClassID(1 << 20), nullptr);
    for (Object* object : {transform, listener, behaviour})
        DestroyObjectLocked(object);
}

TEST_F(ScriptingObjectBridgeTest, ADestroyedObjectsWrapperIsDead)
{
    Object* first = Produce("Transform");
    Object* second = Produce("Transform");
    MonoObject* firstWrapper = WrapNativeObject(first);
    MonoObject* secondWrapper = WrapNativeObject(second);
    // The 1 asks for a pinned handle. It keeps the first wrapper alive and in place after its
    // native object is gone, so the raw pointer can still be compared below.
    const std::uint32_t keep = mono_gchandle_new(firstWrapper, 1);

    EXPECT_FALSE(CompareBaseObjects(firstWrapper, secondWrapper));
    EXPECT_TRUE(CompareBaseObjects(secondWrapper, secondWrapper));
    EXPECT_FALSE(CompareBaseObjects(firstWrapper, nullptr));
    EXPECT_TRUE(CompareBaseObjects(nullptr, nullptr));

    // Unbound, but its ID still names a live object.
    SetWrapperCachedPointer(secondWrapper, nullptr);
    // With the cached pointer null, the lookup goes by instance ID. The next line shows that it
    // does not write the found pointer back.
    EXPECT_EQ(GetNativeObjectOfManaged(&secondWrapper), second);
    EXPECT_EQ(GetWrapperCachedPointer(secondWrapper), nullptr);

    DestroyObjectLocked(first);
    // Destruction clears the wrapper's pointer, and its ID finds nothing either. From then on the
    // wrapper compares equal to null although the reference itself is not null.
    EXPECT_EQ(GetWrapperCachedPointer(firstWrapper), nullptr);
    EXPECT_EQ(GetNativeObjectOfManaged(&firstWrapper), nullptr);
    EXPECT_TRUE(CompareBaseObjects(firstWrapper, nullptr));
    EXPECT_FALSE(CompareBaseObjects(firstWrapper, secondWrapper));
    mono_gchandle_free(keep);
    DestroyObjectLocked(second);

    // Made by managed code without a native object.
    MonoObject* orphan = mono_object_new(mono_domain_get(), EngineClass("Transform"));
    MonoObject* none = nullptr;
    EXPECT_EQ(GetNativeObjectOfManaged(&orphan), nullptr);
    EXPECT_EQ(GetNativeObjectOfManaged(&none), nullptr);
    // Having an ID is not enough: no object exists under -999999, so the result stays null.
    SetWrapperInstanceID(orphan, -999999);
    EXPECT_EQ(GetNativeObjectOfManaged(&orphan), nullptr);
}

TEST_F(ScriptingObjectBridgeTest, ThreadsRacingToWrapOneObjectShareOneWrapper)
{
    // Every round takes a fresh object, because the contested step, an object's first wrapping,
    // can happen just once per object.
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round)
    {
        Object* object = Produce("Transform");
        // Both threads attach, then spin until the count reaches 2, so that neither starts
        // wrapping while the other is still busy attaching.
        std::atomic<int> ready{0};
        MonoObject* results[2] = {};
        auto wrap = [&](int index) {
            AttachScriptingThread(mono_get_root_domain());
            ++ready;
            while (ready.load() < 2)
            {
            }
            // Kept alive by the object's handle once bound; compared only.
            results[index] = WrapNativeObject(object);
            DetachScriptingThread();
        };
        std::thread a(wrap, 0);
        std::thread b(wrap, 1);
        a.join();
        b.join();
        ASSERT_EQ(results[0], results[1]) << round;
        ASSERT_EQ(mono_gchandle_get_target(object->GetScriptingHandle()), results[0]) << round;
        DestroyObjectLocked(object);
    }
}

TEST_F(ScriptingObjectBridgeTest, InstanceIDsWrapTheirObjectsLoadingWhenAsked)
{
    EXPECT_EQ(WrapInstanceID(0), nullptr);
    EXPECT_EQ(WrapInstanceIDIfLoaded(0, true), nullptr);
    Object* transform = Produce("Transform");
    MonoObject* wrapper = WrapNativeObject(transform);
    EXPECT_EQ(WrapInstanceID(transform->GetInstanceID()), wrapper);
    EXPECT_EQ(WrapInstanceIDIfLoaded(transform->GetInstanceID(), true), wrapper);
    DestroyObjectLocked(transform);

    // No object has been produced for 4242 here. The loader supplies a Transform under that ID,
    // and the wrapper must be bound to that very object.
    OneObjectLoader loader(kFileTransformID, Transform::kClassID);
    MonoObject* loaded = WrapInstanceIDIfLoaded(kFileTransformID, true);
    ASSERT_NE(loader.Loaded(), nullptr);
    EXPECT_EQ(GetWrapperCachedPointer(loaded), loader.Loaded());
    EXPECT_EQ(GetWrapperInstanceID(loaded), kFileTransformID);
}

TEST_F(ScriptingObjectBridgeTest, AHandleWrapperIsReusedWhileItsHandleHoldsIt)
{
    MonoClass* idList = EngineClass("IDList");
    MonoClassField* recordField = mono_class_get_field_from_name(idList, "m_Ptr");
    // The handle is the first member, so its address equals the record's. That is why m_Ptr can be
    // compared with &record although the call receives only &record.handle.
    struct Record
    {
        std::uint32_t handle = 0;
    };
    Record record;
    EXPECT_EQ(GetOrCreateHandleWrapper(nullptr, idList), nullptr);

    MonoObject* first = GetOrCreateHandleWrapper(&record.handle, idList);
    ASSERT_NE(first, nullptr);
    void* stored = nullptr;
    mono_field_get_value(first, recordField, &stored);
    EXPECT_EQ(stored, &record);
    EXPECT_EQ(mono_gchandle_get_target(record.handle), first);
    EXPECT_EQ(GetOrCreateHandleWrapper(&record.handle, idList), first);

    // Freeing leaves the old number in the record. The next call must notice that it no longer
    // holds a wrapper, make a new one and store a new handle over the stale value.
    mono_gchandle_free(record.handle);
    MonoObject* second = GetOrCreateHandleWrapper(&record.handle, idList);
    EXPECT_NE(second, first);
    EXPECT_EQ(mono_gchandle_get_target(record.handle), second);
    mono_gchandle_free(record.handle);
}

TEST_F(ScriptingObjectBridgeTest, WithoutTheEngineAssemblyNoWrapperIsMade)
{
    Object* transform = Produce("Transform");
    {
        // Replaces the usual manager for this block only. Once it ends, the same object can be
        // wrapped, so the null obtained inside must not be remembered.
        ScopedMonoManager manager({"NoEngine.dll"});
        testing::internal::CaptureStdout();
        const int result = manager->ReloadAssembly({true});
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(result, MonoManager::kReloadNoEngineAssembly);
        EXPECT_EQ(AllocateWrapperForClassID(Transform::kClassID), nullptr);
        EXPECT_EQ(WrapNativeObject(transform), nullptr);
    }
    EXPECT_NE(WrapNativeObject(transform), nullptr);
    DestroyObjectLocked(transform);
}

TEST_F(ScriptingObjectBridgeTest, TheEngineCoreWrapsAndTestsClassesThroughItsSeam)
{
    InstallMonoRuntimeAccess();
    ManagedRuntimeAccess& access = GetManagedRuntimeAccess();
    Object* transform = Produce("Transform");
    ScriptingObject* wrapper = access.WrapNativeObject(transform);
    EXPECT_EQ(ToMonoObject(wrapper), WrapNativeObject(transform));
    EXPECT_EQ(access.WrapNativeObject(nullptr), nullptr);

    const auto asScripting = [](MonoClass* klass) { return reinterpret_cast<ScriptingClass*>(klass); };
    // Transform passes as its own class and through its base Component, while Behaviour is a
    // separate branch. A null wrapper belongs to no class, not even Object.
    EXPECT_TRUE(access.IsManagedSubclassOf(wrapper, *asScripting(EngineClass("Transform"))));
    EXPECT_TRUE(access.IsManagedSubclassOf(wrapper, *asScripting(EngineClass("Component"))));
    EXPECT_FALSE(access.IsManagedSubclassOf(wrapper, *asScripting(EngineClass("Behaviour"))));
    EXPECT_FALSE(access.IsManagedSubclassOf(nullptr, *asScripting(EngineClass("Object"))));
    DestroyObjectLocked(transform);
}
