#pragma once

#include <cstddef>

// Keeps the raw blocks of small allocations that a thread releases, to hand
// them out again to the same thread's next requests of the same size class
// without going back to the system heap. Per thread, so it takes no lock; a
// thread keeps at most kKeptBytesPerThread and gives everything back to the
// low-level allocator when it ends. Blocks kept here are free memory: no
// allocator counts them.
template <class LLAlloc>
class RawBlockRecycler
{
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kClassCount = 64;
    static constexpr std::size_t kLargestRecycledSize = kGranule * kClassCount;
    // Under the address sanitizer a kept block would be handed out again
    // without the sanitizer seeing it freed and made anew: a use after free
    // through it would go unseen, and a leak would be reported with the
    // stack of the block's first owner. So nothing is kept there.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr std::size_t kKeptBytesPerThread = 0;
#else
    static constexpr std::size_t kKeptBytesPerThread = 128 * 1024;
#endif

    // A raw block of at least size bytes.
    static void* Take(std::size_t size)
    {
        void* block = TakeKept(size);
        return block != nullptr ? block : TakeFromHeap(size);
    }

    // A kept block for size bytes; null when the thread keeps none.
    static void* TakeKept(std::size_t size)
    {
        if (size > kLargestRecycledSize)
            return nullptr;
        const std::size_t sizeClass = ClassOf(size);
        Kept& kept = t_Kept;
        void* block = kept.heads[sizeClass];
        if (block != nullptr)
        {
            kept.heads[sizeClass] = *static_cast<void**>(block);
            kept.bytes -= ClassBytes(sizeClass);
        }
        return block;
    }

    // Out of line, so a caller's path through TakeKept stays short.
    [[gnu::noinline]] static void* TakeFromHeap(std::size_t size)
    {
        return LLAlloc::Malloc(size > kLargestRecycledSize ? size : ClassBytes(ClassOf(size)));
    }

    // Gives back a block that Take yielded for size bytes.
    static void GiveBack(void* block, std::size_t size)
    {
        Kept& kept = t_Kept;
        const std::size_t sizeClass = ClassOf(size);
        if (size > kLargestRecycledSize || !kept.releaseRegistered || kept.closed ||
            kept.bytes + ClassBytes(sizeClass) > kKeptBytesPerThread)
        {
            GiveBackRarely(block, size);
            return;
        }
        Keep(kept, block, sizeClass);
    }

private:
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    static std::size_t ClassBytes(std::size_t sizeClass) { return (sizeClass + 1) * kGranule; }

    // Frees to the heap or sets up the thread's release, out of line so that
    // GiveBack inlines into its callers as a few instructions.
    [[gnu::noinline]] static void GiveBackRarely(void* block, std::size_t size)
    {
        Kept& kept = t_Kept;
        const std::size_t sizeClass = ClassOf(size);
        if (size > kLargestRecycledSize || kept.closed || kept.bytes + ClassBytes(sizeClass) > kKeptBytesPerThread)
        {
            LLAlloc::Free(block);
            return;
        }
        kept.releaseRegistered = true;
        static_cast<void>(&t_Release);
        Keep(kept, block, sizeClass);
    }

    struct Kept;
    static void Keep(Kept& kept, void* block, std::size_t sizeClass)
    {
        *static_cast<void**>(block) = kept.heads[sizeClass];
        kept.heads[sizeClass] = block;
        kept.bytes += ClassBytes(sizeClass);
    }

    // Trivially destructible, so it stays usable while the thread's other
    // objects are destroyed; once closed it keeps nothing more.
    struct Kept
    {
        void* heads[kClassCount];
        std::size_t bytes;
        bool releaseRegistered;
        bool closed;
    };

    struct Release
    {
        ~Release()
        {
            Kept& kept = t_Kept;
            kept.closed = true;
            for (void*& head : kept.heads)
            {
                while (head != nullptr)
                {
                    void* next = *static_cast<void**>(head);
                    LLAlloc::Free(head);
                    head = next;
                }
            }
            kept.bytes = 0;
        }
    };

    static thread_local Kept t_Kept;
    static thread_local Release t_Release;
};

template <class LLAlloc> thread_local typename RawBlockRecycler<LLAlloc>::Kept RawBlockRecycler<LLAlloc>::t_Kept{};
template <class LLAlloc> thread_local typename RawBlockRecycler<LLAlloc>::Release RawBlockRecycler<LLAlloc>::t_Release;
