/*
 * Replaces an event's command name with a heap copy of its own, or with null.
 */
#include "Runtime/GUI/GUIEvent.h"

#include <cstring>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
char* DuplicateName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const std::size_t size = std::strlen(name) + 1;
    auto* copy = static_cast<char*>(MallocWithLabel(size, 1, kMemDefault));
    std::memcpy(copy, name, size);
    return copy;
}
} // namespace

void GUIEvent::ReplaceCommandName(const char* name)
{
    // Copied before the old name is freed, so name may point into commandName itself.
    char* copy = DuplicateName(name);
    FreeWithLabel(commandName, kMemDefault);
    commandName = copy;
}
