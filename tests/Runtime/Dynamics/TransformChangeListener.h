#pragma once

#include <functional>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Stands in for a script that hears its object's Transform change: it counts
// the messages and runs a test's code on each, with the count so far.
class TransformChangeListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 217;
    static constexpr const char* kClassName = "TransformChangeListener";
    static constexpr bool kIsAbstract = false;

    TransformChangeListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnTransformChanged, &Heard, kIntMessageParameter);
    }
    static void Heard(Object* receiver, int, MessageData&)
    {
        auto& listener = *static_cast<TransformChangeListener*>(receiver);
        ++listener.heard;
        if (listener.onChange)
            listener.onChange(listener.heard);
    }

    int heard = 0;
    std::function<void(int heard)> onChange;
};

inline const int kTransformChangeListenerRegistered =
    AddTestClass<TransformChangeListener, &TransformChangeListener::InitializeClass>();
