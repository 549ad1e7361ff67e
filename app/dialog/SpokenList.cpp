/*
 * Caps the number of matches a question mentions and turns a spoken answer into a checked list
 * position.
 */
#include "app/dialog/SpokenList.h"

#include "app/dialog/Constants.h"
#include "app/dialog/IDeviceCapabilities.h"

#include <algorithm>

namespace quorva {

int spokenMatchCount(std::size_t candidates)
{
    const std::size_t limit = IDeviceCapabilities::current().isPad() ? 15 : 7;
    return static_cast<int>(std::min(candidates, limit));
}

std::size_t chosenListPosition(const std::string& answer, std::size_t count)
{
    const int position = Constants::indexOfListItem(answer);
    // Testing below 1 first keeps a negative position out of the unsigned cast. With 3 candidates,
    // position 4 gives 0.
    if (position < 1 || static_cast<std::size_t>(position) > count)
        return 0;
    return static_cast<std::size_t>(position);
}

}  // namespace quorva
