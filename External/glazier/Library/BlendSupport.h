#pragma once

struct BlendDescription;
struct DeviceCaps;

namespace Glazier
{
// Whether the device can blend as a pass asks: source colour factors as
// source, destination colour factors as destination, separate alpha factors
// or operations, and operations other than Add each need their capability.
bool IsBlendSupported(const BlendDescription& blend, const DeviceCaps& caps);
} // namespace Glazier
