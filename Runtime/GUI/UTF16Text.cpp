/*
 * Gives GUI code one text type that either borrows UTF-16 units or owns a private copy, with owns
 * telling the destructor which. The string and pointer constructors borrow, and copying allocates.
 * Null or empty input leaves the defaults, so copying an empty text allocates nothing.
 */
#include "Runtime/GUI/UTF16Text.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Mono/ManagedObjectHeader.h"

namespace
{
constexpr std::size_t kCopyAlignment = 16;
}

// The string's layout is read directly: the runtime's accessors switch the
// thread's collector state on every call, which costs more than measuring a
// short text.
UTF16Text::UTF16Text(MonoString* text)
{
    const int count = text != nullptr ? ManagedStringLength(text) : 0;
    if (count <= 0)
        return;
    chars = reinterpret_cast<const std::uint16_t*>(ManagedStringUnits(text));
    length = count;
}

UTF16Text::UTF16Text(const std::uint16_t* inChars, int inLength)
{
    if (inChars == nullptr || inLength <= 0)
        return;
    chars = inChars;
    length = inLength;
}

UTF16Text::UTF16Text(const UTF16Text& other)
{
    if (other.chars == nullptr || other.length <= 0)
        return;
    // Five units take ten bytes. No terminator is added, so readers of the copy must go by length.
    auto* copy = static_cast<std::uint16_t*>(
        MallocWithLabel(static_cast<std::size_t>(other.length) * sizeof(std::uint16_t), kCopyAlignment,
                        kMemUTF16String));
    std::copy_n(other.chars, other.length, copy);
    chars = copy;
    length = other.length;
    owns = true;
}

UTF16Text::~UTF16Text()
{
    // A view leaves the characters alone, since they belong to whoever supplied them.
    if (owns)
        FreeWithLabel(const_cast<std::uint16_t*>(chars), kMemUTF16String);
}

bool UTF16Text::operator==(const UTF16Text& other) const
{
    return length == other.length && (other.chars == nullptr || std::equal(chars, chars + length, other.chars));
}
