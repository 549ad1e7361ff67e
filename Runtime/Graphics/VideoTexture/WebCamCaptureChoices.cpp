/*
 * Picks a capture preset by width and makes device names unique, using only its arguments and the
 * preset table.
 */
#include "Runtime/Graphics/VideoTexture/WebCamCaptureChoices.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace
{
std::int64_t WidthDistance(int width, int requestedWidth)
{
    // Widened before subtracting, because a request near the lowest int would overflow: 1280 minus
    // -2147483648 does not fit in 32 bits.
    return std::llabs(static_cast<std::int64_t>(width) - requestedWidth);
}

bool IsListed(const std::vector<std::string>& listed, const std::string& name)
{
    return std::find(listed.begin(), listed.end(), name) != listed.end();
}
} // namespace

const WebCamCapturePreset* ChooseWebCamCapturePreset(int requestedWidth,
                                                     const std::function<bool(const char* preset)>& sessionAccepts)
{
    const WebCamCapturePreset* chosen = nullptr;
    for (const WebCamCapturePreset& entry : kWebCamCapturePresets)
    {
        // Strictly nearer, so the earlier entry wins a tie: a request of 560 is 80 away from both
        // 480 and 640 and keeps 480. A refused entry leaves chosen alone, so later ones compete
        // with the last accepted width.
        const bool nearer = chosen == nullptr ||
                            WidthDistance(entry.width, requestedWidth) < WidthDistance(chosen->width, requestedWidth);
        if (nearer && entry.preset != nullptr && sessionAccepts(entry.preset))
            chosen = &entry;
    }
    return chosen;
}

std::string UniqueWebCamDeviceName(const std::vector<std::string>& listed, const std::string& name)
{
    if (!IsListed(listed, name))
        return name;
    // At most listed.size() suffixes can be taken, so this ends.
    for (std::size_t suffix = 1;; ++suffix)
    {
        // With "Cam" and "Cam 1" listed, another "Cam" tries "Cam 1", then takes "Cam 2".
        std::string candidate = name + " " + std::to_string(suffix);
        if (!IsListed(listed, candidate))
            return candidate;
    }
}
