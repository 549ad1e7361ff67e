/*
 * Checks that native records belonging to managed objects are released once, and by the thread
 * that drains the queue. One test queues releases from a second thread and sees nothing run until
 * the drain; the other takes a record out of its owner and finds the field null afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

using ::testing::ElementsAre;

namespace
{
std::vector<std::string> gReleased;

void RecordRelease(void* record)
{
    gReleased.push_back(static_cast<const char*>(record));
}
} // namespace

TEST(ManagedRecordRelease, ReleasesFromOtherThreadsWaitForTheMainThread)
{
    // Drains whatever earlier tests left queued, so the list below holds this test's releases
    // alone.
    RunQueuedManagedRecordReleases();
    gReleased.clear();
    static char first[] = "first";
    static char second[] = "second";
    std::thread finalizer([] {
        QueueManagedRecordRelease(first, RecordRelease);
        // A null record is dropped: three queued calls give two names.
        QueueManagedRecordRelease(nullptr, RecordRelease);
        QueueManagedRecordRelease(second, RecordRelease);
    });
    finalizer.join();
    EXPECT_TRUE(gReleased.empty());

    RunQueuedManagedRecordReleases();
    EXPECT_THAT(gReleased, ElementsAre("first", "second"));
    RunQueuedManagedRecordReleases();
    EXPECT_EQ(gReleased.size(), 2u);
}

TEST(ManagedRecordRelease, TakingTheRecordClearsItsField)
{
    MonoClass* klass = GetTestMonoManager().GetEngineClass("IDList");
    ASSERT_NE(klass, nullptr);
    MonoObject* owner = mono_object_new(mono_domain_get(), klass);
    int record = 0;
    void* address = &record;
    // The field holds the record's address, so the pointer's own bytes are copied, not the int it
    // points to.
    std::memcpy(FirstInstanceFieldAddress(owner), &address, sizeof(address));

    EXPECT_EQ(TakeManagedRecord(owner), &record);
    EXPECT_EQ(TakeManagedRecord(owner), nullptr) << "a second release finds nothing";
    EXPECT_EQ(TakeManagedRecord(nullptr), nullptr);
}
