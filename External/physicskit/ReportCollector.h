#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <memory>
#include <utility>
#include <vector>

#include "External/physicskit/Reports.h"

class btPersistentManifold;

namespace physicskit {

class Scene;
class Actor;
class Shape;

// Finds trigger overlaps and touching actor pairs after each step, keeps
// the bookkeeping across steps (enter, stay, leave; start, touch, end), and
// holds the events until the scene's fetchResults hands them out. Events
// come in a fixed order: by trigger and other shape, by actor pair.
class ReportCollector {
public:
    explicit ReportCollector(Scene& scene) : m_Scene(scene) {}

    void collect(const std::vector<std::unique_ptr<Actor>>& actors, float dt);
    void deliver(UserTriggerReport* triggers, UserContactReport* contacts);
    void forgetShape(const Shape& shape);
    void forgetActor(const Actor& actor);

private:
    using IdPair = std::pair<std::uint32_t, std::uint32_t>;
    struct Overlap {
        Shape* trigger;
        Shape* other;
    };
    struct Touch {
        Actor* actors[2];
        std::uint32_t pairFlags;
        std::size_t reported;  // index into this step's reported pairs, or none
    };
    struct TriggerEvent {
        Shape* trigger;
        Shape* other;
        TriggerStatus status;
    };
    struct ContactEvent {
        ContactPair pair;
        std::uint32_t events;
    };

    void collectTriggers(const std::vector<std::unique_ptr<Actor>>& actors);
    void findOverlaps(Shape& trigger, std::map<IdPair, Overlap>& found) const;
    void collectContacts(float dt);
    static void addManifold(ContactPair& pair, const btPersistentManifold& manifold, bool swapped, float perSecond);

    Scene& m_Scene;
    std::map<IdPair, Overlap> m_Overlaps;  // by (trigger id, other id)
    std::unordered_map<std::uint64_t, Touch> m_Touching;  // by actor ids, lower one in the high half
    std::vector<TriggerEvent> m_PendingTriggers;
    std::vector<ContactEvent> m_PendingContacts;
};

}  // namespace physicskit
