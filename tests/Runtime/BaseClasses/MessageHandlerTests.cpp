/*
 * Tests the message system: the numbering of message identifiers, the table that says which class
 * handles which message, and the MessageData values that travel with a message. The fixture
 * numbers the messages first, then a helper registers handlers for a few classes and builds the
 * table, since handlers can be looked up only after both steps. Sent messages end in
 * RecordHandler, which appends to gHandled, so a test can compare who received what and in which
 * order. The last two tests need no handler table and work on identifiers and data directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "tests/Runtime/BaseClasses/TestClasses.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr int kCameraID = 20;
constexpr int kMeshRendererID = 23;
constexpr int kRendererID = 25;
constexpr int kSkinnedMeshRendererID = 137;
constexpr int kRigidbodyID = 54;
constexpr int kColliderID = 56;
constexpr int kBoxColliderID = 65;
constexpr int kMonoBehaviourID = 114;

// Which registered function received which message, in order.
std::vector<std::string> gHandled;
// The answer GenericQuery gives; SetUp resets it so that one test's choice can't reach the next.
bool gGenericQueryReply = false;

// Tag is the class ID the handler was registered for, not the class the message was sent to. An
// inherited handler therefore shows its origin: a message to class 65 handled by class 56 is
// recorded as "56:...".
template <int Tag> void RecordHandler(Object*, int messageID, MessageData&)
{
    gHandled.push_back(std::to_string(Tag) + ":" + GetMessageHandler().GetMessageIdentifier(messageID).messageName);
}

bool GenericQuery(Object*, int, MessageData& data)
{
    // Says yes only if the data is also empty, so WillHandleMessage has to pass a default
    // parameter with the query.
    return gGenericQueryReply && data.type == kNoMessageParameter && data.data == 0;
}

class MessageHandlerTest : public ::testing::Test
{
protected:
    // The message handler is global and outlives each test, so numbering is redone here and the
    // records are emptied.
    void SetUp() override
    {
        GetMessageHandler().InitializeMessageIdentifiers();
        gHandled.clear();
        gGenericQueryReply = false;
    }

    // The handlers of a few engine classes as their initialisation registers them.
    static std::vector<std::string> BuildEngineLikeMatrix()
    {
        // No handlers are registered for the box collider and the skinned mesh renderer, so
        // anything they handle is inherited. The mesh renderer has its own for one message and
        // inherits the other.
        RegisterMessageHandler(kColliderID, kOnLayersChanged, &RecordHandler<kColliderID>);
        RegisterMessageHandler(kColliderID, kForceRecreateCollider, &RecordHandler<kColliderID>);
        RegisterMessageHandler(kColliderID, kOnTransformChanged, &RecordHandler<kColliderID>, kIntMessageParameter);
        RegisterMessageHandler(kRendererID, kOnTransformChanged, &RecordHandler<kRendererID>);
        RegisterMessageHandler(kRendererID, kOnLayersChanged, &RecordHandler<kRendererID>);
        RegisterMessageHandler(kMeshRendererID, kOnTransformChanged, &RecordHandler<kMeshRendererID>,
                               kIntMessageParameter);
        RegisterMessageHandler(kCameraID, kOnTransformChanged, &RecordHandler<kCameraID>);
        // Declares a float for an integer message.
        RegisterMessageHandler(kRigidbodyID, kOnTransformChanged, &RecordHandler<kRigidbodyID>,
                               kFloatMessageParameter);
        // One function for a whole class instead of one message, with a query that decides per
        // object whether a message is wanted.
        RegisterAllMessagesHandler(kMonoBehaviourID, &RecordHandler<kMonoBehaviourID>, &GenericQuery);
        // Capture begins just before the build, so the returned messages are the build's own
        // reports.
        LogCapture log;
        InitializeMessageHandlers();
        return log.Messages();
    }

    static void Send(int classID, const MessageIdentifier& message)
    {
        MessageData data;
        // Asks first and delivers second, so a message without a callback is dropped silently. The
        // object is null because RecordHandler ignores it.
        if (GetMessageHandler().HasMessageCallback(classID, message.messageID))
            GetMessageHandler().HandleMessage(nullptr, classID, message.messageID, data);
    }
};

TEST_F(MessageHandlerTest, ComponentMessagesAreNumberedInByteOrderOfTheirNames)
{
    // Samples from both ends and the middle of the range. A name that is the beginning of another
    // sorts first, which puts kOnDidModifyMesh at 12 and kOnDidModifyMeshBounds at 13.
    struct Expected
    {
        const MessageIdentifier* message;
        int id;
    } const cases[] = {{&kForceRecreateCollider, 0}, {&kOnApplicationFocus, 1},  {&kOnDidModifyMesh, 12},
                       {&kOnDidModifyMeshBounds, 13}, {&kOnTransformChanged, 32}, {&kShiftLightmapIndex, 38},
                       {&kSetLightmapIndex, 37},      {&kOnTriggerEnter, 33}};
    for (const Expected& expected : cases)
    {
        EXPECT_EQ(expected.message->messageID, expected.id) << expected.message->messageName;
        EXPECT_STREQ(GetMessageHandler().GetMessageIdentifier(expected.id).messageName,
                     expected.message->messageName);
        EXPECT_EQ(GetMessageHandler().GetMessageIdentifier(expected.id).messageID, expected.id);
    }
    // IDs run from 0 to 38. There are 40 registered identifiers but 39 numbered messages, and
    // OnDestroyedComponent must not be among the numbered.
    EXPECT_EQ(GetMessageHandler().GetMessageCount(), 39);
    for (int id = 0; id < GetMessageHandler().GetMessageCount(); ++id)
        EXPECT_STRNE(GetMessageHandler().GetMessageIdentifier(id).messageName, "OnDestroyedComponent");
    EXPECT_EQ(GetRegisteredMessageIdentifiers().size(), 40u);
}

TEST_F(MessageHandlerTest, ClassesInheritTheNearestAncestorsHandlersUnlessTheyHaveTheirOwn)
{
    BuildEngineLikeMatrix();
    const MessageHandler& handler = GetMessageHandler();
    for (const MessageIdentifier* message : {&kOnLayersChanged, &kForceRecreateCollider, &kOnTransformChanged})
        EXPECT_TRUE(handler.HasMessageCallback(kBoxColliderID, message->messageID)) << message->messageName;
    EXPECT_FALSE(handler.HasMessageCallback(kBoxColliderID, kOnDidAddComponent.messageID));

    // Expected handlers in turn: 56 inherited by the box collider, 23 as the mesh renderer's own,
    // 25 inherited for the layer message, 25 for the skinned mesh renderer, which does not descend
    // from 23, and 20 for the camera.
    Send(kBoxColliderID, kForceRecreateCollider);
    Send(kMeshRendererID, kOnTransformChanged);
    Send(kMeshRendererID, kOnLayersChanged);
    Send(kSkinnedMeshRendererID, kOnTransformChanged);
    Send(kCameraID, kOnTransformChanged);
    EXPECT_EQ(gHandled, (std::vector<std::string>{"56:ForceRecreateCollider", "23:OnTransformChanged",
                                                  "25:OnLayersChanged", "25:OnTransformChanged",
                                                  "20:OnTransformChanged"}));
}

TEST_F(MessageHandlerTest, ADeclaredParameterTypeThatDiffersFromTheMessagesIsReportedAndNotHandled)
{
    const std::vector<std::string> reports = BuildEngineLikeMatrix();
    // One report means the other registrations passed, including those that declare no parameter
    // for the integer message. The text names the declared type first and the message's own
    // second.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "The message: OnTransformChanged in the class with classID: 54 uses a parameter type that "
                          "is different from the message's parameter type: 100002 != 100000.");
    // The mismatched handler is dropped at build time, so it can't later read an integer as a
    // float.
    EXPECT_FALSE(GetMessageHandler().HasMessageCallback(kRigidbodyID, kOnTransformChanged.messageID));
}

TEST_F(MessageHandlerTest, TheGenericHandlerServesExactlyTheScriptMessages)
{
    BuildEngineLikeMatrix();
    const MessageHandler& handler = GetMessageHandler();
    // Walks all numbered messages and checks both directions: script messages are handled, and the
    // others are not.
    for (int id = 0; id < handler.GetMessageCount(); ++id)
    {
        const MessageIdentifier& message = handler.GetMessageIdentifier(id);
        EXPECT_EQ(handler.HasMessageCallback(kMonoBehaviourID, id), message.HasOption(MessageOptionScripts))
            << message.messageName;
    }
    Send(kMonoBehaviourID, kOnBecameVisible);
    EXPECT_EQ(gHandled, std::vector<std::string>{"114:OnBecameVisible"});

    // Specific handlers always answer yes; the generic one asks its query.
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, kColliderID, kOnLayersChanged.messageID));
    // The callback exists, but the query answers no while gGenericQueryReply is false. Having a
    // callback and being willing to handle are separate questions for a generic handler.
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, kMonoBehaviourID, kOnBecameVisible.messageID));
    gGenericQueryReply = true;
    EXPECT_TRUE(handler.WillHandleMessage(nullptr, kMonoBehaviourID, kOnBecameVisible.messageID));
    // The query would now say yes, yet the answer is no: kOnLayersChanged is not a script message,
    // so the generic handler doesn't cover it.
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, kMonoBehaviourID, kOnLayersChanged.messageID));
    EXPECT_FALSE(handler.WillHandleMessage(nullptr, kCameraID, kOnLayersChanged.messageID));
}

TEST_F(MessageHandlerTest, SetMessageEnabledSilencesAClassUntilSwitchedBackOn)
{
    BuildEngineLikeMatrix();
    MessageHandler& handler = GetMessageHandler();
    // Switching off affects one pair of class and message. The mesh renderer's handler for the
    // same message stays on, as checked below.
    handler.SetMessageEnabled(kCameraID, kOnTransformChanged.messageID, false);
    Send(kCameraID, kOnTransformChanged);
    EXPECT_TRUE(gHandled.empty());
    EXPECT_TRUE(handler.HasMessageCallback(kMeshRendererID, kOnTransformChanged.messageID));

    handler.SetMessageEnabled(kCameraID, kOnTransformChanged.messageID, true);
    Send(kCameraID, kOnTransformChanged);
    EXPECT_EQ(gHandled, std::vector<std::string>{"20:OnTransformChanged"});
    // Out of range does nothing and reads as not handled.
    handler.SetMessageEnabled(-1, 0, true);
    // The count is one past the last ID, 39 when the last is 38, so this is the nearest value that
    // is out of range.
    handler.SetMessageEnabled(kCameraID, handler.GetMessageCount(), true);
    EXPECT_FALSE(handler.HasMessageCallback(kCameraID, handler.GetMessageCount()));
    EXPECT_FALSE(handler.HasMessageCallback(100000, 0));

    // A bit switched on for a class without any handler, and messages past the
    // matrix to classes without a generic handler, are delivered to nobody.
    handler.SetMessageEnabled(kBoxColliderID, kOnBecameVisible.messageID, true);
    Send(kBoxColliderID, kOnBecameVisible);
    MessageData data;
    // Called directly because Send would stop at HasMessageCallback and not reach the range
    // handling inside HandleMessage.
    handler.HandleMessage(nullptr, kCameraID, handler.GetMessageCount(), data);
    handler.HandleMessage(nullptr, -1, handler.GetMessageCount(), data);
    // Still the single entry from the camera above, so none of the three deliveries reached a
    // handler.
    EXPECT_EQ(gHandled, std::vector<std::string>{"20:OnTransformChanged"});
}

TEST_F(MessageHandlerTest, RegistrationsAreConsumedByEachBuild)
{
    BuildEngineLikeMatrix();
    LogCapture log;
    // The second build finds no registrations, so it yields an empty table. The silent log shows
    // the rigidbody's mismatched entry was used up too, as it would otherwise be reported again.
    InitializeMessageHandlers();
    EXPECT_FALSE(GetMessageHandler().HasMessageCallback(kColliderID, kOnLayersChanged.messageID));
    EXPECT_TRUE(log.Messages().empty());
}

TEST(MessageIdentifier, RedefinitionsKeepTheFirstAndReportEachDifference)
{
    struct Case
    {
        const char* what;
        int options;
        int parameter;
        const char* scriptParameter;
        // The expected log in order. A differing parameter and a differing script parameter each
        // give the definitions text, so "all three" expects it twice, followed by the options text
        // once.
        std::vector<std::string> reports;
    };
    const std::string definitions = "There are conflicting definitions of the message: OnLayersChanged. The "
                                    "parameter of one message has to be the same across all definitions of that "
                                    "message.";
    const std::string options = "There are conflicting options of the message: OnLayersChanged";
    const Case cases[] = {
        {"identical", MessageOptionNone, kNoMessageParameter, nullptr, {}},
        {"parameter", MessageOptionNone, kIntMessageParameter, nullptr, {definitions}},
        {"script parameter", MessageOptionNone, kNoMessageParameter, "LayerMask", {definitions}},
        {"options", MessageOptionScripts, kNoMessageParameter, nullptr, {options}},
        {"all three", MessageOptionScripts, kIntMessageParameter, "LayerMask", {definitions, definitions, options}},
    };
    for (const Case& testCase : cases)
    {
        // Constructing an identifier registers it, and it leaves the registry at the end of each
        // pass. Otherwise later cases would also report the earlier redefinitions, and the final
        // count would exceed 40.
        MessageIdentifier again("OnLayersChanged", testCase.options, testCase.parameter, testCase.scriptParameter);
        LogCapture log;
        const SortedMessages sorted = GetSortedMessages(false);
        EXPECT_EQ(log.Messages(), testCase.reports) << testCase.what;
        // The duplicate name adds no entry, and the two checks below show that the first
        // definition's values survive.
        EXPECT_EQ(sorted.size(), 39u);
        EXPECT_EQ(sorted.at("OnLayersChanged").options, MessageOptionNone);
        EXPECT_EQ(sorted.at("OnLayersChanged").parameterClassId, kNoMessageParameter);
    }
    EXPECT_EQ(GetRegisteredMessageIdentifiers().size(), 40u);
}

TEST(MessageData, CarriesValuesAndFullWidthPointers)
{
    EXPECT_EQ(MessageData::FromInt(-7).GetInt(), -7);
    EXPECT_TRUE(MessageData::FromBool(true).GetBool());
    EXPECT_EQ(MessageData::FromFloat(0.25f).GetFloat(), 0.25f);
    EXPECT_EQ(MessageData::FromFloat(0.25f).type, kFloatMessageParameter);
    int target = 0;
    const MessageData pointer = MessageData::FromPointer(&target, 2);
    // A pointer squeezed through a 32-bit field would lose its upper half on a 64-bit platform and
    // fail this comparison.
    EXPECT_EQ(pointer.GetPointer<int>(), &target);
    EXPECT_EQ(pointer.type, 2);
}
} // namespace
