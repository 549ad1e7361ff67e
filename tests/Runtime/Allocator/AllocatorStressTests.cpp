// Eight threads allocate, resize and release blocks of random sizes through
// several labels at once, hand blocks to each other and release some under
// the wrong label, while asking for figures and ownership; afterwards every
// allocator's figures are back where they started. Run under the address and
// thread sanitizers too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
struct AllocatorFigures
{
    std::size_t used;
    std::size_t overhead;
    int count;

    bool operator==(const AllocatorFigures&) const = default;
};

// Every allocator of the manager but the thread-local front, whose figures
// are the calling thread's.
std::vector<AllocatorFigures> SharedAllocatorFigures()
{
    std::vector<AllocatorFigures> figures;
    MemoryManager& manager = GetMemoryManager();
    for (int i = 0; i < manager.GetAllocatorCount(); ++i)
    {
        const BaseAllocator& allocator = *manager.GetAllocatorAt(i);
        if (allocator.IsShared())
            figures.push_back({allocator.GetUsedSize(), allocator.GetOverheadSize(), allocator.GetNumberOfAllocations()});
    }
    return figures;
}

struct Block
{
    unsigned char* p;
    std::size_t size;
    MemLabelId label;
    unsigned char seed;
};

// The first bytes of a block carry a pattern of its own, so a block that lost
// its content or was handed out twice shows.
constexpr std::size_t kMarkedBytes = 16;

void Mark(const Block& block)
{
    for (std::size_t i = 0; i < std::min(block.size, kMarkedBytes); ++i)
        block.p[i] = static_cast<unsigned char>(block.seed + i);
}

bool Marked(const Block& block, std::size_t bytes)
{
    for (std::size_t i = 0; i < std::min(bytes, kMarkedBytes); ++i)
    {
        if (block.p[i] != static_cast<unsigned char>(block.seed + i))
            return false;
    }
    return true;
}

// Blocks handed from one thread to another for release.
class Mailbox
{
public:
    void Post(const Block& block)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Blocks.push_back(block);
    }
    bool Take(Block& block)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Blocks.empty())
            return false;
        block = m_Blocks.back();
        m_Blocks.pop_back();
        return true;
    }

private:
    std::mutex m_Mutex;
    std::vector<Block> m_Blocks;
};

constexpr MemLabelId kStressLabels[] = {kMemDefault, kMemBaseObject, kMemTexture, kMemProfiler,
                                        kMemNewDelete, kMemDefaultTemp, kMemSerialization};

class StressThread
{
public:
    StressThread(unsigned seed, Mailbox& mailbox) : m_State(seed * 2654435761u + 1u), m_Mailbox(mailbox) {}

    void Run(int operations)
    {
        for (int i = 0; i < operations; ++i)
        {
            const unsigned choice = Next() % 16;
            if (choice < 7 || m_Live.empty())
                Allocate();
            else if (choice < 9)
                Resize();
            else if (choice < 10)
                m_Mailbox.Post(TakeRandomLive());
            else if (choice < 11)
                ReleaseFromMailbox();
            else if (choice < 12)
                AskAbout(m_Live[Next() % m_Live.size()]);
            else
                Release(TakeRandomLive(), choice == 15);
        }
        while (!m_Live.empty())
            Release(TakeRandomLive(), false);
    }

private:
    unsigned Next()
    {
        m_State = m_State * 1103515245u + 12345u;
        return m_State >> 8;
    }

    // Mostly small blocks, some beyond the recycled sizes, a few large
    // enough for the system heap to map them on their own.
    std::size_t RandomSize()
    {
        const unsigned kind = Next() % 64;
        if (kind == 0)
            return 200000 + Next() % 100000;
        if (kind < 8)
            return 1024 + Next() % 8192;
        return 1 + Next() % 300;
    }

    void Allocate()
    {
        const MemLabelId label = kStressLabels[Next() % std::size(kStressLabels)];
        const std::size_t size = RandomSize();
        Block block{static_cast<unsigned char*>(MallocWithLabel(size, 16, label)), size, label,
                    static_cast<unsigned char>(Next())};
        ASSERT_NE(block.p, nullptr);
        Mark(block);
        m_Live.push_back(block);
    }

    void Resize()
    {
        Block& block = m_Live[Next() % m_Live.size()];
        const std::size_t size = RandomSize();
        void* resized = ReallocWithLabel(block.p, size, 16, block.label);
        ASSERT_NE(resized, nullptr);
        block.p = static_cast<unsigned char*>(resized);
        EXPECT_TRUE(Marked(block, std::min(block.size, size)));
        block.size = size;
        Mark(block);
    }

    Block TakeRandomLive()
    {
        const std::size_t index = Next() % m_Live.size();
        const Block block = m_Live[index];
        m_Live[index] = m_Live.back();
        m_Live.pop_back();
        return block;
    }

    void ReleaseFromMailbox()
    {
        Block block;
        if (m_Mailbox.Take(block))
            Release(block, false);
    }

    // The peak is read after the used size and never falls, so it is never
    // below it.
    static void AskAbout(const Block& block)
    {
        BaseAllocator* owner = GetMemoryManager().FindAllocatorContaining(block.p);
        ASSERT_EQ(owner, GetMemoryManager().GetAllocator(block.label));
        const std::size_t used = owner->GetUsedSize();
        EXPECT_LE(used, owner->GetPeakUsedSize());
    }

    static void Release(const Block& block, bool underWrongLabel)
    {
        EXPECT_TRUE(Marked(block, block.size));
        FreeWithLabel(block.p, underWrongLabel ? kMemDefault : block.label);
    }

    unsigned m_State;
    Mailbox& m_Mailbox;
    std::vector<Block> m_Live;
};
} // namespace

TEST(AllocatorStress, EightThreadsThroughSeveralLabelsLeaveEveryFigureWhereItWas)
{
    constexpr int kThreads = 8;
    constexpr int kOperationsPerThread = 300000;
    const std::vector<AllocatorFigures> before = SharedAllocatorFigures();
    Mailbox mailbox;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &mailbox] { StressThread(static_cast<unsigned>(t), mailbox).Run(kOperationsPerThread); });
    for (std::thread& thread : threads)
        thread.join();
    Block block;
    while (mailbox.Take(block))
        FreeWithLabel(block.p, block.label);

    EXPECT_EQ(SharedAllocatorFigures(), before);
}
