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

GUIEvent::GUIEvent(const GUIEvent& other)
{
    Assign(other);
}

GUIEvent::~GUIEvent()
{
    SetCommandName(nullptr);
}

void GUIEvent::Assign(const GUIEvent& other)
{
    if (&other == this)
        return;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    SetCommandName(other.commandName);
}

void GUIEvent::SetCommandName(const char* name)
{
    // Most events carry no command: copying and destroying them stays off the heap.
    if (name == nullptr && commandName == nullptr)
        return;
    char* copy = DuplicateName(name);
    FreeWithLabel(commandName, kMemDefault);
    commandName = copy;
}
