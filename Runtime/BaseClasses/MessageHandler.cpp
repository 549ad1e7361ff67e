/*
 * Turns per-class handler registrations into a bit matrix and a parallel array of function
 * pointers that dispatch reads. Registrations gather in a function-local table indexed by class
 * ID; InitializeMessageHandlers fills each class's gaps from its ancestors and moves the table
 * into the handler, where BuildMatrix computes one bit and one pointer per cell.
 * InitializeMessageIdentifiers has to come first, because registrations are stored by messageID
 * and dropped while that is negative. After the build SetMessageEnabled changes bits only, so the
 * pointers stay as built.
 */
#include "Runtime/BaseClasses/MessageHandler.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kMessageTableObjectClass = 0;
constexpr int kMessageTableComponentClass = 2;

// The registrations of the class initialisation functions, until the matrix is built.
std::vector<ClassMessageHandlers>& ClassHandlerTable()
{
    static std::vector<ClassMessageHandlers> table;
    return table;
}

int LargestDerivedClassID(int baseClassID, bool onlyConcrete)
{
    std::vector<int> classIDs;
    FindAllDerivedClasses(baseClassID, classIDs, onlyConcrete);
    // Relies on the list ending with the largest ID. With no class found, -1 makes the callers' +
    // 1 a table size of 0.
    return classIDs.empty() ? -1 : classIDs.back();
}

// Every component class needs an entry; a registering class outside that
// range (not a component) still gets one rather than a write out of bounds.
ClassMessageHandlers& ClassHandlerEntry(int classID)
{
    // Computed on the first registration and then kept, so the class registry must be complete by
    // that time.
    static const int componentTableSize = LargestDerivedClassID(kMessageTableComponentClass, false) + 1;
    std::vector<ClassMessageHandlers>& table = ClassHandlerTable();
    const std::size_t wanted = std::max(componentTableSize, classID + 1);
    // A resize moves the entries, so a returned reference holds only until the next call. With a
    // component size of 50, class 60 grows the table to 61.
    if (table.size() < wanted)
        table.resize(wanted);
    return table[classID];
}

void IgnoreMessage(Object*, int, MessageData&) {}

MessageHandlerFunction HandlerOrIgnore(MessageHandlerFunction handler)
{
    return handler != nullptr ? handler : &IgnoreMessage;
}

// Keeps both arrays the same length, since a handler and its parameter type are read with the same
// index; it never shrinks them.
void GrowHandlerArrays(ClassMessageHandlers& entry, std::size_t size)
{
    if (entry.handlers.size() < size)
    {
        entry.handlers.resize(size, nullptr);
        entry.parameterTypes.resize(size, kNoMessageParameter);
    }
}

void InheritHandlers(ClassMessageHandlers& entry, const ClassMessageHandlers& ancestor)
{
    GrowHandlerArrays(entry, ancestor.handlers.size());
    for (std::size_t messageID = 0; messageID < ancestor.handlers.size(); ++messageID)
    {
        // Only gaps are filled, so a handler taken from a nearer class survives the later calls
        // for farther ancestors.
        if (entry.handlers[messageID] == nullptr && ancestor.handlers[messageID] != nullptr)
        {
            entry.handlers[messageID] = ancestor.handlers[messageID];
            entry.parameterTypes[messageID] = ancestor.parameterTypes[messageID];
        }
    }
    // Handler and query travel as a pair: a class with its own generic handler keeps its own
    // query, even a null one.
    if (entry.genericHandler == nullptr)
    {
        entry.genericHandler = ancestor.genericHandler;
        entry.genericQuery = ancestor.genericQuery;
    }
}

// A class handles a message with its nearest ancestor's handler unless it has
// its own. Object itself never contributes.
void ResolveInheritedHandlers(std::vector<ClassMessageHandlers>& table)
{
    const int classCount = static_cast<int>(table.size());
    for (int classID = 0; classID < classCount; ++classID)
    {
        const ClassInfo* info = GetClassInfo(classID);
        if (info == nullptr)
            continue;
        // Walks from the nearest base outwards. The result does not depend on whether an ancestor
        // was resolved earlier in the outer loop, as its entry can then only hold handlers from
        // farther up the same chain.
        for (const ClassInfo* ancestor = info->base; ancestor != nullptr && ancestor->classID != kMessageTableObjectClass;
             ancestor = ancestor->base)
        {
            if (ancestor->classID < classCount)
                InheritHandlers(table[classID], table[ancestor->classID]);
        }
    }
}

} // namespace

void MessageHandler::InitializeMessageIdentifiers()
{
    const SortedMessages sorted = GetSortedMessages(false);
    m_Messages.clear();
    m_MessageNameToID.clear();
    m_Messages.resize(sorted.size());
    int counter = 0;
    for (const auto& [name, identifier] : sorted)
    {
        // The sorted map yields unique names, so the numbers have no gaps and equal the index in
        // m_Messages.
        m_MessageNameToID[name] = counter;
        m_Messages[counter] = identifier;
        m_Messages[counter].messageID = counter;
        ++counter;
    }
    // The loop above numbered copies. The static definitions, which registration code passes in,
    // get their number here; several definitions of one name share it, and a name absent from the
    // map leaves its definition unchanged.
    for (MessageIdentifier* identifier : GetRegisteredMessageIdentifiers())
    {
        const auto found = m_MessageNameToID.find(identifier->messageName);
        if (found != m_MessageNameToID.end())
            identifier->messageID = found->second;
    }
}

void MessageHandler::SetMessageEnabled(int classID, int messageID, bool enabled)
{
    if (!IsInMatrix(classID, messageID))
        return;
    // With 30 classes, class 5 and message 2 give bit 5 + 2 * 30 = 65, which is bit 1 of word 2.
    const std::size_t bit = MatrixBitIndex(classID, messageID);
    if (enabled)
        m_MessageMatrix[bit / 32] |= 1u << (bit % 32);
    else
        m_MessageMatrix[bit / 32] &= ~(1u << (bit % 32));
}

// Asks the registered handlers, not the matrix bit, so a message switched off by SetMessageEnabled
// can still give true here.
bool MessageHandler::WillHandleMessage(Object* receiver, int classID, int messageID) const
{
    if (!IsInMatrix(classID, messageID))
        return false;
    const ClassMessageHandlers& entry = m_ClassHandlers[classID];
    if (SpecificHandler(entry, messageID) != nullptr)
        return true;
    // A generic handler alone does not settle it: the receiver itself is asked, and only for
    // messages with the script option.
    if (entry.genericHandler == nullptr || entry.genericQuery == nullptr ||
        !m_Messages[messageID].HasOption(MessageOptionScripts))
        return false;
    MessageData empty;
    return entry.genericQuery(receiver, messageID, empty);
}

bool MessageHandler::ClassHandles(int classID, const MessageIdentifier& message) const
{
    const ClassMessageHandlers& entry = m_ClassHandlers[classID];
    const bool hasSpecific = SpecificHandler(entry, message.messageID) != nullptr;
    if (!hasSpecific && !(entry.genericHandler != nullptr && message.HasOption(MessageOptionScripts)))
        return false;
    // A generic handler declares no type, so the mismatch test applies to specific handlers only;
    // one registered with kNoMessageParameter also passes it.
    const int declaredType = hasSpecific ? entry.parameterTypes[message.messageID] : kNoMessageParameter;
    if (declaredType != kNoMessageParameter && declaredType != message.parameterClassId)
    {
        LogConsoleMessageString(FormatString("The message: %s in the class with classID: %d uses a parameter type "
                                             "that is different from the message's parameter type: %d != %d.",
                                             message.messageName, classID, declaredType, message.parameterClassId),
                                0, __FILE__, __LINE__, kLogError);
        // A mismatch leaves the bit off, so HasMessageCallback denies the message, though
        // BuildMatrix still stores the handler in the cell.
        return false;
    }
    return true;
}

MessageHandlerFunction MessageHandler::ResolveHandler(int classID, int messageID) const
{
    const ClassMessageHandlers& entry = m_ClassHandlers[classID];
    const MessageHandlerFunction* specific = SpecificHandler(entry, messageID);
    return specific != nullptr ? *specific : entry.genericHandler;
}

MessageHandlerFunction MessageHandler::HandlerOutsideMatrix(int classID, int messageID) const
{
    // Reached when the pair lies outside the matrix, so the class ID may be the part out of range
    // and is tested before it indexes the table.
    if (classID < 0 || classID >= m_ClassCount)
        return &IgnoreMessage;
    return HandlerOrIgnore(ResolveHandler(classID, messageID));
}

void MessageHandler::BuildMatrix(std::vector<ClassMessageHandlers>&& classHandlers)
{
    m_ClassHandlers = std::move(classHandlers);
    m_ClassCount = static_cast<int>(m_ClassHandlers.size());
    m_MessageCount = static_cast<int>(m_Messages.size());
    // Rounds up to whole words: 3 classes by 11 messages are 33 bits, and (33 + 31) / 32 gives 2
    // words.
    m_MessageMatrix.assign((static_cast<std::size_t>(m_ClassCount) * m_MessageCount + 31) / 32, 0u);
    m_ResolvedHandlers.assign(static_cast<std::size_t>(m_ClassCount) * m_MessageCount, nullptr);
    for (int classID = 0; classID < m_ClassCount; ++classID)
    {
        for (int messageID = 0; messageID < m_MessageCount; ++messageID)
        {
            // SetMessageEnabled tests against the two counts, so they and the matrix storage must
            // be set before this loop.
            SetMessageEnabled(classID, messageID, ClassHandles(classID, m_Messages[messageID]));
            m_ResolvedHandlers[MatrixBitIndex(classID, messageID)] = HandlerOrIgnore(ResolveHandler(classID, messageID));
        }
    }
}

MessageHandler& GetMessageHandler()
{
    // Never deleted, so the reference stays valid through static destruction.
    static MessageHandler* const handler = new MessageHandler;
    return *handler;
}

void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int parameterType)
{
    // Before the numbering the message has no slot to register in.
    if (classID < 0 || message.messageID < 0)
        return;
    ClassMessageHandlers& entry = ClassHandlerEntry(classID);
    GrowHandlerArrays(entry, static_cast<std::size_t>(message.messageID) + 1);
    // A second registration for the same class and message replaces the first.
    entry.handlers[message.messageID] = handler;
    entry.parameterTypes[message.messageID] = parameterType;
}

void RegisterAllMessagesHandler(int classID, MessageHandlerFunction genericHandler, MessageQueryFunction genericQuery)
{
    if (classID < 0)
        return;
    ClassMessageHandlers& entry = ClassHandlerEntry(classID);
    entry.genericHandler = genericHandler;
    entry.genericQuery = genericQuery;
}

void InitializeMessageHandlers()
{
    std::vector<ClassMessageHandlers>& table = ClassHandlerTable();
    // Gives classes that registered nothing an empty entry too, which inheritance can then fill.
    table.resize(static_cast<std::size_t>(LargestDerivedClassID(kMessageTableObjectClass, true) + 1));
    // Must precede BuildMatrix, which looks at each class's own entry and never at its bases.
    ResolveInheritedHandlers(table);
    GetMessageHandler().BuildMatrix(std::move(table));
    table.clear();
    table.shrink_to_fit();
}
