/*
 * Keeps the list of message definitions and derives from it the name-sorted set that numbering
 * uses. Each defining constructor adds its own address and the destructor removes it, so the list
 * owns no identifier. GetSortedMessages copies the definitions of one kind into a map and reports
 * later ones that disagree with the first. CleanupMessageIdentifiers frees the list, after which
 * lookups see an empty one.
 */
#include "Runtime/BaseClasses/MessageIdentifier.h"

#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Definitions run during static initialisation, so the list is made by the
// first one rather than relying on the order of static constructors.
MessageIdentifierList* gRegisteredMessageIdentifiers = nullptr;

bool SameText(const char* a, const char* b)
{
    // strcmp must not get null: two nulls count as equal, a null and a text as different.
    if (a == nullptr || b == nullptr)
        return a == b;
    return std::strcmp(a, b) == 0;
}

void ReportMessageConflict(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, __FILE__, line, kLogError);
}

void ReportRedefinition(const MessageIdentifier& first, const MessageIdentifier& again)
{
    const std::string name = first.messageName;
    const std::string conflictingDefinitions = "There are conflicting definitions of the message: " + name +
                                               ". The parameter of one message has to be the same across all "
                                               "definitions of that message.";
    if (first.parameterClassId != again.parameterClassId)
        ReportMessageConflict(conflictingDefinitions, __LINE__);
    // Shares its text with the parameter check above; the line number passed along tells the two
    // reports apart.
    if (!SameText(first.scriptParameterName, again.scriptParameterName))
        ReportMessageConflict(conflictingDefinitions, __LINE__);
    if (first.options != again.options)
        ReportMessageConflict("There are conflicting options of the message: " + name, __LINE__);
}
} // namespace

MessageIdentifier::MessageIdentifier(const char* name, int options, int parameterClassId,
                                     const char* scriptParameterName)
    : messageName(name), scriptParameterName(scriptParameterName), parameterClassId(parameterClassId),
      options(options)
{
    if (gRegisteredMessageIdentifiers == nullptr)
    {
        // Raw labelled memory plus placement new, so CleanupMessageIdentifiers has to run the
        // destructor by hand before freeing with the same label.
        void* memory = MallocWithLabel(sizeof(MessageIdentifierList), alignof(MessageIdentifierList), kMemPermanent);
        gRegisteredMessageIdentifiers =
            new (memory) MessageIdentifierList(STLAllocator<MessageIdentifier*>(kMemPermanent));
    }
    gRegisteredMessageIdentifiers->push_back(this);
}

MessageIdentifier::~MessageIdentifier()
{
    // Copies end here too: their address is not in the list, so the erase finds nothing. After the
    // clean-up the pointer is null and there is nothing to leave.
    if (gRegisteredMessageIdentifiers != nullptr)
        std::erase(*gRegisteredMessageIdentifiers, this);
}

const MessageIdentifierList& GetRegisteredMessageIdentifiers()
{
    static const MessageIdentifierList kNoIdentifiers{STLAllocator<MessageIdentifier*>(kMemPermanent)};
    return gRegisteredMessageIdentifiers != nullptr ? *gRegisteredMessageIdentifiers : kNoIdentifiers;
}

void CleanupMessageIdentifiers()
{
    if (gRegisteredMessageIdentifiers == nullptr)
        return;
    // Frees the list only; the definitions it pointed to live on and find a null pointer when they
    // are destroyed.
    gRegisteredMessageIdentifiers->~MessageIdentifierList();
    FreeWithLabel(gRegisteredMessageIdentifiers, kMemPermanent);
    gRegisteredMessageIdentifiers = nullptr;
}

SortedMessages GetSortedMessages(bool notifications)
{
    SortedMessages sorted;
    for (const MessageIdentifier* identifier : GetRegisteredMessageIdentifiers())
    {
        if (identifier->HasOption(MessageOptionNotification) != notifications)
            continue;
        // try_emplace leaves an existing entry untouched, so registration order decides which
        // definition wins. The stored copy does not join the list being walked.
        const auto [position, inserted] = sorted.try_emplace(identifier->messageName, *identifier);
        if (!inserted)
            ReportRedefinition(position->second, *identifier);
    }
    return sorted;
}
