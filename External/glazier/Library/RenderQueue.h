#pragma once

#include <optional>
#include <string>

namespace Glazier
{
constexpr int kGeometryQueue = 2000;

// A Queue tag value: a queue name in any case ("Background", "Geometry",
// "AlphaTest", "Transparent", "Overlay"), optionally followed by a signed
// offset ("Transparent+5" is 3005). None when no name fits.
std::optional<int> ParseQueueName(const std::string& name);

// The queue of a shader whose first subshader has the tag value given; an
// unknown name logs "Undefined Queue: '<name>'" and gives the geometry queue.
int QueueOfTagValue(const std::string& name);
} // namespace Glazier
