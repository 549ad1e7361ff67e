/*
 * Checks that a managed handle reads and sets its native operation and gives back one reference,
 * however often it is released. A test writes a raw operation pointer into the first field of a
 * new managed object, then runs C# cases by name on it; an empty string means the case passed. The
 * native side follows along through the reference count and a deletion counter that outlives the
 * operation.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ManagedFields.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"

namespace
{
// Half done at a quarter; counts how often it is deleted.
class QuarterDoneOperation final : public AsyncOperation
{
public:
    // Held by reference, so the test can still read the count after the operation has deleted
    // itself.
    explicit QuarterDoneOperation(int& deletions) : m_Deletions(deletions) {}
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.25f; }
    int GetPriority() override { return m_Priority; }
    void SetPriority(int priority) override { m_Priority = priority; }

protected:
    ~QuarterDoneOperation() override { ++m_Deletions; }

private:
    int& m_Deletions;
    int m_Priority = 0;
};
} // namespace

class AsyncOperationBindingTest : public BindingTest
{
protected:
    // A managed handle holding the operation's first reference, as native code makes one.
    static MonoObject* HandleOf(AsyncOperation* operation)
    {
        // mono_object_new runs no constructor, so the pointer stored next is all the state the
        // handle gets.
        MonoObject* handle = mono_object_new(mono_domain_get(), EngineClass("AsyncOperation"));
        *static_cast<AsyncOperation**>(FirstInstanceFieldAddress(handle)) = operation;
        return handle;
    }
    static std::string Run(const char* method, MonoObject* handle)
    {
        return RunManagedCase(ScriptClass("AsyncOperationCases"), method, {handle});
    }
};

TEST_F(AsyncOperationBindingTest, TheHandleReadsAndPrioritisesItsOperation)
{
    int deletions = 0;
    auto* operation = new QuarterDoneOperation(deletions);
    MonoObject* handle = HandleOf(operation);
    EXPECT_EQ(Run("ReadAndPrioritise", handle), "");
    EXPECT_EQ(operation->GetPriority(), 7);

    // The loader still holds it: the handle's release leaves it running.
    operation->Retain();
    // Two references stand here, the handle's and the one just retained, so this release takes the
    // count from 2 to 1.
    EXPECT_EQ(Run("Release", handle), "");
    EXPECT_EQ(deletions, 0);
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    EXPECT_EQ(Run("Release", handle), "") << "a second release gives back nothing";
    EXPECT_EQ(operation->GetReferenceCount(), 1);
    operation->Release();
    EXPECT_EQ(deletions, 1);

    // The operation is deleted by now, so the handle must have dropped its pointer when it was
    // first released.
    EXPECT_EQ(Run("AnEmptyHandleRaises", handle), "") << "released";
}

TEST_F(AsyncOperationBindingTest, AHandleWithoutAnOperationRaisesAndReleasesNothing)
{
    MonoObject* empty = HandleOf(nullptr);
    EXPECT_EQ(Run("AnEmptyHandleRaises", empty), "");
    EXPECT_EQ(Run("Release", empty), "");
}
