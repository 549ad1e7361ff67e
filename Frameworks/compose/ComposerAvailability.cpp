/*
 * Keeps the process-wide object that says which composers are offered, beginning with one that
 * refuses them all, and guards the pointer with a mutex.
 */
#include "Frameworks/compose/ComposerAvailability.h"

#include <mutex>

namespace compose {

namespace {

class NoComposers final : public ComposerAvailability {
public:
    bool canSendText() const override { return false; }
    bool canSendMail() const override { return false; }
    bool canSendTweet() const override { return false; }
};

std::mutex installedMutex;

std::shared_ptr<const ComposerAvailability>& installed()
{
    static std::shared_ptr<const ComposerAvailability> availability = std::make_shared<NoComposers>();
    return availability;
}

}  // namespace

const ComposerAvailability& ComposerAvailability::current()
{
    std::lock_guard lock(installedMutex);
    // The reference is borrowed: the next install may destroy its object, so ask again rather than
    // keep it.
    return *installed();
}

void ComposerAvailability::install(std::shared_ptr<const ComposerAvailability> availability)
{
    std::lock_guard lock(installedMutex);
    // Never stores null, so current can dereference without a test.
    installed() = availability ? std::move(availability) : std::make_shared<NoComposers>();
}

}  // namespace compose
