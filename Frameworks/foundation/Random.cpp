/*
 * Hands out 32-bit random numbers through one process-wide, replaceable source. randomUInt32 takes
 * a shared copy of it under a mutex and draws with the mutex released, so setCurrent may swap the
 * source meanwhile without freeing the one in use.
 */
#include "Frameworks/foundation/Random.h"

#include <sys/random.h>

#include <cerrno>
#include <mutex>

namespace foundation {

namespace {

std::mutex& randomSourceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RandomSource>& installedRandomSource() {
    static std::shared_ptr<RandomSource> source = std::make_shared<SystemRandomSource>();
    return source;
}

}  // namespace

std::shared_ptr<RandomSource> RandomSource::current() {
    std::lock_guard lock(randomSourceMutex());
    return installedRandomSource();
}

void RandomSource::setCurrent(std::shared_ptr<RandomSource> source) {
    std::lock_guard lock(randomSourceMutex());
    installedRandomSource() = source ? std::move(source) : std::make_shared<SystemRandomSource>();
}

std::uint32_t SystemRandomSource::nextUInt32() {
    std::uint32_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t filled = 0;
    // Four bytes never block once the pool is ready; a signal may still interrupt.
    while (filled < sizeof value) {
        // Asks just for the bytes still missing: after a read of three, the next call requests one
        // byte at offset 3.
        const ssize_t got = getrandom(bytes + filled, sizeof value - filled, 0);
        if (got > 0) filled += static_cast<std::size_t>(got);
        else if (errno != EINTR) break;
    }
    return value;
}

std::uint32_t randomUInt32() { return RandomSource::current()->nextUInt32(); }

}  // namespace foundation
