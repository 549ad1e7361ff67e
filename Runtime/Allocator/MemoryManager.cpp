/*
 * Routes every labelled allocation, and the process's new and delete, to one of six allocators
 * chosen by a table indexed by label. The manager and those allocators are built on first use
 * inside a static arena, and the finished manager is published through an atomic pointer that the
 * free functions read. On release or resize the label is just a first guess: if its allocator does
 * not own the block, the others are asked in turn, and the system heap comes last. Temporary
 * labels use the calling thread's stack allocator once ThreadInitialize has installed one, and the
 * default allocator until then. A failed request produces a report unless its options decline it.
 */
#include "Runtime/Allocator/MemoryManager.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryReportText.h"
#include "Runtime/Allocator/MirunDefaultAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
using DefaultAllocator = MirunDefaultAllocator<LowLevelAllocator>;
using TempAllocator = TLSAllocator<StackAllocator>;

// The manager and its six allocators cannot come from the heaps they manage.
// Each starts on a cache line of its own, so threads using one allocator do
// not slow down those using its neighbour.
constexpr std::size_t kBootstrapAlignment = 64;
// Each object the manager's constructor places in the arena needs its own term here: one manager,
// one temporary front, four default allocators and one for new and delete.
constexpr std::size_t kBootstrapArenaSize =
    AlignUp(sizeof(MemoryManager), kBootstrapAlignment) + AlignUp(sizeof(TempAllocator), kBootstrapAlignment) +
    4 * AlignUp(sizeof(DefaultAllocator), kBootstrapAlignment) +
    AlignUp(sizeof(IphoneNewLabelAllocator), kBootstrapAlignment);
alignas(kBootstrapAlignment) unsigned char s_BootstrapArena[kBootstrapArenaSize];
// Needs no lock, because the arena is drawn on only while the manager is being built, which the
// static in GetMemoryManager lets a single thread do.
std::size_t s_BootstrapArenaUsed = 0;

void* BootstrapAlloc(std::size_t size)
{
    size = AlignUp(size, kBootstrapAlignment);
    // Comparing with the space left, rather than adding size to the used count, cannot wrap round,
    // since the used count never passes the arena size.
    if (size > kBootstrapArenaSize - s_BootstrapArenaUsed)
        return nullptr;
    void* p = s_BootstrapArena + s_BootstrapArenaUsed;
    s_BootstrapArenaUsed += size;
    return p;
}

template <class T, class... Arguments>
T* BootstrapNew(Arguments... arguments)
{
    static_assert(alignof(T) <= kBootstrapAlignment, "the arena's alignment must suit every object in it");
    return new (BootstrapAlloc(sizeof(T))) T(arguments...);
}

// The report's text lives in static storage; one report at a time, and a
// failure while reporting (on the reporting thread) is not reported again.
std::mutex s_OutOfMemoryReportMutex;
MemoryReportText s_OutOfMemoryReportText;
thread_local bool t_ReportingOutOfMemory = false;

constexpr int kSevereErrorLogMode = 0x8011;

// The counts sit on the call stack because this runs when memory has run out. They start at zero
// since an allocator that keeps no histogram writes nothing, and then only the heading is printed.
void AppendBlockHistogram(MemoryReportText& text, const BaseAllocator& allocator)
{
    std::uint32_t usedCounts[kAllocatorHistogramSize] = {};
    std::uint32_t freeCounts[kAllocatorHistogramSize] = {};
    allocator.GetUsedBlockHistogram(usedCounts, kAllocatorHistogramSize);
    allocator.GetFreeBlockHistogram(freeCounts, kAllocatorHistogramSize);
    text.AppendFormat("%-15s|%10s|%10s|\n", "Size", "Num Used", "Num Free");
    for (int sizeClass = 0; sizeClass < kAllocatorHistogramSize - 1; ++sizeClass)
    {
        if (usedCounts[sizeClass] == 0 && freeCounts[sizeClass] == 0)
            continue;
        // Class n covers sizes from 2^n to 2^(n+1) - 1: class 4 is printed as 16-31.
        text.AppendFormat("%7u-%-7u|%10u|%10u|\n", 1u << sizeClass, (2u << sizeClass) - 1, usedCounts[sizeClass],
                          freeCounts[sizeClass]);
    }
}
} // namespace

// Nothing in here may use new or a labelled allocation: the manager is not published yet, so the
// call would enter GetMemoryManager again while its static is still being initialised. The order
// of the AddAllocator calls is the order in which FindAllocatorContaining asks the allocators.
MemoryManager::MemoryManager()
{
    m_TempAllocator = BootstrapNew<TempAllocator>("ALLOC_TEMP_THREAD", static_cast<StackAllocator*>(nullptr));
    AddAllocator(m_TempAllocator);
    BaseAllocator* defaultAllocator = BootstrapNew<DefaultAllocator>("ALLOC_DEFAULT");
    AddAllocator(defaultAllocator);
    BaseAllocator* newDeleteAllocator = BootstrapNew<IphoneNewLabelAllocator>("IOS new_delete");
    AddAllocator(newDeleteAllocator);
    BaseAllocator* gameObjectAllocator = BootstrapNew<DefaultAllocator>("ALLOC_GAMEOBJECT");
    AddAllocator(gameObjectAllocator);
    BaseAllocator* gfxAllocator = BootstrapNew<DefaultAllocator>("ALLOC_GFX");
    AddAllocator(gfxAllocator);
    BaseAllocator* profilerAllocator = BootstrapNew<DefaultAllocator>("ALLOC_PROFILER");
    AddAllocator(profilerAllocator);

    // Labels 0 to 72 start on the default allocator, and 73 to 146 on the temporary front. The
    // assignments below replace single entries, so they have to follow this loop.
    for (MemLabelId label = 0; label < kMemLabelCount; ++label)
        m_LabelAllocators[label] = label < kMemMainLabelCount ? defaultAllocator : m_TempAllocator;
    m_LabelAllocators[kMemNewDelete] = newDeleteAllocator;
    for (MemLabelId label : {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry,
                             kMemBatchedGeometry, kMemTexture})
        m_LabelAllocators[label] = gfxAllocator;
    m_LabelAllocators[kMemBaseObject] = gameObjectAllocator;
    for (MemLabelId label : {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString})
        m_LabelAllocators[label] = profilerAllocator;
}

namespace
{
// The manager once it is built, for the allocation functions below: one
// load, where GetMemoryManager's guard would make a release save registers
// for the path of the first call.
std::atomic<MemoryManager*> s_BuiltManager{nullptr};

// The argument is fully constructed before this runs, so the release store makes the filled tables
// visible to any thread whose acquire load sees the pointer.
MemoryManager* PublishManager(MemoryManager* manager)
{
    s_BuiltManager.store(manager, std::memory_order_release);
    return manager;
}

// A null pointer means the manager has not been published yet; GetMemoryManager then builds it or
// waits for the thread that is doing so.
MemoryManager& BuiltManager()
{
    MemoryManager* manager = s_BuiltManager.load(std::memory_order_acquire);
    return manager != nullptr ? *manager : GetMemoryManager();
}

[[gnu::noinline, gnu::cold]] void DeallocateAtFirstCall(void* p, MemLabelId label)
{
    GetMemoryManager().Deallocate(p, label);
}

// A release jumps on to the manager and keeps nothing for after it.
void DeallocateThroughManager(void* p, MemLabelId label)
{
    if (MemoryManager* manager = s_BuiltManager.load(std::memory_order_acquire); manager != nullptr) [[likely]]
        manager->Deallocate(p, label);
    else
        DeallocateAtFirstCall(p, label);
}
} // namespace

// The static is a plain pointer, so no destructor runs at exit, and static objects destroyed late
// can still release their memory through the manager.
MemoryManager& GetMemoryManager()
{
    // Thread-safe first use without touching any heap.
    static MemoryManager* const manager =
        PublishManager(new (BootstrapAlloc(sizeof(MemoryManager))) MemoryManager());
    return *manager;
}

// Builds the manager if nothing has allocated yet, then gives the calling thread a stack of the
// main thread's size. Yields false when that stack could not be set up; a repeated call on the
// same thread just yields true.
bool InitializeMemoryManager()
{
    return GetMemoryManager().ThreadInitialize(MemoryManager::kMainThreadTempStackSize);
}

void MemoryManager::AddAllocator(BaseAllocator* allocator) { m_Allocators[m_NumAllocators++] = allocator; }

// A temporary label yields the thread's stack allocator itself rather than its
// front, which saves a thread-local lookup on every call.
BaseAllocator* MemoryManager::ServingAllocator(MemLabelId label)
{
    // Outside 0-146 there is no table entry to read. The null makes an allocation fail, while a
    // release goes on to search all the allocators.
    if (!IsValidMemoryLabel(label))
        return nullptr;
    BaseAllocator* allocator = m_LabelAllocators[label];
    if (allocator != m_TempAllocator)
        return allocator;
    StackAllocator* stack = m_TempAllocator->GetCurrentAllocator();
    // A block served by this fallback may be released after the thread has got its stack. The
    // stack then does not own it, and the search in Deallocate finds it in the default allocator.
    return stack != nullptr ? stack : m_LabelAllocators[kMemDefault];
}

// Turns the thread's stack back into its front, because the front is what the allocator list holds
// and PrintMemoryOverview compares by address. The null test keeps an invalid label on a thread
// without a stack from matching as null equals null.
BaseAllocator* MemoryManager::GetAllocator(MemLabelId label)
{
    BaseAllocator* serving = ServingAllocator(label);
    if (serving != nullptr && serving == m_TempAllocator->GetCurrentAllocator())
        return m_TempAllocator;
    return serving;
}

BaseAllocator* MemoryManager::FindAllocatorContaining(const void* p)
{
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        if (m_Allocators[i]->Contains(p))
            return m_Allocators[i];
    }
    return nullptr;
}

// Asks the label's allocator first to save a search. A wrong or invalid label costs time but does
// not change which allocator is found for a block that only one of them claims.
BaseAllocator* MemoryManager::AllocatorOwning(const void* p, MemLabelId label)
{
    BaseAllocator* allocator = ServingAllocator(label);
    if (allocator != nullptr && allocator->Contains(p))
        return allocator;
    return FindAllocatorContaining(p);
}

void* MemoryManager::Allocate(std::size_t size, std::size_t align, MemLabelId label, int options, const char* file,
                              int line)
{
    // A zero-size request yields null without a report, so null from here does not always mean
    // that memory ran out.
    if (size == 0)
        return nullptr;
    BaseAllocator* allocator = ServingAllocator(label);
    void* p = allocator != nullptr ? allocator->Allocate(size, align) : nullptr;
    // The report does not end the process; the caller still receives null and has to handle it.
    if (p == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return p;
}

void* MemoryManager::Reallocate(void* p, std::size_t size, std::size_t align, MemLabelId label, int options,
                                const char* file, int line)
{
    // An existing block is resized by its owner, not by the label's allocator: a kMemTexture block
    // resized under kMemDefault stays in "ALLOC_GFX". With a null p there is no owner, so the
    // label chooses, as in Allocate.
    BaseAllocator* allocator = p != nullptr ? AllocatorOwning(p, label) : ServingAllocator(label);
    if (p != nullptr && allocator == nullptr)
        return ReallocateUnowned(p, size);
    void* resized = allocator != nullptr ? allocator->Reallocate(p, size, align) : nullptr;
    if (resized == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        ReportOutOfMemory(size, align, label, line, file);
    return resized;
}

void MemoryManager::Deallocate(void* p, MemLabelId label)
{
    if (p == nullptr)
        return;
    // The label's allocator nearly always owns the block: check and release
    // in one step, and search the others only when it does not.
    BaseAllocator* serving = ServingAllocator(label);
    if (serving != nullptr && serving->DeallocateIfOwned(p))
        return;
    if (BaseAllocator* owner = FindAllocatorContaining(p))
        owner->Deallocate(p);
    else
        DeallocateUnowned(p);
}

// Meant for pointers that no allocator in the list has claimed. A true result has already been
// logged and tells the caller to leave the block alone. The kMemTempOverflow entry passed along is
// the default allocator, as the constructor does not replace it.
bool MemoryManager::IsForeignTemporaryMemory(const void* p)
{
    if (!StackAllocator::IsTemporaryMemoryOfAnyThread(p, *m_LabelAllocators[kMemTempOverflow]))
        return false;
    LogConsoleMessage("Temporary memory can only be released or resized on the thread that allocated it", 0,
                      __FILE__, __LINE__, kLogError);
    return true;
}

// Memory no allocator claims is a system-heap block, except temporary memory
// of another thread, which is left alone rather than corrupting the heap.
void* MemoryManager::ReallocateUnowned(void* p, std::size_t size)
{
    return IsForeignTemporaryMemory(p) ? nullptr : std::realloc(p, size);
}

void MemoryManager::DeallocateUnowned(void* p)
{
    if (!IsForeignTemporaryMemory(p))
        std::free(p);
}

// Each thread that wants its temporary labels served from a stack calls this for itself. If it
// already has one, that stack is kept and stackSize is ignored, even when it is 0.
bool MemoryManager::ThreadInitialize(std::size_t stackSize)
{
    if (m_TempAllocator->GetCurrentAllocator() != nullptr)
        return true;
    if (stackSize == 0)
        return false;
    // This new comes back through the manager under kMemNewDelete, a main label, so it does not
    // depend on the stack being created.
    StackAllocator* stack = new (std::nothrow) StackAllocator(stackSize, "ALLOC_TEMP_THREAD");
    if (stack == nullptr)
        return false;
    // A constructor cannot return failure, so a reserved size of 0 is taken to mean that the stack
    // got no memory. Until SetCurrentAllocator succeeds the object belongs to this function, hence
    // the delete below; afterwards ThreadCleanup deletes it.
    if (stack->GetReservedSize() == 0 || !m_TempAllocator->SetCurrentAllocator(stack))
    {
        delete stack;
        return false;
    }
    return true;
}

void MemoryManager::ThreadCleanup()
{
    StackAllocator* stack = m_TempAllocator->GetCurrentAllocator();
    // The stack is detached before it is deleted, because the delete itself goes through the
    // manager, which may ask the temporary front about the pointer and must not reach a stack
    // being destroyed. Later temporary requests of this thread fall back to the default allocator.
    m_TempAllocator->SetCurrentAllocator(nullptr);
    delete stack;
}

void MemoryManager::FrameMaintenance()
{
    // Nothing to maintain: temporary memory is released as it is used.
}

void MemoryManager::ReportOutOfMemory(std::size_t size, std::size_t align, MemLabelId label, int line,
                                      const char* file)
{
    // Tested before the lock: a failed allocation made while reporting would otherwise lock the
    // same non-recursive mutex twice on one thread. The flag is per thread, so a failure on
    // another thread waits for the mutex and is still reported.
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    {
        std::lock_guard<std::mutex> lock(s_OutOfMemoryReportMutex);
        MemoryReportText& text = s_OutOfMemoryReportText;
        text.Clear();
        text.AppendFormat("Could not allocate memory: System out of memory!\n");
        text.AppendFormat("Trying to allocate: %zuB with %zu alignment. MemoryLabel: %s\n", size, align,
                          GetMemoryLabelName(label));
        text.AppendFormat("Allocation happend at: Line:%d in %s\n", line, file != nullptr ? file : "");
        PrintMemoryOverview(text, label);
        // The text goes in as an argument, not as the format, so a percent sign in a file name is
        // printed as it stands.
        ConsolePrintf("%s", text.c_str());
        LogConsoleMessage(text.c_str(), 0, __FILE__, __LINE__, kSevereErrorLogMode);
    }
    t_ReportingOutOfMemory = false;
}

void MemoryManager::PrintMemoryOverview(MemoryReportText& text, MemLabelId label)
{
    text.AppendFormat("Memory overview\n\n");
    const BaseAllocator* failingAllocator = GetAllocator(label);
    for (int i = 0; i < m_NumAllocators; ++i)
    {
        const BaseAllocator& allocator = *m_Allocators[i];
        text.AppendFormat("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator.GetName(),
                          allocator.GetUsedSize(), allocator.GetPeakUsedSize(), allocator.GetReservedSize());
        // Only the allocator behind the failed label gets a histogram: a failed kMemTexture
        // request prints one under "ALLOC_GFX". An invalid label yields null and so matches none.
        if (&allocator == failingAllocator)
            AppendBlockHistogram(text, allocator);
    }
}

void* MallocWithLabel(std::size_t size, std::size_t align, MemLabelId label, int options, const char* file, int line)
{
    return BuiltManager().Allocate(size, align, label, options, file, line);
}

// Passes no options, so a failure is reported before null is returned.
void* MallocWithLabelDefaultAlign(std::size_t size, MemLabelId label, const char* file, int line)
{
    return MallocWithLabel(size, kDefaultMemoryAlignment, label, kAllocateOptionNone, file, line);
}

void* ReallocWithLabel(void* p, std::size_t size, std::size_t align, MemLabelId label, int options, const char* file,
                       int line)
{
    return BuiltManager().Reallocate(p, size, align, label, options, file, line);
}

// The label should be the one used to allocate, as that avoids the search; a block of another
// allocator in the list is still found.
void FreeWithLabel(void* p, MemLabelId label) { DeallocateThroughManager(p, label); }

void FreeWithLabel(void* p, MemLabelId label, const char*, int) { FreeWithLabel(p, label); }

// The process's allocation operators. They live beside the manager so that
// every program that links the engine and allocates with new takes these.
namespace
{
void* OperatorNewThroughManager(std::size_t size, std::size_t align, const char* file)
{
    // Allocate answers 0 bytes with null, but new must yield a real pointer even then, so 0
    // becomes 4. An alignment below the default is raised to it.
    return BuiltManager().Allocate(size == 0 ? 4 : size, std::max(align, kDefaultMemoryAlignment), kMemNewDelete,
                                   kAllocateOptionNone, file, 0);
}

// Only the throwing forms come through here. The nothrow forms call OperatorNewThroughManager
// directly and hand its null to the caller; a failure is reported either way.
void* ThrowingOperatorNew(std::size_t size, std::size_t align, const char* file)
{
    void* p = OperatorNewThroughManager(size, align, file);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void OperatorDeleteThroughManager(void* p) { DeallocateThroughManager(p, kMemNewDelete); }

constexpr const char* kNewSource = "Overloaded New";
constexpr const char* kNewArraySource = "Overloaded New[]";
} // namespace

void* operator new(std::size_t size) { return ThrowingOperatorNew(size, kDefaultMemoryAlignment, kNewSource); }
void* operator new[](std::size_t size) { return ThrowingOperatorNew(size, kDefaultMemoryAlignment, kNewArraySource); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNewThroughManager(size, kDefaultMemoryAlignment, kNewSource);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return OperatorNewThroughManager(size, kDefaultMemoryAlignment, kNewArraySource);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return ThrowingOperatorNew(size, static_cast<std::size_t>(align), kNewSource);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return ThrowingOperatorNew(size, static_cast<std::size_t>(align), kNewArraySource);
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewThroughManager(size, static_cast<std::size_t>(align), kNewSource);
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept
{
    return OperatorNewThroughManager(size, static_cast<std::size_t>(align), kNewArraySource);
}

// All forms of delete end in the same call. The size and alignment arguments are dropped, because
// the owner is found from the pointer alone. Plain, array and aligned blocks all carry
// kMemNewDelete, so the first ownership test normally succeeds.
void operator delete(void* p) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p) noexcept { OperatorDeleteThroughManager(p); }
void operator delete(void* p, std::size_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p, std::size_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { OperatorDeleteThroughManager(p); }
void operator delete(void* p, std::align_val_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p, std::align_val_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { OperatorDeleteThroughManager(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDeleteThroughManager(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { OperatorDeleteThroughManager(p); }
