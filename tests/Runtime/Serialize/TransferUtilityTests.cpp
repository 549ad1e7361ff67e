/*
 * Checks the whole-object helpers: copying one object's state to another, writing and reading an
 * object through a buffer, and collecting the IDs an object owns. Log captures surround the
 * transfers, because a bad read shows up as a logged message. The tests create their objects by
 * hand and destroy them at the end.
 */
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include "Runtime/Serialize/IDCollectorFunctor.h"
#include "tests/Runtime/Serialize/SerializedFileTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(TransferUtility, CopySerializedStateCopiesFieldsAndFinishesTheTargetAsACopy)
{
    auto* source = NewTestObject<StoredSampleObject>();
    auto* target = NewTestObject<StoredSampleObject>();
    source->m_Value = 11;
    source->m_Text = "copied";
    // A self-reference shows that references are copied as they are: the target ends up pointing
    // at the source, not at itself.
    source->m_Other = source;
    source->m_Numbers = {4, 5};
    // Set on the target alone, so the later check for 0 shows that the copy does not leave the
    // target's old flags in place.
    target->SetHideFlags(kDontSave);

    LogCapture log;
    CopySerializedState(*source, *target);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(target->m_Value, 11);
    EXPECT_EQ(target->m_Text, "copied");
    EXPECT_EQ(target->m_Other.GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(target->m_Numbers, (std::vector<int>{4, 5}));
    EXPECT_EQ(target->GetHideFlags(), 0);
    // One entry means loading was finished exactly once, with mode 4.
    EXPECT_EQ(target->m_FinishLoadModes, (std::vector<int>{4}));
    DestroySingleObject(source);
    DestroySingleObject(target);
}

TEST(TransferUtility, ReadingPastTheBufferIsReported)
{
    auto* object = NewTestObject<StoredSampleObject>();
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    WriteObjectToBuffer(*object, buffer, 0);
    ASSERT_FALSE(buffer.empty());
    {
        // The intact buffer must read silently first, so the later message can only come from the
        // shortened one. The scope ends this capture before the next begins.
        LogCapture log;
        ReadObjectFromBuffer(*object, buffer, 0);
        EXPECT_EQ(log.Count(), 0u);
    }
    // One byte short is enough: the last read now crosses the end.
    buffer.SetSize(buffer.size() - 1);
    LogCapture log;
    ReadObjectFromBuffer(*object, buffer, 0);
    // The reader stops at the array's end and reports the stream as corrupted.
    EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted! Remove it and launch mirun again!\n[Position out of "
                             "bounds!]"));
    DestroySingleObject(object);
}

TEST(IDCollectorFunctor, FollowsOnlyOwnedReferencesAndVisitsEachObjectOnce)
{
    auto* root = NewTestObject<StoredSampleObject>();
    auto* owned = NewTestObject<StoredSampleObject>();
    auto* merelyReferenced = NewTestObject<StoredSampleObject>();
    root->m_Owned = owned;
    root->m_Other = merelyReferenced;
    // Closes a cycle from root to owned and back, which the walk must survive by skipping IDs it
    // has already collected.
    owned->m_Owned = root;
    // An object that owns itself is the shortest cycle, and must yield just its own ID.
    merelyReferenced->m_Owned = merelyReferenced;

    std::set<int> collected;
    CollectReferencedObjectIDs(*root, collected);
    EXPECT_EQ(collected, (std::set<int>{root->GetInstanceID(), owned->GetInstanceID()}));

    std::set<int> selfOnly;
    CollectReferencedObjectIDs(*merelyReferenced, selfOnly);
    EXPECT_EQ(selfOnly, (std::set<int>{merelyReferenced->GetInstanceID()}));

    for (Object* object : {static_cast<Object*>(root), static_cast<Object*>(owned),
                           static_cast<Object*>(merelyReferenced)})
        DestroySingleObject(object);
}
} // namespace
