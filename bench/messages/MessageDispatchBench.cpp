/*
 * Measures what table-driven message dispatch costs over a plain virtual call. The fixture
 * registers the classes and one handler, then creates 10,000 receivers that both benchmarks walk
 * in the same order. The dispatch path goes from the callback test through HandleMessage to
 * HandleTransformChanged, which makes the very virtual call the baseline makes directly.
 */
#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"

#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"

namespace
{
constexpr int kReceiverCount = 10000;
// A renderer class: it handles the transform message with an integer.
constexpr int kReceiverClassID = 23;

class DispatchReceiver : public EditorExtension
{
public:
    DispatchReceiver() : EditorExtension(kMemBaseObject, kCreateObjectDefault) {}
    // Adding to a member gives the call a visible effect that is the same on both paths.
    virtual void TransformChanged(int changeMask) { m_Changes += changeMask; }
    long long Changes() const { return m_Changes; }

private:
    long long m_Changes = 0;
};

// The cast is unchecked: the handler relies on being sent only DispatchReceiver objects, which
// holds because the benchmark passes nothing else under kReceiverClassID.
void HandleTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<DispatchReceiver*>(receiver)->TransformChanged(data.GetInt());
}

struct DispatchFixture
{
    // The steps build on each other: classes and message identifiers are set up before the handler
    // is registered, and InitializeMessageHandlers comes last so that it sees the registration.
    DispatchFixture()
    {
        RegisterAllClasses();
        InitializeClassRegistry();
        GetMessageHandler().InitializeMessageIdentifiers();
        RegisterMessageHandler(kReceiverClassID, kOnTransformChanged, &HandleTransformChanged, kIntMessageParameter);
        InitializeMessageHandlers();
        for (int index = 0; index < kReceiverCount; ++index)
            receivers.push_back(new DispatchReceiver);
    }

    // The receivers are never deleted; they live as long as the process.
    std::vector<DispatchReceiver*> receivers;
};

DispatchFixture& Fixture()
{
    static DispatchFixture fixture;
    return fixture;
}

// What a game object does per component: one bit test, then the handler.
void BM_MessageDispatch(benchmark::State& state)
{
    DispatchFixture& fixture = Fixture();
    const MessageHandler& handler = GetMessageHandler();
    // Read after Fixture() has returned, so the identifiers have been initialized by then.
    const int messageID = kOnTransformChanged.messageID;
    for (auto _ : state)
    {
        // Carries the value 1, the same mask the baseline passes, so each receiver does equal
        // work.
        MessageData data = MessageData::FromInt(1);
        for (DispatchReceiver* receiver : fixture.receivers)
        {
            // The class ID is passed by hand rather than taken from the receiver, so looking up an
            // object's class is not part of the measured cost.
            if (handler.HasMessageCallback(kReceiverClassID, messageID))
                handler.HandleMessage(receiver, kReceiverClassID, messageID, data);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kReceiverCount);
}
BENCHMARK(BM_MessageDispatch);

// The baseline: the same virtual call made directly.
void BM_DirectVirtualCall(benchmark::State& state)
{
    DispatchFixture& fixture = Fixture();
    for (auto _ : state)
    {
        for (DispatchReceiver* receiver : fixture.receivers)
            receiver->TransformChanged(1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kReceiverCount);
}
BENCHMARK(BM_DirectVirtualCall);
} // namespace

namespace
{
const bool kRatioRegistered = RegisterBenchRatio("BM_MessageDispatch", "BM_DirectVirtualCall");
} // namespace
