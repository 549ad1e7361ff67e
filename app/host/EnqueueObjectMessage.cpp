/*
 * Passes messages to the sink if one is set, and otherwise stores them in a mutex-guarded queue
 * until they are taken. The sink and the keep flag are atomics, read without that mutex.
 */
#include "app/host/EnqueueObjectMessage.h"

#include <atomic>
#include <mutex>

namespace quorva {

namespace {

struct ObjectMessageQueue {
    std::mutex mutex;
    std::vector<ObjectMessage> messages;
};

std::atomic<ObjectMessageSink> objectMessageSink{nullptr};
std::atomic<bool> keepSunkMessages{false};

ObjectMessageQueue& objectMessageQueue()
{
    static ObjectMessageQueue queue;
    return queue;
}

std::string textOrEmpty(const char* text)
{
    return text ? std::string(text) : std::string();
}

}  // namespace

void setObjectMessageSink(ObjectMessageSink sink)
{
    objectMessageSink = sink;
}

void keepObjectMessagesSunk(bool keep)
{
    keepSunkMessages = keep;
}

void EnqueueObjectMessage(const char* objectName, const char* methodName, const char* argument)
{
    // Loaded once, so a sink reset on another thread cannot turn null between the test and the
    // call.
    if (const ObjectMessageSink sink = objectMessageSink.load()) {
        // The sink gets the pointers as they came, null included; only queued copies turn null
        // into empty text.
        sink(objectName, methodName, argument);
        if (!keepSunkMessages)
            return;
    }
    ObjectMessage message{textOrEmpty(objectName), textOrEmpty(methodName), textOrEmpty(argument)};
    ObjectMessageQueue& queue = objectMessageQueue();
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back(std::move(message));
}

std::vector<ObjectMessage> takeEnqueuedObjectMessages()
{
    ObjectMessageQueue& queue = objectMessageQueue();
    std::lock_guard lock(queue.mutex);
    std::vector<ObjectMessage> taken;
    // The swap empties the queue in one step under the lock; later messages start a new batch.
    taken.swap(queue.messages);
    return taken;
}

}  // namespace quorva
