#pragma once

#include <cstddef>
#include <source_location>

#include "Runtime/Allocator/MemoryLabels.h"

class BaseAllocator;
class MemoryReportText;
template <class T> class TLSAllocator;
class StackAllocator;

// Bits of the options passed with every allocation and reallocation.
enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // A failed request yields null without the out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1
};

constexpr std::size_t kDefaultMemoryAlignment = 16;

// Serves every engine allocation by label. Created on first use (normally by the
// first allocation of the process) in a static arena, never destroyed, so it
// outlives every static object that frees memory at exit.
class MemoryManager
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr std::size_t kMainThreadTempStackSize = 262144;
    static constexpr std::size_t kWorkerThreadTempStackSize = 131072;

    void* Allocate(std::size_t size, std::size_t align, MemLabelId label, int options, const char* file, int line);
    void* Reallocate(void* p, std::size_t size, std::size_t align, MemLabelId label, int options, const char* file,
                     int line);
    void Deallocate(void* p, MemLabelId label);

    // Null for a label outside 0-146. Temporary labels resolve to the calling
    // thread's stack allocator, or to the default heap on a thread without one.
    BaseAllocator* GetAllocator(MemLabelId label);
    BaseAllocator* FindAllocatorContaining(const void* p);

    int GetAllocatorCount() const { return m_NumAllocators; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }

    // Gives the calling thread its stack allocator for temporary labels; false
    // when it cannot be created. A thread that has one keeps it.
    bool ThreadInitialize(std::size_t stackSize);
    void ThreadCleanup();

    void ReportOutOfMemory(std::size_t size, std::size_t align, MemLabelId label, int line, const char* file);
    void PrintMemoryOverview(MemoryReportText& text, MemLabelId label);
    // Once per frame; reads the calling thread's temporary usage only.
    void FrameMaintenance();

private:
    friend MemoryManager& GetMemoryManager();

// Starts the memory manager for the engine on the main thread, the caller:
// the manager itself and the main thread's temporary stack
// (kMainThreadTempStackSize), so its temporary labels stay off the locked
// default heap. False when the stack cannot be had.
bool InitializeMemoryManager();
    MemoryManager();
    ~MemoryManager() = delete;
    void AddAllocator(BaseAllocator* allocator);
    BaseAllocator* ServingAllocator(MemLabelId label);
    BaseAllocator* AllocatorOwning(const void* p, MemLabelId label);
    bool IsForeignTemporaryMemory(const void* p);
    void* ReallocateUnowned(void* p, std::size_t size);
    void DeallocateUnowned(void* p);

    TLSAllocator<StackAllocator>* m_TempAllocator;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_NumAllocators = 0;
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};
};

MemoryManager& GetMemoryManager();

// Starts the memory manager for the engine on the main thread, the caller:
// the manager itself and the main thread's temporary stack
// (kMainThreadTempStackSize), so its temporary labels stay off the locked
// default heap. False when the stack cannot be had.
bool InitializeMemoryManager();

// The source location defaults to the caller's; it only appears in the
// out-of-memory report.
void* MallocWithLabel(std::size_t size, std::size_t align, MemLabelId label, int options = kAllocateOptionNone,
                      const char* file = std::source_location::current().file_name(),
                      int line = static_cast<int>(std::source_location::current().line()));
void* MallocWithLabelDefaultAlign(std::size_t size, MemLabelId label,
                                  const char* file = std::source_location::current().file_name(),
                                  int line = static_cast<int>(std::source_location::current().line()));
void* ReallocWithLabel(void* p, std::size_t size, std::size_t align, MemLabelId label,
                       int options = kAllocateOptionNone,
                       const char* file = std::source_location::current().file_name(),
                       int line = static_cast<int>(std::source_location::current().line()));
void FreeWithLabel(void* p, MemLabelId label);
void FreeWithLabel(void* p, MemLabelId label, const char* file, int line);
