/*
 * Drives the process-wide memory manager through its label functions, the global new and delete
 * operators and its failure reports. A label picks the allocator for a new block, while release
 * and resize find the owner by address, so several tests release under a different label on
 * purpose. The list entry at index 0 answers for the calling thread's temporary stack, which is
 * why tests that need one run on a thread of their own and clean it up there. Other allocators are
 * shared by the whole process, so their used size is compared with a value read beforehand.
 * Reports are checked by capturing standard output.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MirunDefaultAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
MemoryManager& Manager() { return GetMemoryManager(); }

// Walks the manager's list and returns the first allocator with this name, or null if none has it.
BaseAllocator* AllocatorNamed(const std::string& name)
{
    for (int i = 0; i < Manager().GetAllocatorCount(); ++i)
    {
        if (name == Manager().GetAllocatorAt(i)->GetName())
            return Manager().GetAllocatorAt(i);
    }
    return nullptr;
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
std::size_t CountOccurrences(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// Larger than the default allocator's header can describe, so it always fails.
constexpr std::size_t kImpossibleSize = MirunDefaultAllocator<LowLevelAllocator>::kMaxSize + 1;

constexpr const char* kReportHead = "Could not allocate memory: System out of memory!\n";

// Starts as its own address, which is simply a value that is not null: finding null later proves
// both that the callback ran and that its request failed.
void* gAllocationFromTheLogCallback = &gAllocationFromTheLogCallback;

// The report goes to the log, whose callback may allocate in turn.
void FailAnAllocationFromTheLog(const char*, const char*, LogType)
{
    // The request does not ask to fail quietly, so if nested failures were reported it would print
    // a report of its own under the Default label.
    gAllocationFromTheLogCallback = MallocWithLabel(kImpossibleSize, 16, kMemDefault);
}
} // namespace

TEST(MemoryManager, CreatesSixAllocatorsInListOrder)
{
    const char* expected[] = {"ALLOC_TEMP_THREAD", "ALLOC_DEFAULT",  "IOS new_delete",
                              "ALLOC_GAMEOBJECT",  "ALLOC_GFX",      "ALLOC_PROFILER"};
    ASSERT_EQ(Manager().GetAllocatorCount(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(Manager().GetAllocatorAt(i)->GetName(), expected[i]);
        // Identifiers follow the list position: the entry at 0 has 16, the one at 5 has 21.
        // Reordering the list would change them.
        EXPECT_EQ(Manager().GetAllocatorAt(i)->GetAllocatorIdentifier(), 16 + i);
    }
}

TEST(MemoryManager, RoutesEachLabelToItsAllocator)
{
    const struct
    {
        MemLabelId label;
        const char* allocator;
    } cases[] = {
        {kMemDefault, "ALLOC_DEFAULT"},          {kMemPermanent, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},       {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"},           {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},             {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},        {kMemTexture, "ALLOC_GFX"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},    {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfiler, "ALLOC_PROFILER"},  {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemSkinning, "ALLOC_DEFAULT"},         {kMemPS3RSXBuffers, "ALLOC_DEFAULT"},
        // The test thread has no stack allocator: temporary labels use the default heap.
        {kMemLabelSeparator, "ALLOC_DEFAULT"},   {kMemDefaultTemp, "ALLOC_DEFAULT"},
        {kMemPS3RSXBuffersTemp, "ALLOC_DEFAULT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Manager().GetAllocator(c.label), AllocatorNamed(c.allocator)) << c.label;
    // Labels just below and just above the valid range have no allocator, and an allocation under
    // such a label gives null instead of falling back to the default heap.
    EXPECT_EQ(Manager().GetAllocator(-1), nullptr);
    EXPECT_EQ(Manager().GetAllocator(kMemLabelCount), nullptr);
    EXPECT_EQ(MallocWithLabel(16, 16, kMemLabelCount, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
}

TEST(MemoryManager, TemporaryLabelsUseTheThreadsStackAllocatorWhileItHasOne)
{
    // A new thread starts without a temporary stack, so both states can be seen in turn without
    // touching the test runner's thread.
    std::thread worker([] {
        void* beforeInitialize = MallocWithLabel(100, 16, kMemDefaultTemp);
        EXPECT_EQ(Manager().FindAllocatorContaining(beforeInitialize), AllocatorNamed("ALLOC_DEFAULT"));
        FreeWithLabel(beforeInitialize, kMemDefaultTemp);

        ASSERT_TRUE(Manager().ThreadInitialize(4096));
        // The second call succeeds but changes nothing: the reserved size below is still 4096, not
        // 8192.
        EXPECT_TRUE(Manager().ThreadInitialize(8192)) << "a thread keeps its first stack allocator";
        BaseAllocator* temp = Manager().GetAllocatorAt(0);
        EXPECT_EQ(temp->GetReservedSize(), 4096u);
        // Uses a different temporary label from the one above, as the stack serves temporary
        // labels in general. 100 bytes fit easily into 4096.
        void* p = MallocWithLabel(100, 16, kMemIOTemp);
        EXPECT_EQ(Manager().FindAllocatorContaining(p), temp);
        EXPECT_EQ(temp->GetUsedSize(), 100u);
        // The label is deliberately wrong. The used size falling to zero shows that the block went
        // back to the stack and not to the default heap.
        FreeWithLabel(p, kMemDefault);
        EXPECT_EQ(temp->GetUsedSize(), 0u);

        Manager().ThreadCleanup();
        // The list entry outlives the thread's stack, so the pointer can still be asked and now
        // reports nothing reserved.
        EXPECT_EQ(temp->GetReservedSize(), 0u);
        EXPECT_EQ(Manager().GetAllocator(kMemDefaultTemp), AllocatorNamed("ALLOC_DEFAULT"));
    });
    worker.join();
    // A stack of size zero is refused, so this call leaves the test runner's thread without one,
    // as the routing test expects.
    EXPECT_FALSE(Manager().ThreadInitialize(0));
}

TEST(MemoryManager, StartingTheManagerGivesTheCallingThreadTheMainThreadsStack)
{
    // On a thread of its own, so the test's main thread keeps its state.
    std::thread mainThreadStandIn([] {
        ASSERT_TRUE(InitializeMemoryManager());
        BaseAllocator* temp = Manager().GetAllocatorAt(0);
        EXPECT_EQ(temp->GetReservedSize(), MemoryManager::kMainThreadTempStackSize);
        // Pins the constant as a literal too: 256 * 1024 = 262144. The check above would pass with
        // any value, as it compares the stack with the constant itself.
        EXPECT_EQ(MemoryManager::kMainThreadTempStackSize, 262144u);
        void* p = MallocWithLabel(100, 16, kMemDefaultTemp);
        EXPECT_EQ(Manager().FindAllocatorContaining(p), temp);
        FreeWithLabel(p, kMemDefaultTemp);
        // Must run on the thread that was initialized, since the temporary stack belongs to the
        // calling thread, and after its block has been released.
        Manager().ThreadCleanup();
    });
    mainThreadStandIn.join();
}

TEST(MemoryManager, ReleasesABlockByItsOwnerWhateverTheLabel)
{
    BaseAllocator* gfx = AllocatorNamed("ALLOC_GFX");
    // Other code in the process may hold graphics blocks already, so the test looks at the change
    // of 64 bytes and back, not at absolute values.
    const std::size_t usedBefore = gfx->GetUsedSize();
    void* texture = MallocWithLabel(64, 16, kMemTexture);
    EXPECT_EQ(gfx->GetUsedSize(), usedBefore + 64);
    FreeWithLabel(texture, kMemDefault);
    EXPECT_EQ(gfx->GetUsedSize(), usedBefore);

    // The resize names the default label, yet the block stays in the allocator that owns it. The
    // label of a resize does not move a block to another heap.
    void* grown = ReallocWithLabel(MallocWithLabel(8, 16, kMemBaseObject), 32, 16, kMemDefault);
    EXPECT_EQ(Manager().FindAllocatorContaining(grown), AllocatorNamed("ALLOC_GAMEOBJECT"));
    FreeWithLabel(grown, kMemNewDelete);

    // Releasing null does nothing and happens before the label matters: even -5, which has no
    // allocator, is accepted.
    FreeWithLabel(nullptr, kMemTexture);
    FreeWithLabel(nullptr, -5);
}

TEST(MemoryManager, SystemHeapBlocksGoBackToTheSystemHeap)
{
    char* heap = static_cast<char*>(std::malloc(16));
    // 12 bytes are the 11 characters and the terminator, which the string comparison after the
    // resize relies on.
    std::memcpy(heap, "system heap", 12);
    // No allocator claims the block, and that is what makes resize and release hand it to the
    // system heap. The grown block must be unclaimed as well, or the release below would take
    // another path.
    EXPECT_EQ(Manager().FindAllocatorContaining(heap), nullptr);
    char* grown = static_cast<char*>(ReallocWithLabel(heap, 4096, 16, kMemDefault));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "system heap");
    EXPECT_EQ(Manager().FindAllocatorContaining(grown), nullptr);
    FreeWithLabel(grown, kMemDefault);
}

TEST(MemoryManager, RefusesToReleaseAnotherThreadsTemporaryMemory)
{
    // Constructed on this thread but never made its temporary allocator: to
    // the manager its blocks are some other thread's temporary memory.
    StackAllocator otherThreadsStack(1024, "ALLOC_TEMP_THREAD");
    void* inBlock = otherThreadsStack.Allocate(64, 16);
    // Too large for the 1024-byte stack, so the refusal is tried on an overflow block as well as
    // on one inside the stack.
    void* overflow = otherThreadsStack.Allocate(4000, 16);

    testing::internal::CaptureStdout();
    FreeWithLabel(inBlock, kMemDefaultTemp);
    // The option silences out of memory reports only. The refusal is still logged, which makes
    // three messages with the two releases around it.
    EXPECT_EQ(ReallocWithLabel(overflow, 8000, 16, kMemDefaultTemp, kAllocateOptionReturnNullIfOutOfMemory),
              nullptr);
    FreeWithLabel(overflow, kMemDefault);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountOccurrences(output, "Temporary memory can only be released or resized on the thread that "
                                       "allocated it"),
              3u);

    // Both blocks are still counted, so the refused calls left them alone and their real owner can
    // release them below, the newest first.
    EXPECT_EQ(otherThreadsStack.GetNumberOfAllocations(), 2);
    otherThreadsStack.Deallocate(overflow);
    otherThreadsStack.Deallocate(inBlock);
    EXPECT_EQ(otherThreadsStack.GetNumberOfAllocations(), 0);
}

TEST(MemoryManager, ZeroSizeYieldsNothingWithoutAReport)
{
    testing::internal::CaptureStdout();
    // The request does not ask to fail quietly, so the empty output shows that a size of zero is
    // not treated as a failed allocation.
    EXPECT_EQ(MallocWithLabel(0, 16, kMemDefault), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MemoryManager, GlobalOperatorsAllocateThroughTheManager)
{
    BaseAllocator* newDelete = AllocatorNamed("IOS new_delete");
    // Types aligned beyond the default make the compiler call the overloads of new and delete that
    // take an alignment, so these two structs reach operators that int does not.
    struct alignas(64) Wide
    {
        char bytes[64];
    };
    struct alignas(4096) Page
    {
        char bytes[16];
    };

    auto single = std::make_unique<int>(5);
    auto array = std::make_unique<int[]>(10);
    auto wide = std::make_unique<Wide>();
    // The size of a type is a multiple of its alignment, so each 16-byte Page takes 4096 bytes and
    // the array 8192.
    auto page = std::make_unique<Page[]>(2);
    std::unique_ptr<double> quiet(new (std::nothrow) double(1.5));
    const void* blocks[] = {single.get(), array.get(), wide.get(), page.get(), quiet.get()};
    for (const void* block : blocks)
        EXPECT_EQ(Manager().FindAllocatorContaining(block), newDelete);
    EXPECT_TRUE(IsAligned(wide.get(), 64));
    EXPECT_TRUE(IsAligned(page.get(), 4096));

    // The language requires new to return an address even for zero bytes. The operator asks for 4
    // bytes instead, because the manager itself answers a size of zero with null.
    void* empty = ::operator new(0);
    EXPECT_EQ(newDelete->GetPtrSize(empty), 4u);
    ::operator delete(empty, std::size_t{0});
}

TEST(MemoryManager, MayFailRequestsFailSilently)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(MallocWithLabel(kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    void* p = MallocWithLabel(16, 16, kMemDefault);
    // A failed resize leaves the old block valid and still owned by the caller, so p is released
    // below.
    EXPECT_EQ(ReallocWithLabel(p, kImpossibleSize, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    FreeWithLabel(p, kMemDefault);
}

TEST(MemoryManager, AFailedRequestPrintsTheReportTwice)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(MallocWithLabel(kImpossibleSize, 16, kMemTexture, kAllocateOptionNone, "Runtime/Y.cpp", 77), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();

    // Spelled out in full because the text is the contract. The thread's temporary allocator comes
    // first in the overview with zeros, as this thread has no stack.
    const std::string head = "Could not allocate memory: System out of memory!\n"
                             "Trying to allocate: " +
                             std::to_string(kImpossibleSize) +
                             "B with 16 alignment. MemoryLabel: Texture\n"
                             "Allocation happend at: Line:77 in Runtime/Y.cpp\n"
                             "Memory overview\n\n"
                             "\n[ ALLOC_TEMP_THREAD ] used: 0B | peak: 0B | reserved: 0B \n";
    ASSERT_EQ(output.compare(0, head.size(), head), 0) << output;
    EXPECT_EQ(CountOccurrences(output, head), 2u) << "console, then the log entry";
    // The file name suffix belongs to the log entry, so it appears once although the report itself
    // appears twice.
    EXPECT_EQ(CountOccurrences(output, "(Filename: "), 1u);

    // Searching from position 1 skips the copy at the start and finds the second, so report holds
    // the first copy alone.
    const std::string report = output.substr(0, output.find(head, 1));
    const std::string histogramHeader = "Size           |  Num Used|  Num Free|\n";
    EXPECT_EQ(CountOccurrences(report, histogramHeader), 1u);
    const std::size_t gfxLine = report.find("[ ALLOC_GFX ]");
    const std::size_t profilerLine = report.find("[ ALLOC_PROFILER ]");
    const std::size_t histogram = report.find(histogramHeader);
    // The histogram sits between the graphics and the profiler entries: it is printed for the
    // allocator that serves the failed Texture request, not for the others.
    EXPECT_LT(gfxLine, histogram);
    EXPECT_LT(histogram, profilerLine);
    // A name that is absent gives npos, the largest possible value, so this comparison fails for a
    // missing entry as well as for one out of order.
    for (const char* name : {"ALLOC_DEFAULT", "IOS new_delete", "ALLOC_GAMEOBJECT"})
        EXPECT_LT(report.find(std::string("[ ") + name + " ]"), gfxLine) << name;
}

TEST(MemoryManager, AFailureWhileReportingIsNotReportedAgain)
{
    SetLogCallback(FailAnAllocationFromTheLog, false);
    testing::internal::CaptureStdout();
    EXPECT_EQ(MallocWithLabel(kImpossibleSize, 16, kMemTexture), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    // The callback is global and would otherwise run for the log messages of later tests.
    SetLogCallback(nullptr, false);

    EXPECT_EQ(gAllocationFromTheLogCallback, nullptr) << "the callback ran and its request failed";
    // Both copies belong to the outer Texture request. A report for the callback's own request
    // would raise this count and show the Default label tested next.
    EXPECT_EQ(CountOccurrences(output, kReportHead), 2u);
    EXPECT_EQ(CountOccurrences(output, "MemoryLabel: Default\n"), 0u);
}

// The report's text has one static buffer: a second thread's report must
// neither clear nor extend it while the first is being written.
TEST(MemoryManager, ReportsOfConcurrentFailuresStayWhole)
{
    constexpr int kFailuresPerThread = 200;
    std::atomic<int> ready{0};
    const auto failRepeatedly = [&ready] {
        // Both threads start failing together, so their reports overlap.
        ready.fetch_add(1);
        // Spins until the other thread has arrived too. Each thread adds itself first, so neither
        // can wait for a count that never comes.
        while (ready.load() < 2)
        {
        }
        for (int i = 0; i < kFailuresPerThread; ++i)
            MallocWithLabel(kImpossibleSize, 16, kMemTexture);
    };
    testing::internal::CaptureStdout();
    std::thread first(failRepeatedly);
    std::thread second(failRepeatedly);
    first.join();
    second.join();
    // Read after both joins, so no report is still being written.
    const std::string output = testing::internal::GetCapturedStdout();

    // Two threads, two copies for each failure and 200 failures give 800. A report cut short or
    // mixed into another would upset one of the counts below.
    const std::size_t copies = 2u * 2u * kFailuresPerThread;
    EXPECT_EQ(CountOccurrences(output, kReportHead), copies);
    EXPECT_EQ(CountOccurrences(output, "Size           |  Num Used|  Num Free|\n"), copies);
    EXPECT_EQ(CountOccurrences(output, "[ ALLOC_PROFILER ]"), copies);
    // One log entry for each failure: 400.
    EXPECT_EQ(CountOccurrences(output, "(Filename: "), copies / 2);
}

TEST(MemoryManager, GlobalNewThrowsAfterTheReport)
{
    testing::internal::CaptureStdout();
    // 2^57 bytes are more than the heap can supply, yet far from the point where adding a header
    // would wrap around. The cast discards the result, which a successful call would return.
    EXPECT_THROW(static_cast<void>(::operator new(std::size_t{1} << 57)), std::bad_alloc);
    EXPECT_EQ(::operator new(std::size_t{1} << 57, std::nothrow), nullptr);
    const std::string output = testing::internal::GetCapturedStdout();
    // Two failed requests with two copies each. The form that returns null reports just like the
    // one that throws.
    EXPECT_EQ(CountOccurrences(output, "MemoryLabel: NewDelete\nAllocation happend at: Line:0 in Overloaded New\n"),
              4u);
}
