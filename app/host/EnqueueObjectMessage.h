#pragma once
// The app-to-script message queue: any thread may post a message for a named
// scene object; the engine takes the queue, in order, once per frame.

#include <string>
#include <vector>

namespace quorva {

struct ObjectMessage {
    std::string objectName;
    std::string methodName;
    std::string argument;
    bool operator==(const ObjectMessage&) const = default;
};

// A null argument travels as an empty string. With a sink set, the message
// goes there instead of into the queue here.
void EnqueueObjectMessage(const char* objectName, const char* methodName, const char* argument);

// Where the engine's shell takes the messages once it runs; null goes back to
// the queue here.
using ObjectMessageSink = void (*)(const char* objectName, const char* methodName, const char* argument);
void setObjectMessageSink(ObjectMessageSink sink);
// With keep set, a message handed to the sink is queued here as well, so a
// host can show what the engine was sent.
void keepObjectMessagesSunk(bool keep);

// Hands over every queued message in the order posted and empties the queue.
std::vector<ObjectMessage> takeEnqueuedObjectMessages();

}  // namespace quorva
