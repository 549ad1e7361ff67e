#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"

class Object;

// receiver is the component the message is delivered to.
using MessageHandlerFunction = void (*)(Object* receiver, int messageID, MessageData& data);
// Whether the receiver will really act on the message (called with empty data).
using MessageQueryFunction = bool (*)(Object* receiver, int messageID, MessageData& data);

// What one class does with the messages: a handler per message ID, the
// parameter type it declared for each, and an optional generic pair that serves
// every scripted message without a handler of its own.
struct ClassMessageHandlers
{
    std::vector<MessageHandlerFunction> handlers;
    std::vector<int> parameterTypes;
    MessageHandlerFunction genericHandler = nullptr;
    MessageQueryFunction genericQuery = nullptr;
};

// Decides with one bit test whether a class handles a message and calls its
// handler. Built once at start-up: numbers first, then the classes register,
// then the matrix is made with inheritance resolved.
class MessageHandler
{
public:
    // Numbers the component messages 0.. in byte order of their names; must
    // run after the class registry is built and before any class registers.
    void InitializeMessageIdentifiers();

    bool HasMessageCallback(int classID, int messageID) const;
    // Switches one class's handling of one message off or back on at run time.
    void SetMessageEnabled(int classID, int messageID, bool enabled);
    // The caller has tested HasMessageCallback.
    void HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const;
    bool WillHandleMessage(Object* receiver, int classID, int messageID) const;

    int GetMessageCount() const { return static_cast<int>(m_Messages.size()); }
    const MessageIdentifier& GetMessageIdentifier(int messageID) const { return m_Messages[messageID]; }

    // For InitializeMessageHandlers: takes the finished class table.
    void BuildMatrix(std::vector<ClassMessageHandlers>&& classHandlers);

private:
    // Unsigned compares: a negative ID wraps past the count, so each bound is
    // one test on the dispatch path.
    bool IsInMatrix(int classID, int messageID) const
    {
        return static_cast<unsigned>(classID) < static_cast<unsigned>(m_ClassCount) &&
               static_cast<unsigned>(messageID) < static_cast<unsigned>(m_MessageCount);
    }
    // In 32 bits: the matrix has a few thousand classes by a few hundred messages.
    std::size_t MatrixBitIndex(int classID, int messageID) const
    {
        return static_cast<unsigned>(classID) + static_cast<unsigned>(messageID) * static_cast<unsigned>(m_ClassCount);
    }
    static const MessageHandlerFunction* SpecificHandler(const ClassMessageHandlers& entry, int messageID)
    {
        if (messageID < 0 || static_cast<std::size_t>(messageID) >= entry.handlers.size() ||
            entry.handlers[messageID] == nullptr)
            return nullptr;
        return &entry.handlers[messageID];
    }
    bool ClassHandles(int classID, const MessageIdentifier& message) const;
    // The class's own handler for the message, else its generic one.
    MessageHandlerFunction ResolveHandler(int classID, int messageID) const;
    // A message numbered past the component messages reaches only the generic
    // handler; never null, like the resolved cells.
    MessageHandlerFunction HandlerOutsideMatrix(int classID, int messageID) const;

    std::vector<std::uint32_t> m_MessageMatrix;
    std::vector<ClassMessageHandlers> m_ClassHandlers;
    // ResolveHandler for every matrix cell (never null), laid out as the
    // matrix's bits, so that a dispatch costs one load after the bit test.
    std::vector<MessageHandlerFunction> m_ResolvedHandlers;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    std::vector<MessageIdentifier> m_Messages;
    std::map<std::string, int> m_MessageNameToID;
};

// Both inline: every message to every component passes through them.
inline bool MessageHandler::HasMessageCallback(int classID, int messageID) const
{
    if (!IsInMatrix(classID, messageID))
        return false;
    const std::size_t bit = MatrixBitIndex(classID, messageID);
    return (m_MessageMatrix[bit / 32] >> (bit % 32)) & 1u;
}

inline void MessageHandler::HandleMessage(Object* receiver, int classID, int messageID, MessageData& data) const
{
    // Cells without a handler (a bit switched on by SetMessageEnabled for a class
    // that has none) hold a function that ignores the message, so no null test.
    const MessageHandlerFunction handler = IsInMatrix(classID, messageID)
                                               ? m_ResolvedHandlers[MatrixBitIndex(classID, messageID)]
                                               : HandlerOutsideMatrix(classID, messageID);
    handler(receiver, messageID, data);
}

MessageHandler& GetMessageHandler();

// Called by the class initialisation functions, after the numbering.
void RegisterMessageHandler(int classID, const MessageIdentifier& message, MessageHandlerFunction handler,
                            int parameterType = kNoMessageParameter);
void RegisterAllMessagesHandler(int classID, MessageHandlerFunction genericHandler,
                                MessageQueryFunction genericQuery);
// After every class initialisation function: resolves inheritance and builds
// the matrix. The registrations are consumed.
void InitializeMessageHandlers();
