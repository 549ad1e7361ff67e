/*
 * Provides the fixture and the helpers for tests in which several network managers talk to each
 * other within one process. The helpers build managed values and raw call payloads. The fixture
 * steps the managers in turn on a shared clock, while scripts on their views log the calls they
 * run. Networking code finds its manager through one global slot, so a test selects a peer with
 * Use before acting for it, and again after stepping, which moves the selection.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Network/NetworkScriptStandIns.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Peers with script-carrying views, for the tests of remote procedure calls
// and of network instantiation.

inline MonoObject* Box(int value)
{
    // Boxing copies the value into a new managed object, so the address of a parameter is enough.
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

inline MonoObject* Box(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

inline MonoObject* Box(bool value)
{
    // A managed boolean has its own type in Mono, so the C++ bool is converted first and not boxed
    // from its own address.
    MonoBoolean boolean = value ? 1 : 0;
    return mono_value_box(mono_domain_get(), mono_get_boolean_class(), &boolean);
}

// Copies as many bytes as the managed struct has, so T must match its size and layout: an int for
// a player, three floats for a Vector3. The const_cast only satisfies Mono's signature; boxing
// reads the value.
template <typename T>
inline MonoObject* BoxStruct(std::size_t commonClass, const T& value)
{
    return mono_value_box(mono_domain_get(), GetCommonScriptingClass(commonClass), const_cast<T*>(&value));
}

inline MonoObject* Text(const std::string& text)
{
    // The length is in UTF-8 bytes and not in characters: "naïve" has 5 characters and 6 bytes.
    return reinterpret_cast<MonoObject*>(mono_string_new_len(mono_domain_get(), text.data(), unsigned(text.size())));
}

inline MonoObject* Bytes(const std::vector<std::uint8_t>& bytes)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_byte_class(), bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i)
        mono_array_set(array, std::uint8_t, i, bytes[i]);
    return reinterpret_cast<MonoObject*>(array);
}

// Builds the object array that script code would pass. A null element is allowed and stands for a
// null argument.
inline MonoArray* Arguments(std::initializer_list<MonoObject*> values)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_object_class(), values.size());
    std::size_t i = 0;
    for (MonoObject* value : values)
        mono_array_setref(array, i++, value);
    return array;
}

// A call as a peer's kit would deliver it: view ID, mode, then raw argument bits.
inline netkit::BitStream Payload(const NetworkViewID& id, int mode,
                                 const std::function<void(netkit::BitStream&)>& arguments)
{
    netkit::BitStream payload;
    WriteViewID(payload, id);
    // Three bits hold modes 0 to 7. With the 16 bits of the view ID the arguments start at bit 19,
    // not on a byte boundary.
    payload.WriteBits(std::uint32_t(mode), 3);
    arguments(payload);
    return payload;
}

// Each peer gives its view this same ID, so a call sent on one peer finds its counterpart on
// another; the scripts log it as view 7.
inline const NetworkViewID kSharedID = NetworkViewID::Scene(7, 0);

// Managers on one virtual clock, each with its own manual-mode peer on
// 127.0.0.1 and views of its own, pumped in turn; the scripts of the views
// run on Mono. The parameter is the share of datagrams every peer drops.
class ScriptedPeersTest : public MonoBehaviourTest, public testing::WithParamInterface<double>
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        RegisterNetworkScriptStandIns();
        m_PreviousManager = GetGlobalManager(kNetworkManagerSlot);
        // Set before the managers are made, so that their peers come from it. The lambdas hold
        // this fixture, which is why TearDown clears the factory.
        NetworkManager::SetPeerFactory([this] { return netkit::Peer::Create({true, [this] { return now; }}); });
        server = MakeManager();
        client = MakeManager();
    }

    void TearDown() override
    {
        // Objects go first, while Mono and the managers still exist. Resolve gives null for one
        // that the test has already destroyed, and it is skipped.
        for (const PPtr<GameObject>& made : m_Made)
            if (GameObject* gameObject = made.Resolve())
                DestroyObjectImmediately(gameObject);
        MonoBehaviourTest::TearDown();
        for (NetworkManager* manager : m_Managers)
            DestroySingleObject(manager);
        NetworkManager::SetPeerFactory(nullptr);
        SetGlobalManager(kNetworkManagerSlot, m_PreviousManager);
    }

    NetworkManager* MakeManager()
    {
        NetworkManager* manager = NewTestObject<NetworkManager>();
        manager->SetDebugLevel(1);
        // Seeds run 11, 12, 13 in the order of making, so the peers do not all lose the same
        // datagrams, yet each run loses the same ones.
        manager->GetPeer().SetFaultInjection({std::uint32_t(m_Managers.size() + 11), GetParam()});
        m_Managers.push_back(manager);
        return manager;
    }

    static void Use(NetworkManager& manager) { SetGlobalManager(kNetworkManagerSlot, &manager); }

    // One round: the clock advances once for all, then each manager in turn is selected, moves its
    // datagrams and handles what came in. The manager made last stays selected afterwards.
    void Step()
    {
        if (beforeStep)
            beforeStep();
        now += 10;
        for (NetworkManager* manager : m_Managers) {
            Use(*manager);
            manager->GetPeer().Pump();
            manager->NetworkUpdate();
        }
    }

    bool StepUntil(const std::function<bool()>& condition)
    {
        // Gives up after 3000 rounds, which is 30000 on the virtual clock. The condition is asked
        // once more at the end, so it must bear being repeated.
        for (int step = 0; step < 3000 && !condition(); ++step)
            Step();
        return condition();
    }

    // A few more rounds, for what must not arrive.
    void Settle()
    {
        for (int step = 0; step < 100; ++step)
            Step();
    }

    void StartServer()
    {
        Use(*server);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its next
        // step.
        ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    }

    bool Connect(NetworkManager& joining)
    {
        EXPECT_EQ(joining.Connect("127.0.0.1", server->GetInternalPort(), 0, ""), 0);
        const auto own = netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(joining.GetInternalPort()));
        // Both sides must agree: the client may think itself connected before the server has given
        // it a number, and tests use that number straight away.
        return StepUntil([&] { return joining.IsClient() && server->GetPlayerFromAddress(own) != -1; });
    }

    // A game object of the peer with a view of the shared ID and the scripts.
    NetworkView& MakeView(NetworkManager& peer, std::initializer_list<const char*> scripts = {"RPCReceiver"})
    {
        Use(peer);
        GameObject& gameObject = MakeGameObject();
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponentByName(gameObject, "NetworkView", &error));
        // Scripts are added in the order given, which is the order that At counts them in.
        for (const char* script : scripts)
            Add(gameObject, Script(script));
        peer.SetViewID(*view, kSharedID);
        return *view;
    }

    // The behaviour's instance ID, as the scripts log it.
    static std::string At(NetworkView& view, int script = 0)
    {
        // Counts behaviours only and passes over other components, such as the view itself: 0 is
        // the first script, 1 the second.
        int seen = 0;
        GameObject& gameObject = *view.GetGameObject();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (auto* behaviour = DynamicCast<MonoBehaviour>(gameObject.GetComponentAtIndex(i)))
                if (seen++ == script)
                    return "@" + std::to_string(behaviour->GetInstanceID());
        return "@none";
    }

    // Whether a line from the `from`th on holds the text.
    bool Logged(const std::string& part, std::size_t from = 0) const
    {
        const std::vector<std::string>& messages = log.Messages();
        for (std::size_t i = from; i < messages.size(); ++i)
            if (messages[i].find(part) != std::string::npos)
                return true;
        return false;
    }

    // Every call the scripts logged since the last look.
    std::string& Seen()
    {
        // Calls are gathered here and kept until Forget, so several checks can look at the same
        // lines.
        m_Seen += Calls();
        return m_Seen;
    }
    bool Saw(const std::string& call) { return Seen().find(call) != std::string::npos; }
    bool SawEventually(const std::string& call)
    {
        return StepUntil([&] { return Saw(call); });
    }
    void Forget()
    {
        // Collects what is still waiting first; otherwise calls made before Forget would turn up
        // in the next look.
        Seen();
        m_Seen.clear();
    }

    std::int64_t now = 2'000'000;
    // Runs before each round, for fixtures that keep more clocks.
    std::function<void()> beforeStep;
    NetworkManager* server = nullptr;
    NetworkManager* client = nullptr;
    LogCapture log;
    std::vector<PPtr<GameObject>> m_Made;

private:
    Object* m_PreviousManager = nullptr;
    // In the order of making, which is also the order of stepping. TearDown destroys them, server
    // and client included.
    std::vector<NetworkManager*> m_Managers;
    std::string m_Seen;
};
