/*
 * Carries messages from any thread to script methods on the main thread. Queuing copies the texts
 * into a list under a mutex; the delivery pass walks that list in order, finds each object by
 * path, turns the argument into a managed value and calls the scripts, then empties the list.
 * Arrays convert by recursion through ConvertMessageArgumentToScript, which bounds the depth with
 * a shared counter.
 */
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kDeepestArgument = 10;
// A plain global, not atomic: conversions must stay on one thread.
int gArgumentNesting = 0;

MonoObject* Box(std::size_t commonClass, void* value)
{
    // Boxing copies the value into the managed object, so a pointer to a caller's local is enough.
    // A class that was not found gives null.
    MonoClass* klass = GetCommonScriptingClass(commonClass);
    return klass != nullptr ? mono_value_box(mono_domain_get(), klass, value) : nullptr;
}

MonoObject* NewObjectArray(const std::vector<MessageArgument>& elements)
{
    MonoClass* objectClass = mono_class_from_name(mono_get_corlib(), "System", "Object");
    MonoArray* array = mono_array_new(mono_domain_get(), objectClass, elements.size());
    // Goes back through the public function rather than Convert, so that nested arrays are
    // counted. The reference setter tells the collector of each store.
    for (std::size_t i = 0; i < elements.size(); ++i)
        mono_array_setref(array, i, ConvertMessageArgumentToScript(elements[i]));
    return reinterpret_cast<MonoObject*>(array);
}

MonoObject* Convert(const MessageArgument& argument)
{
    switch (argument.kind)
    {
    case MessageArgument::kInteger:
    {
        std::int32_t value = argument.integerValue;
        return Box(kCommonInt32, &value);
    }
    case MessageArgument::kFloat:
    {
        float value = argument.floatValue;
        return Box(kCommonSingle, &value);
    }
    case MessageArgument::kString:
        return reinterpret_cast<MonoObject*>(NewManagedString(argument.text.c_str()));
    case MessageArgument::kArray:
        return NewObjectArray(argument.elements);
    default:
        return nullptr;
    }
}
} // namespace

MessageArgument::MessageArgument(const char* argumentText)
    : kind(kString), integerValue(-1), floatValue(-1.0f), text(argumentText != nullptr ? argumentText : "")
{
}

MessageArgument::~MessageArgument()
{
    while (!elements.empty())
        elements.pop_back();
}

void ObjectMessageQueue::Add(const ObjectMessage* messages, std::size_t count)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Messages.insert(m_Messages.end(), messages, messages + count);
}

std::size_t ObjectMessageQueue::GetCapacity()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Messages.capacity();
}

ObjectMessageQueue& GetObjectMessageQueue()
{
    // Never destroyed: other threads may queue while the process ends.
    static ObjectMessageQueue* queue = new ObjectMessageQueue();
    return *queue;
}

void EnqueueObjectMessage(const char* objectPath, const char* methodName, const char* argument)
{
    // The message owns copies of the texts, so the caller may free its own on return.
    const ObjectMessage message{objectPath != nullptr ? objectPath : "", methodName != nullptr ? methodName : "",
                                MessageArgument(argument)};
    GetObjectMessageQueue().Add(&message, 1);
}

void DeliverQueuedObjectMessages(ObjectMessageQueue& queue)
{
    // The mutex is recursive: a script that queues during its call locks it again on this thread
    // instead of deadlocking.
    Mutex::AutoLock lock(queue.m_Mutex);
    std::vector<ObjectMessage>& messages = queue.m_Messages;
    // A script may queue from this thread while it is called, which may move
    // the array: entries are looked up by index, and the method name the call
    // reads is held apart.
    std::string methodName;
    // Read the count afresh each time: what a script queued is delivered too.
    for (std::size_t i = 0; i < messages.size(); ++i)
    {
        Transform* transform = FindTransformByPath(messages[i].objectPath.c_str());
        if (transform == nullptr)
        {
            ConsolePrintf("SendMessage: object %s not found!\n", messages[i].objectPath.c_str());
            // A missing object drops only its own message; the pass goes on.
            continue;
        }
        MonoObject* argument = ConvertMessageArgumentToScript(messages[i].argument);
        methodName.assign(messages[i].methodName);
        GameObject* gameObject = transform->GetGameObject();
        if (gameObject == nullptr || !SendMessageToScripts(*gameObject, methodName.c_str(), argument))
            ConsolePrintf("SendMessage: object %s does not have receiver for function %s!\n",
                          messages[i].objectPath.c_str(), methodName.c_str());
    }
    messages.clear();
}

MonoObject* ConvertMessageArgumentToScript(const MessageArgument& argument)
{
    ++gArgumentNesting;
    // The outermost value counts as level 1. An integer inside nine nested arrays is at level 10
    // and converts; inside ten arrays it is at level 11 and becomes null, while the arrays around
    // it still arrive.
    MonoObject* converted = gArgumentNesting > kDeepestArgument ? nullptr : Convert(argument);
    --gArgumentNesting;
    return converted;
}
