#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A component that writes what happens to it into one shared event list, as
// "<label>:<event>(<value>)", so tests can check order across game objects.
class RecordingComponent : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 58;
    static constexpr const char* kClassName = "RecordingComponent";
    static constexpr bool kIsAbstract = false;

    RecordingComponent(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    ~RecordingComponent() override { Record("destroyed", 0); }
    int GetClassID() const override { return kClassID; }

    void FinishLoad(int awakeMode) override
    {
        Super::FinishLoad(awakeMode);
        Record("FinishLoad", awakeMode);
    }
    void Deactivate(int mode) override { Record("Deactivate", mode); }
    void WillDestroyComponent() override { Record("WillDestroy", 0); }
    int GetSupportedMessages() override { return supportedMessages; }
    void SupportedMessagesDidChange(int mask) override { Record("SupportedMessagesDidChange", mask); }

    void Record(const char* event, int value)
    {
        Events().push_back(label + ":" + event + "(" + std::to_string(value) + ")");
        if (Observer())
            Observer()(*this, event);
    }

    static std::vector<std::string>& Events()
    {
        static std::vector<std::string> events;
        return events;
    }
    // Runs after every recorded event; tests use it to look around at that moment.
    static std::function<void(RecordingComponent&, const std::string&)>& Observer()
    {
        static std::function<void(RecordingComponent&, const std::string&)> observer;
        return observer;
    }

    std::string label = "?";
    int supportedMessages = 0;
};

inline void RecordMessage(Object* receiver, int messageID, MessageData& data)
{
    auto& component = *static_cast<RecordingComponent*>(receiver);
    const char* name = GetMessageHandler().GetMessageIdentifier(messageID).messageName;
    component.Record(name, data.type == kIntMessageParameter ? data.GetInt() : 0);
}

// Rebuilds the handler matrix with only RecordingComponent handling the
// messages game objects send, and transform changes when asked.
inline void SetUpRecordingMessageHandlers(bool recordTransformChanges = false)
{
    RegisterMessageHandler(RecordingComponent::kClassID, kOnLayersChanged, &RecordMessage);
    RegisterMessageHandler(RecordingComponent::kClassID, kOnDidAddComponent, &RecordMessage, Component::kClassID);
    if (recordTransformChanges)
        RegisterMessageHandler(RecordingComponent::kClassID, kOnTransformChanged, &RecordMessage,
                               kIntMessageParameter);
    InitializeMessageHandlers();
    RecordingComponent::Events().clear();
    RecordingComponent::Observer() = nullptr;
}

inline const int kRecordingComponentRegistered = AddTestClass<RecordingComponent>();

// Makes game objects through the component rules and destroys whatever of
// them is still alive at the end, hierarchies included.
class GameObjectFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        RecordingComponent::Observer() = nullptr;
        for (int instanceID : m_Created)
        {
            if (Object* object = LookUpLoadedObject(instanceID))
                DestroyObjectImmediately(object);
        }
    }

    GameObject& NewGameObject(const char* name, bool active = true)
    {
        GameObject& gameObject = CreateGameObjectWithHideFlags(name, active, 0, {"Transform"});
        m_Created.push_back(gameObject.GetInstanceID());
        return gameObject;
    }

    // Clears the events its creation caused.
    static RecordingComponent& AddRecorder(GameObject& gameObject, const char* label)
    {
        auto* recorder = static_cast<RecordingComponent*>(
            CreateComponent(gameObject, RecordingComponent::kClassID, nullptr, nullptr));
        recorder->label = label;
        RecordingComponent::Events().clear();
        return *recorder;
    }

    static std::vector<std::string>& Events() { return RecordingComponent::Events(); }

private:
    std::vector<int> m_Created;
};

// Replaces one instance ID by another in every reference the object holds,
// leaving them unresolved as a freshly loaded object has them.
inline void RedirectReferences(Object& object, int from, int to)
{
    class Redirect final : public GenerateIDFunctor
    {
    public:
        Redirect(int from, int to) : m_From(from), m_To(to) {}
        int MapInstanceID(int instanceID, std::uint32_t) override { return instanceID == m_From ? m_To : instanceID; }

    private:
        int m_From;
        int m_To;
    };
    Redirect functor(from, to);
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    object.VirtualTransfer(transfer);
}

// An ID that no object has and no loader knows.
constexpr int kMissingInstanceID = 424242;
