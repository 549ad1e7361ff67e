#pragma once
// The app's uniform 32-bit random numbers (canned-phrase picks, animation
// choices, idle delays). Code asks randomUInt32(); tests install their own
// source to make the picks predictable.

#include <cstdint>
#include <memory>

namespace foundation {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // Uniform over the whole 32-bit range.
    virtual std::uint32_t nextUInt32() = 0;

    // The source randomUInt32 reads; the system's by default. Passing nullptr
    // puts the system's back. Safe to call from any thread.
    static std::shared_ptr<RandomSource> current();
    static void setCurrent(std::shared_ptr<RandomSource> source);
};

// The kernel's random generator: unpredictable and safe from any thread.
class SystemRandomSource : public RandomSource {
public:
    std::uint32_t nextUInt32() override;
};

std::uint32_t randomUInt32();

}  // namespace foundation
