/*
 * Checks the transfer that walks an object's fields and passes each reference's instance ID to a
 * functor, which answers with a replacement. The holder types nest references in a struct, a
 * vector and a map, with plain values between them, so the recorded calls show what is visited, in
 * which order and under which flags. The constructor's second argument decides whether the answers
 * are written back into the references.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Records every call and answers with the ID plus 1000.
class RecordingIDFunctor : public GenerateIDFunctor
{
public:
    int MapInstanceID(int instanceID, std::uint32_t metaFlags) override
    {
        calls.emplace_back(instanceID, metaFlags);
        // The offset keeps new IDs apart from old ones: 2 becomes 1002, which no field held
        // before.
        return instanceID + 1000;
    }
    std::vector<std::pair<int, std::uint32_t>> calls;
};

struct OwnedLink
{
    static const char* GetTypeString() { return "OwnedLink"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The label and the weight hold no reference, so they must pass without a call to the
        // functor.
        transfer.Transfer(m_Label, "m_Label");
        transfer.Transfer(m_Owner, "m_Owner", 0x10041);
        transfer.Transfer(m_Weight, "m_Weight");
    }
    std::string m_Label;
    PPtr<Object> m_Owner;
    float m_Weight = 0;
};

struct ReferenceHolder
{
    static const char* GetTypeString() { return "ReferenceHolder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Flags given here stay in force for everything inside the link and combine with those its
        // own fields add.
        transfer.Transfer(m_Link, "m_Link", 0x800);
        transfer.Transfer(m_Children, "m_Children", kOwnedReferenceMetaFlag);
        transfer.Transfer(m_Named, "m_Named");
        transfer.Transfer(m_Values, "m_Values");
    }
    OwnedLink m_Link;
    std::vector<PPtr<Object>> m_Children;
    std::map<std::string, PPtr<Object>> m_Named;
    std::vector<float> m_Values;
};

// The IDs rise in the order in which Transfer visits the fields, so the list of calls can be
// compared as a sequence. IDsOf collects them in that same order.
ReferenceHolder MakeHolder()
{
    ReferenceHolder holder;
    holder.m_Link.m_Owner.SetInstanceID(2);
    for (int id : {4, 6, 8})
    {
        PPtr<Object> child;
        child.SetInstanceID(id);
        holder.m_Children.push_back(child);
    }
    holder.m_Named["a"].SetInstanceID(10);
    return holder;
}

std::vector<int> IDsOf(const ReferenceHolder& holder)
{
    std::vector<int> ids{holder.m_Link.m_Owner.GetInstanceID()};
    for (const PPtr<Object>& child : holder.m_Children)
        ids.push_back(child.GetInstanceID());
    ids.push_back(holder.m_Named.at("a").GetInstanceID());
    return ids;
}
} // namespace

TEST(PPtrRemapTransferTests, EveryReferenceReachesTheFunctorWithTheFlagsInForce)
{
    RecordingIDFunctor functor;
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    ReferenceHolder holder = MakeHolder();
    transfer.Transfer(holder, "Base");

    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {2, 0x10841},  // the link's 0x10041 under its field's 0x800
        {4, 0x40},
        {6, 0x40},
        {8, 0x40},
        {10, 0},
    };
    EXPECT_EQ(functor.calls, expected);
    // Each field must take back the flags it pushed, or they would leak into the fields that
    // follow.
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
    EXPECT_EQ(IDsOf(holder), (std::vector<int>{1002, 1004, 1006, 1008, 1010}));
}

TEST(PPtrRemapTransferTests, WithoutWriteBackNothingChanges)
{
    RecordingIDFunctor functor;
    PPtrRemapTransfer transfer(0, false);
    transfer.SetGenerateIDFunctor(&functor);
    ReferenceHolder holder = MakeHolder();
    transfer.Transfer(holder, "Base");
    // The functor still sees all five references; only its answers are dropped.
    EXPECT_EQ(functor.calls.size(), 5u);
    EXPECT_EQ(IDsOf(holder), (std::vector<int>{2, 4, 6, 8, 10}));
}

TEST(PPtrRemapTransferTests, StackReturnsToItsBaseAfterEachField)
{
    PPtrRemapTransfer transfer(0, false);
    transfer.PushMetaFlag(0x800);
    transfer.PushMetaFlag(0x10041);
    EXPECT_EQ(transfer.GetMetaFlags(), 0x10841u);
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0x800u);
    transfer.PopMetaFlag();
    // This pop is one more than the two pushes, and the flags must stay at their base of 0.
    transfer.PopMetaFlag();
    EXPECT_EQ(transfer.GetMetaFlags(), 0u);
}

TEST(PPtrRemapTransferTests, ImmediateReferenceIsLeftUnresolvedWithTheNewID)
{
    // Both are live objects, so the new ID can really be resolved at the end.
    EditorExtension* loaded = NewTestObject<EditorExtension>();
    EditorExtension* replacement = NewTestObject<EditorExtension>();
    ImmediatePtr<EditorExtension> reference(loaded);

    struct ToReplacement : GenerateIDFunctor
    {
        int MapInstanceID(int instanceID, std::uint32_t) override
        {
            seen = instanceID;
            return target;
        }
        int seen = 0;
        int target = 0;
    } functor;
    functor.target = replacement->GetInstanceID();

    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&functor);
    transfer.Transfer(reference, "m_GameObject");
    EXPECT_EQ(functor.seen, loaded->GetInstanceID());
    // The reference must carry only the new ID at this point. A pointer kept from before would
    // still lead to the loaded object. This has to be checked before Resolve looks the ID up.
    EXPECT_FALSE(reference.IsResolved());
    EXPECT_EQ(reference.Resolve(), replacement);

    DestroySingleObject(loaded);
    DestroySingleObject(replacement);
}
