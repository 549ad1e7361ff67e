/*
 * Tests how a native Coroutine record and its managed object part ways. Each case prepares a
 * record's flag, reference count or list link and hands it to the fixture's helper, which runs the
 * managed release and then the queued native ones, so the outcome can be read straight afterwards.
 * A record still in use must survive with its flag cleared, while an unused one is freed.
 */
#include <gtest/gtest.h>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class CoroutineBindingTest : public BindingTest
{
protected:
    // Releases the record from its managed object as the finalizer does, then
    // runs the main thread's queued releases.
    static void ReleaseFromManaged(Coroutine* record)
    {
        // Made by hand: the host's own maker would set the record's flag.
        MonoObject* managed = mono_object_new(mono_domain_get(), GetCommonScriptingClass(kCommonCoroutine));
        *static_cast<Coroutine**>(FirstInstanceFieldAddress(managed)) = record;
        EXPECT_EQ(RunManagedCase(ScriptClass("CoroutineCases"), "Release", {managed}), "");
        EXPECT_EQ(*static_cast<Coroutine**>(FirstInstanceFieldAddress(managed)), nullptr) << "given back once";
        RunQueuedManagedRecordReleases();
    }
};

TEST_F(CoroutineBindingTest, ARecordTheSchedulerStillUsesOnlyLosesItsManagedFlag)
{
    // Lives on the stack, so a release that tried to free it would delete memory that did not come
    // from new.
    Coroutine used;
    used.referencedByManaged = true;
    used.referenceCount = 1;
    ReleaseFromManaged(&used);
    EXPECT_FALSE(used.referencedByManaged);
    EXPECT_EQ(used.referenceCount, 1);

    Coroutine forgotten;
    ReleaseFromManaged(&forgotten);
    EXPECT_FALSE(forgotten.referencedByManaged) << "a record the managed side no longer names is left alone";
}

TEST_F(CoroutineBindingTest, AnUnusedRecordIsFreedAndAStillLinkedOneReported)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("CoroutineCases"), "FinalizeDropped", {}), "");
    // Empties the queue before the count is taken, so that a release left from the first case
    // cannot disturb the comparison below.
    RunQueuedManagedRecordReleases();
    const int live = GetLiveCoroutineCount();
    CoroutineList list;
    // Made with new because the release is expected to free it; the pointer must not be used after
    // that call.
    auto* linked = new Coroutine;
    linked->referencedByManaged = true;
    list.PushBack(linked->node);
    LogCapture log;
    ReleaseFromManaged(linked);
    EXPECT_TRUE(log.Contains("coroutine->m_Node.is_attached()"));
    EXPECT_TRUE(list.empty()) << "freed, and so unlinked";
    EXPECT_EQ(GetLiveCoroutineCount(), live - 1);
}
