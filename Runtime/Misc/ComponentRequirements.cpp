/*
 * Answers which component classes a class needs and whether it may appear more than once. On the
 * first query, pairs of class names are resolved through the class registry, spread to derived
 * classes and stored in two maps keyed by class ID. The registry must therefore know its classes
 * before that query, because the tables are not rebuilt.
 */
#include "Runtime/Misc/ComponentRequirements.h"

#include <algorithm>
#include <map>

#include "Runtime/BaseClasses/ClassRegistry.h"

namespace
{
struct RequirementPair
{
    const char* className;
    const char* requiredClassName;
};

// A row applies to the classes derived from its first name as well, so "Collider" or "Joint" needs
// no row for each concrete kind.
constexpr RequirementPair kRequirementPairs[] = {
    {"Renderer", "Transform"},
    {"MeshFilter", "Transform"},
    {"ParticleAnimator", "Transform"},
    {"EllipsoidParticleEmitter", "Transform"},
    {"WorldParticleCollider", "Transform"},
    {"ParticleSystem", "Transform"},
    {"ParticleSystemRenderer", "Transform"},
    {"Camera", "Transform"},
    {"Light", "Transform"},
    {"Rigidbody", "Transform"},
    {"GUIElement", "Transform"},
    {"AudioSource", "Transform"},
    {"AudioListener", "Transform"},
    {"AudioReverbZone", "Transform"},
    {"AudioLowPassFilter", "AudioBehaviour"},
    {"AudioEchoFilter", "AudioBehaviour"},
    {"AudioDistortionFilter", "AudioBehaviour"},
    {"AudioReverbFilter", "AudioBehaviour"},
    {"AudioHighPassFilter", "AudioBehaviour"},
    {"AudioChorusFilter", "AudioBehaviour"},
    {"TextMesh", "Transform"},
    {"Collider", "Transform"},
    {"Joint", "Rigidbody"},
    {"ConstantForce", "Rigidbody"},
    {"FlareLayer", "Camera"},
    {"GUILayer", "Camera"},
    {"Halo", "Transform"},
    {"Cloth", "Transform"},
    {"ClothRenderer", "InteractiveCloth"},
    {"SkinnedCloth", "SkinnedMeshRenderer"},
};

constexpr const char* kMultipleAllowedClassNames[] = {
    "HingeJoint", "FixedJoint", "CharacterJoint", "ConfigurableJoint",
    "AudioSource", "Skybox", "MonoBehaviour", "NetworkView",
};

struct ComponentRequirementTables
{
    std::map<int, std::vector<int>> required;
    std::map<int, bool> multipleAllowed;
};

// Keeps each list ascending and free of duplicates, since several rows may give a class the same
// requirement. Adding 4 to {2, 8} gives {2, 4, 8}, and adding 4 again changes nothing.
void AddRequirement(ComponentRequirementTables& tables, int classID, int requiredClassID)
{
    std::vector<int>& required = tables.required[classID];
    const auto position = std::lower_bound(required.begin(), required.end(), requiredClassID);
    if (position == required.end() || *position != requiredClassID)
        required.insert(position, requiredClassID);
}

ComponentRequirementTables BuildComponentRequirements()
{
    ComponentRequirementTables tables;
    for (const RequirementPair& pair : kRequirementPairs)
    {
        const int requiredClassID = StringToClassID(pair.requiredClassName);
        // A required class the registry does not know is dropped, so no class ends up with a
        // requirement that could not be met.
        if (requiredClassID < 0)
            continue;
        std::vector<int> classes;
        FindAllDerivedClasses(StringToClassID(pair.className), classes, false);
        for (int classID : classes)
            AddRequirement(tables, classID, requiredClassID);
    }
    for (const char* className : kMultipleAllowedClassNames)
        tables.multipleAllowed[StringToClassID(className)] = true;
    return tables;
}

const ComponentRequirementTables& ComponentRequirements()
{
    static const ComponentRequirementTables tables = BuildComponentRequirements();
    return tables;
}
} // namespace

const std::vector<int>& GetRequiredComponentClasses(int classID)
{
    // Gives the function something lasting to refer to. Returned references stay valid for the
    // whole run, so a caller may loop over one while its loop body makes further queries.
    static const std::vector<int> kNone;
    const auto& required = ComponentRequirements().required;
    const auto found = required.find(classID);
    return found != required.end() ? found->second : kNone;
}

bool ComponentAllowsMultiple(int classID)
{
    const auto& multipleAllowed = ComponentRequirements().multipleAllowed;
    // Uses find and not the index operator, because the tables are const; a class without an entry
    // counts as not allowed.
    const auto found = multipleAllowed.find(classID);
    return found != multipleAllowed.end() && found->second;
}
