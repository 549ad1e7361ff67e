#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Threads/Mutex.h"

// The app's one channel to the scene's scripts: a message names an object by
// path, a script method and an argument; any thread may queue one, and the
// player loop delivers the queue late in the next frame.

// A value for a script: none (1), an integer (2), a float (3), a text (4) or
// an array of values (5), which may nest. Copies are deep.
struct MessageArgument
{
    enum Kind : std::int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kString = 4,
        kArray = 5,
    };

    // Kind 1, no text, no elements; the numbers are unset.
    MessageArgument() = default;
    // Kind 4 with the text (null gives an empty one); the numbers are -1.
    explicit MessageArgument(const char* text);
    MessageArgument(const MessageArgument&) = default;
    MessageArgument& operator=(const MessageArgument&) = default;
    MessageArgument(MessageArgument&&) noexcept = default;
    MessageArgument& operator=(MessageArgument&&) noexcept = default;
    // The elements go from the last to the first.
    ~MessageArgument();

    std::int32_t kind = kNone;
    std::int32_t integerValue = 0;
    float floatValue = 0.0f;
    std::string text;
    std::vector<MessageArgument> elements;
};

struct ObjectMessage
{
    std::string objectPath;
    std::string methodName;
    MessageArgument argument;
};

// The queue of the process: one recursive mutex over the messages in arrival
// order. Delivery holds the mutex for its whole pass, so a script that queues
// again is delivered in the same pass while other threads wait for the next.
class ObjectMessageQueue
{
public:
    // Appends copies of the messages in order.
    void Add(const ObjectMessage* messages, std::size_t count);
    // The storage the messages take; kept between passes.
    std::size_t GetCapacity();

private:
    friend void DeliverQueuedObjectMessages(ObjectMessageQueue& queue);
    Mutex m_Mutex;
    std::vector<ObjectMessage> m_Messages;
};

ObjectMessageQueue& GetObjectMessageQueue();
// Any thread. Null texts count as empty.
void EnqueueObjectMessage(const char* objectPath, const char* methodName, const char* argument);
// Main thread, once per frame: each message goes to every script of the
// object at its path that has the method; lines tell of a path no active
// object has and of an object without the method. The queue is then empty.
void DeliverQueuedObjectMessages(ObjectMessageQueue& queue);
// The managed value of the argument: a boxed int or float, a string, an
// object array of the converted elements, or null (kind 1, unknown kinds,
// and whatever lies more than ten levels deep).
MonoObject* ConvertMessageArgumentToScript(const MessageArgument& argument);
