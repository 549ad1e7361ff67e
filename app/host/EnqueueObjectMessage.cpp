#include "app/host/EnqueueObjectMessage.h"

#include <mutex>

namespace quorva {

namespace {

struct ObjectMessageQueue {
    std::mutex mutex;
    std::vector<ObjectMessage> messages;
};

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

void EnqueueObjectMessage(const char* objectName, const char* methodName, const char* argument)
{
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
    taken.swap(queue.messages);
    return taken;
}

}  // namespace quorva
