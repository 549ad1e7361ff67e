/*
 * Turns the text of a Queue tag into a queue number. The name is upper-cased and matched as a
 * prefix against a small table, and what follows the prefix is read as an offset to add.
 * QueueOfTagValue adds a logged fallback, so its callers get a number for any text.
 */
#include "External/glazier/Library/RenderQueue.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "External/glazier/Library/GlazierStrings.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Glazier
{
namespace
{
struct NamedQueue
{
    const char* name;
    int queue;
};

constexpr NamedQueue kNamedQueues[] = {
    {"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000},
};

// Leading blanks and a sign allowed; none when no digit follows. Large
// offsets saturate instead of overflowing.
std::optional<long long> ParseOffset(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    // A sign must touch its digit: "+5" is read, "+ 5" is not. Text after the digits is ignored.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return std::nullopt;
    long long value = 0;
    // Capping at each digit keeps value * 10 within long long however many digits follow.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at)
        value = std::min<long long>(value * 10 + (text[at] - '0'), INT_MAX);
    return negative ? -value : value;
}
} // namespace

std::optional<int> ParseQueueName(const std::string& name)
{
    const std::string upper = UpperCased(name);
    for (const NamedQueue& named : kNamedQueues)
    {
        const std::string prefix = named.name;
        if (upper.compare(0, prefix.size(), prefix) != 0)
            continue;
        if (upper.size() == prefix.size())
            return named.queue;
        // The sign is optional, so "Transparent5" also gives 3005. The sum is made in long long,
        // where 4000 plus INT_MAX still fits, and is then clamped to int.
        if (const std::optional<long long> offset = ParseOffset(upper.substr(prefix.size())))
            return static_cast<int>(std::clamp<long long>(named.queue + *offset, INT_MIN, INT_MAX));
    }
    return std::nullopt;
}

int QueueOfTagValue(const std::string& name)
{
    if (const std::optional<int> queue = ParseQueueName(name))
        return *queue;
    LogConsoleMessageString("Undefined Queue: '" + name + "'", 0, __FILE__, __LINE__, kLogError);
    return kGeometryQueue;
}
} // namespace Glazier
