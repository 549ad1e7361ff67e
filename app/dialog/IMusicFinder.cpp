/*
 * Keeps the installed music finder in one shared slot, which starts with a finder that returns an
 * empty list.
 */
#include "app/dialog/IMusicFinder.h"

namespace quorva {

namespace {

class NoMusicFinder final : public IMusicFinder {
public:
    MediaItemCollections findMatchingMusic(const std::string&) const override { return {}; }
};

std::shared_ptr<const IMusicFinder>& installedMusicFinder()
{
    static std::shared_ptr<const IMusicFinder> finder = std::make_shared<NoMusicFinder>();
    return finder;
}

}  // namespace

const IMusicFinder& IMusicFinder::current()
{
    return *installedMusicFinder();
}

void IMusicFinder::install(std::shared_ptr<const IMusicFinder> finder)
{
    // The slot is never left null, because current() dereferences it unchecked.
    installedMusicFinder() = finder ? std::move(finder) : std::make_shared<NoMusicFinder>();
}

}  // namespace quorva
