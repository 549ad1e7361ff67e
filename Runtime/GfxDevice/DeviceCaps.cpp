#include "Runtime/GfxDevice/DeviceCaps.h"

#include <algorithm>

namespace
{
// Texture formats 0 to 12 are the plain ones every device takes until it says otherwise.
constexpr int kFirstFormatNotAssumed = 13;
} // namespace

DeviceCaps::DeviceCaps()
{
    for (int format = 0; format < kFirstFormatNotAssumed; ++format)
        supportsTextureFormat[format] = true;
}

DeviceCaps& GetGraphicsCaps()
{
    static DeviceCaps caps;
    return caps;
}

int EstimateGraphicsMemoryMB(int physicalMB)
{
    int power = 1;
    while (power < physicalMB)
        power *= 2;
    return std::max(physicalMB / 16, std::min(power - physicalMB, power / 4));
}
