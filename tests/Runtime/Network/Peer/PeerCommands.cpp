/*
 * Runs one peer of a multiplayer test by turning text commands into calls on the NetworkManager
 * and printing the outcome as trace lines. Run reads the command word and either acts on the
 * manager itself or hands commands about a single view to RunViewCommand; the parsing helpers turn
 * the remaining words into view IDs, vectors and boxed Mono arguments. Step advances the network,
 * then reports script calls and changes in the connection state. Trace keeps the lines it prints,
 * and WaitFor searches that history while it goes on stepping, so a wait does not stall the
 * network.
 */
#include "tests/Runtime/Network/Peer/PeerCommands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Mono/StaticTextField.h"

namespace
{
constexpr auto kWaitLimit = std::chrono::seconds(30);

// Reads "s1" as scene ID 1 and "a50" as allocated ID 50. A first letter other than 's' counts as
// allocated, and a text without digits gives ID 0, so an empty text becomes allocated ID 0.
NetworkViewID ParseView(const std::string& text)
{
    const std::uint32_t id = text.size() > 1 ? std::uint32_t(std::strtoul(text.c_str() + 1, nullptr, 10)) : 0;
    if (text[0] == 's')
        return NetworkViewID::Scene(id, 0);
    return NetworkViewID::Allocated(id);
}

// The inverse of ParseView, so that a printed ID can be given back in a later command: allocated
// ID 50 is written "a50".
std::string ViewText(const NetworkViewID& id)
{
    return (id.m_Type == NetworkViewID::kScene ? "s" : "a") + std::to_string(id.m_ID);
}

// Splits at commas: "1.5,-2,3.25" gives three floats. A part that is no number reads as 0, and the
// count is whatever the text holds, so callers resize the result before they index it.
std::vector<float> ParseFloats(const std::string& text)
{
    std::vector<float> values;
    std::stringstream parts(text);
    for (std::string part; std::getline(parts, part, ',');)
        values.push_back(std::strtof(part.c_str(), nullptr));
    return values;
}

// The box is filled from the bytes of value, so T must have the same size and layout as the value
// type klass describes.
template <typename T> MonoObject* BoxAs(MonoClass* klass, T value)
{
    return mono_value_box(mono_domain_get(), klass, &value);
}

// One argument as "<kind>:<value>"; null for what cannot be read.
MonoObject* ParseArgument(const std::string& text)
{
    // The kind is one letter and the value starts at the third character, so a value may itself
    // hold colons: "s:a:b" is the text "a:b".
    if (text.size() < 2 || text[1] != ':')
        return nullptr;
    const std::string value = text.substr(2);
    switch (text[0]) {
    case 'i': return BoxAs(mono_get_int32_class(), std::int32_t(std::strtol(value.c_str(), nullptr, 10)));
    case 'f': return BoxAs(mono_get_single_class(), std::strtof(value.c_str(), nullptr));
    case 'b': return BoxAs(mono_get_boolean_class(), MonoBoolean(value == "1" ? 1 : 0));
    case 's':
        // The length is counted in UTF-8 bytes, not characters: "naïve" passes 6.
        return reinterpret_cast<MonoObject*>(mono_string_new_len(mono_domain_get(), value.data(), unsigned(value.size())));
    case 'p':
        return BoxAs(GetCommonScriptingClass(kCommonNetworkPlayer), std::int32_t(std::strtol(value.c_str(), nullptr, 10)));
    case 'n': return BoxAs(GetCommonScriptingClass(kCommonNetworkViewID), ParseView(value));
    case 'v':
    case 'q': {
        std::vector<float> floats = ParseFloats(value);
        // Boxing reads three or four floats straight from the vector's storage, so it must hold
        // that many; missing components become 0 and surplus ones are cut.
        floats.resize(text[0] == 'v' ? 3 : 4);
        return mono_value_box(mono_domain_get(), GetCommonScriptingClass(text[0] == 'v' ? kCommonVector3 : kCommonQuaternion),
                              floats.data());
    }
    case 'y': {
        const std::size_t count = std::strtoul(value.c_str(), nullptr, 10);
        MonoArray* bytes = mono_array_new(mono_domain_get(), mono_get_byte_class(), count);
        // The values wrap at 256, so a receiver can check the content as well as the length: the
        // last byte of y:300 is 299 - 256 = 43.
        for (std::size_t i = 0; i < count; ++i)
            mono_array_set(bytes, std::uint8_t, i, std::uint8_t(i));
        return reinterpret_cast<MonoObject*>(bytes);
    }
    default: return nullptr;
    }
}

// Takes all words left in the stream, so the fixed words of a command must be read first. A word
// that cannot be read still takes its place as null, which keeps the argument count and the
// positions of the others.
MonoArray* ParseArguments(std::istream& words)
{
    std::vector<MonoObject*> values;
    for (std::string word; words >> word;)
        values.push_back(ParseArgument(word));
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_object_class(), values.size());
    // mono_array_setref stores each reference through the garbage collector's write barrier, which
    // a plain write into the array would skip.
    for (std::size_t i = 0; i < values.size(); ++i)
        mono_array_setref(array, i, values[i]);
    return array;
}

// What the test scripts logged since the last look (their CallLog), emptied.
std::string TakeScriptCalls()
{
    // Without a CallLog class in the loaded assemblies the result is empty and no call is traced.
    MonoClass* klass = GetMonoManager()->FindClassInAssemblies("CallLog", "");
    return klass != nullptr ? TakeStaticText(klass, "Calls") : std::string();
}

// The data's one prefab.
GameObject* FindPrefab(const NetworkManager& manager)
{
    const NetworkManager::AssetToPrefab& prefabs = manager.GetAssetToPrefab();
    return prefabs.empty() ? nullptr : prefabs.begin()->second.Resolve();
}

// A script's "<call>@<instance ID>" with the ID made the behaviour's game object name,
// which is the same on every peer.
std::string NameCaller(const std::string& call)
{
    // The last '@' is the separator, so one inside a call's own text does no harm: "Score(5)@123"
    // becomes "Score(5) on Cube" when 123 is a behaviour of Cube. A call without '@' is returned
    // unchanged.
    const std::size_t at = call.rfind('@');
    if (at == std::string::npos)
        return call;
    const int instanceID = std::atoi(call.c_str() + at + 1);
    auto* component = DynamicCast<Component>(ResolveObjectReference(instanceID));
    GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    // A behaviour may have destroyed its own object during the call it logged; the call is still
    // traced, with "(destroyed)" for the name.
    return call.substr(0, at) + " on " + (gameObject != nullptr ? gameObject->GetName() : "(destroyed)");
}
} // namespace

// Each line goes both into m_Trace, where WaitFor searches, and to standard output. The flush
// matters because output to a pipe is buffered in blocks, and the reader would otherwise wait for
// a line already printed.
void PeerCommands::Trace(const std::string& line)
{
    m_Trace.push_back(line);
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Script calls are traced before events, so a call made during an update stands above the
// connection change found after that same update.
void PeerCommands::Step()
{
    m_Manager.NetworkUpdate();
    TraceScriptCalls();
    TraceEvents();
}

// Each call in the log ends with ';', so "A;B;" gives two trace lines; text after the last ';' is
// not traced.
void PeerCommands::TraceScriptCalls()
{
    const std::string calls = TakeScriptCalls();
    std::size_t start = 0;
    for (std::size_t end; (end = calls.find(';', start)) != std::string::npos; start = end + 1)
        Trace("call " + NameCaller(calls.substr(start, end - start)));
}

// Finds events by comparing the manager's state with that of the previous step. A player who comes
// and goes between two steps therefore leaves no line.
void PeerCommands::TraceEvents()
{
    if (m_Manager.GetPeerType() != m_PeerType) {
        m_PeerType = m_Manager.GetPeerType();
        // Indexed by the peer type, so the order of the names must follow its values: 0, 1 and 2.
        // The first entry matches the initial m_PeerType, so an idle peer reports nothing.
        static const char* const kTypes[] = {"disconnected", "server", "client"};
        Trace(std::string("event ") + kTypes[m_PeerType] + " player " + std::to_string(m_Manager.GetPlayerID()));
    }
    const std::vector<int> players = m_Manager.GetConnectedPlayers();
    for (const int player : players)
        if (std::find(m_Players.begin(), m_Players.end(), player) == m_Players.end())
            Trace("event connected " + std::to_string(player));
    for (const int player : m_Players)
        if (std::find(players.begin(), players.end(), player) == players.end())
            Trace("event disconnected " + std::to_string(player));
    // Replaced only after both comparisons, since they need the old list: with {1, 2} before and
    // {2, 3} now, 3 is reported as connected and 1 as disconnected.
    m_Players = players;
}

// The search begins at the first line ever traced, so something that happened before the wait also
// satisfies it. The index seen keeps each line from being searched twice.
bool PeerCommands::WaitFor(const std::string& text)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitLimit;
    for (std::size_t seen = 0; std::chrono::steady_clock::now() < deadline;) {
        for (; seen < m_Trace.size(); ++seen)
            if (m_Trace[seen].find(text) != std::string::npos)
                return true;
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// A view that is not there, or has no transform, is passed over without a trace line and the peer
// goes on.
bool PeerCommands::RunViewCommand(const std::string& command, std::istream& words)
{
    std::string name;
    words >> name;
    NetworkView* view = m_Manager.FindNetworkView(ParseView(name));
    Transform* transform = view != nullptr ? view->GetGameObject()->QueryComponent<Transform>() : nullptr;
    if (view == nullptr || transform == nullptr)
        return true;
    if (command == "move") {
        std::string position;
        words >> position;
        std::vector<float> values = ParseFloats(position);
        // Makes the three indexed reads below valid for a short position: "4,5" moves to 4, 5, 0.
        values.resize(3);
        transform->SetLocalTRS(Vector3f(values[0], values[1], values[2]), transform->GetLocalRotation(),
                               transform->GetLocalScale());
    } else if (command == "sync") {
        int synchronization = 0;
        words >> synchronization;
        // The mode changes only while the view is disabled. The view ends enabled, whatever it was
        // before.
        view->SetEnabled(false);
        view->SetStateSynchronization(synchronization);
        view->SetEnabled(true);
    } else if (command == "group") {
        int group = 0;
        words >> group;
        view->SetGroup(group);
    } else if (command == "scope") {
        int player = 0;
        // Stands when the last word is left out, so "scope s1 2" puts the view in scope for player
        // 2.
        int relevant = 1;
        words >> player >> relevant;
        Trace(std::string("scope ") + (view->SetScope(player, relevant != 0) ? "true" : "false"));
    } else {
        const Vector3f& position = transform->GetLocalPosition();
        char text[128];
        // Nine significant digits tell any two floats apart, so a tiny move shows: 10.000004 is
        // stored and printed as 10.0000038, while 10 prints as plain "10".
        std::snprintf(text, sizeof(text), "position %s %.9g %.9g %.9g", name.c_str(), position.x, position.y,
                      position.z);
        Trace(text);
    }
    return true;
}

bool PeerCommands::Run(const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "server") {
        const int result = m_Manager.InitializeServer(8, 0, false);
        Trace(result == 0 ? "port " + std::to_string(m_Manager.GetInternalPort()) : "error " + std::to_string(result));
    } else if (command == "connect") {
        int port = 0;
        words >> port;
        const int result = m_Manager.Connect("127.0.0.1", port, 0, "");
        if (result != 0)
            Trace("error " + std::to_string(result));
    } else if (command == "debug") {
        int level = 0;
        words >> level;
        m_Manager.SetDebugLevel(level);
    } else if (command == "drop") {
        double share = 0.0;
        words >> share;
        // The first value comes from the peer's port at the moment the command runs, so peers with
        // different ports pass different values: port 50000 gives 50001.
        m_Manager.GetPeer().SetFaultInjection({std::uint32_t(m_Manager.GetInternalPort() + 1), share});
    } else if (command == "rpc" || command == "rpcto") {
        std::string view;
        std::string method;
        int modeOrPlayer = 0;
        // For "rpc s1 Score 2 i:5" this takes s1, Score and 2 and leaves "i:5" to ParseArguments.
        // In rpcto the number is the receiving player instead of the mode.
        words >> view >> method >> modeOrPlayer;
        if (NetworkView* found = m_Manager.FindNetworkView(ParseView(view))) {
            MonoArray* arguments = ParseArguments(words);
            if (command == "rpc")
                m_Manager.SendRPC(*found, method.c_str(), modeOrPlayer, arguments);
            else
                m_Manager.SendRPCToPlayer(*found, method.c_str(), modeOrPlayer, arguments);
        }
    } else if (command == "instantiate") {
        int group = 0;
        words >> group;
        std::string made = "instantiated";
        GameObject* prefab = FindPrefab(m_Manager);
        if (GameObject* clone = prefab == nullptr ? nullptr : DynamicCast<GameObject>(m_Manager.NetworkInstantiate(
                                    *prefab, Vector3f::zero, Quaternionf::identity, group)))
            if (NetworkView* view = clone->QueryComponent<NetworkView>())
                made += " " + ViewText(view->GetViewID());
        // Traced even when nothing could be cloned, or the clone has no view; the line then
        // carries no ID.
        Trace(made);
    } else if (command == "destroy") {
        std::string view;
        words >> view;
        m_Manager.NetworkDestroy(ParseView(view));
    } else if (command == "destroy-player") {
        int player = 0;
        words >> player;
        m_Manager.DestroyPlayerObjects(player);
    } else if (command == "remove-rpcs") {
        int player = -1;
        std::string view;
        words >> player >> view;
        // Without a view the unassigned ID is passed and the player alone selects the calls; the
        // mask has every bit set to cover all groups.
        m_Manager.RemoveRPCs(player, view.empty() ? NetworkViewID::Unassigned() : ParseView(view), 0xFFFFFFFFu);
    } else if (command == "move" || command == "sync" || command == "group" || command == "scope" ||
               command == "position") {
        return RunViewCommand(command, words);
    } else if (command == "has") {
        std::string view;
        words >> view;
        bool found = false;
        // An enabled view may be in either list, so both are searched; a view in neither answers
        // "no".
        for (IntrusiveList<NetworkView>* list : {&m_Manager.GetSyncedViews(), &m_Manager.GetUnsyncedViews()})
            for (auto* node = list->front(); node != nullptr && node != list->end(); node = node->GetNext())
                found = found || node->GetData()->GetViewID() == ParseView(view);
        Trace("has " + view + (found ? " yes" : " no"));
    } else if (command == "wait") {
        std::string text;
        // Takes the rest of the line, so the awaited text may contain spaces.
        std::getline(words >> std::ws, text);
        Trace(WaitFor(text) ? "waited " + text : "error timed out waiting for " + text);
    } else if (command == "quit") {
        return false;
    } else if (!command.empty()) {
        Trace("error unknown command " + command);
    }
    return true;
}
