/*
 * Checks that the process-wide random source can be swapped for a scripted one and put back, and
 * that the system source gives varied values using the top bit.
 */
#include "Frameworks/foundation/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace foundation;

namespace {

class ScriptedRandomSource : public RandomSource {
public:
    explicit ScriptedRandomSource(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    // Starts over after the last value, so the script must hold at least one: an empty vector
    // would mean a modulo by zero.
    std::uint32_t nextUInt32() override { return values_[next_++ % values_.size()]; }

private:
    std::vector<std::uint32_t> values_;
    std::size_t next_ = 0;
};

}  // namespace

TEST(Random, InstalledSourceDrivesThePicksUntilReset) {
    RandomSource::setCurrent(std::make_shared<ScriptedRandomSource>(std::vector<std::uint32_t>{7, 0xFFFFFFFFu}));
    EXPECT_EQ(randomUInt32(), 7u);
    EXPECT_EQ(randomUInt32(), 0xFFFFFFFFu);
    // Null brings the system source back; without this, later tests would still draw scripted
    // values.
    RandomSource::setCurrent(nullptr);
    EXPECT_NE(dynamic_cast<SystemRandomSource*>(RandomSource::current().get()), nullptr);
}

TEST(Random, SystemSourceSpreadsOverTheRange) {
    SystemRandomSource source;
    std::set<std::uint32_t> seen;
    bool highBitSet = false;
    for (int i = 0; i < 64; ++i) {
        const std::uint32_t value = source.nextUInt32();
        seen.insert(value);
        highBitSet = highBitSet || (value & 0x80000000u) != 0;
    }
    // Among 64 fair 32-bit draws even one repeat has odds of about 1 in 2 million, so the limit of
    // 60 leaves ample room.
    EXPECT_GT(seen.size(), 60u);
    EXPECT_TRUE(highBitSet);
}
