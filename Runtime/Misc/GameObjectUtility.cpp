/*
 * Creates primitive game objects, finds active ones by tag, broadcasts messages and picks
 * components by class or script. The tag searches share one walk over the active tagged list, and
 * a visitor tells it when to stop. The broadcast works from a snapshot of instance IDs instead,
 * because handlers may change the objects while it runs. Built-in assets, renderer settings and
 * script classes are reached through access objects.
 */
#include "Runtime/Misc/GameObjectUtility.h"

#include <iterator>
#include <set>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Mono/MonoBehaviour.h"

namespace
{
constexpr int kMaterialClassID = 21;
constexpr int kMeshClassID = 43;
constexpr int kMainCameraTag = 5;
constexpr const char* kDefaultPrimitiveMaterial = "Default-Diffuse.mat";

struct PrimitiveShape
{
    const char* name;
    const char* collider;
    const char* mesh;
};

// Indexed by PrimitiveType.
constexpr PrimitiveShape kPrimitiveShapes[] = {
    {"Sphere", "SphereCollider", "New-Sphere.fbx"},    {"Capsule", "CapsuleCollider", "New-Capsule.fbx"},
    {"Cylinder", "CapsuleCollider", "New-Cylinder.fbx"}, {"Cube", "BoxCollider", "Cube.fbx"},
    {"Plane", "MeshCollider", "New-Plane.fbx"},
};

// Returns 0 when the resource is not found, so callers pass on an ID without a check of their own.
int BuiltinResourceID(const char* name, int classID)
{
    Object* resource = GetBuiltinResourceAccess().GetBuiltinResource(name, classID);
    return resource != nullptr ? resource->GetInstanceID() : 0;
}

// Visit returns true to go on and false to stop. The next node is read only after visit returns,
// so visit must not take the current game object off the list or destroy it.
template <class Visit> void ForEachActiveWithTag(int tag, Visit visit)
{
    const GameObjectList& tagged = GetActiveGameObjectLists().tagged;
    for (const GameObjectList::Node* node = tagged.front(); node != nullptr && node != tagged.end();
         node = node->GetNext())
    {
        GameObject& gameObject = *node->GetData();
        if (gameObject.GetTag() == tag && !visit(gameObject))
            return;
    }
}

// A component without a script instance class matches nothing.
bool IsScriptInstanceOf(Component& component, ScriptingClass& scriptClass)
{
    ScriptingClass* instanceClass = GetManagedRuntimeAccess().GetScriptInstanceClass(component);
    return instanceClass != nullptr && GetComponentScriptingHooks().IsSubclassOf(*instanceClass, scriptClass);
}
} // namespace

GameObject* CreatePrimitive(int type)
{
    // Accepts 0 to 4: type 3 makes a Cube with a BoxCollider, while -1 or 5 returns null before
    // the table is read.
    if (type < 0 || type >= static_cast<int>(std::size(kPrimitiveShapes)))
        return nullptr;
    const PrimitiveShape& shape = kPrimitiveShapes[type];
    GameObject& gameObject = CreateGameObject(shape.name, {"MeshFilter", shape.collider, "MeshRenderer"});

    MeshRendererAccess& renderers = GetMeshRendererAccess();
    if (Component* meshFilter = gameObject.QueryComponent(MeshFilter::kClassID))
        renderers.SetSharedMesh(*meshFilter, BuiltinResourceID(shape.mesh, kMeshClassID));
    // Reset again now that the mesh is there, so the collider fits it.
    if (Component* collider = gameObject.QueryComponent(Collider::kClassID))
        ResetAndAwake(*collider);
    if (Component* renderer = gameObject.QueryComponent(Renderer::kClassID))
        renderers.SetMaterial(*renderer, BuiltinResourceID(kDefaultPrimitiveMaterial, kMaterialClassID), 0);
    return &gameObject;
}

// Stops at the first match in list order; null when no active game object has the tag.
GameObject* FindGameObjectWithTag(int tag)
{
    GameObject* found = nullptr;
    ForEachActiveWithTag(tag, [&found](GameObject& gameObject) {
        found = &gameObject;
        return false;
    });
    return found;
}

// Appends to the vector without clearing it, so results already there stay in front.
void FindGameObjectsWithTag(int tag, std::vector<GameObject*>& gameObjects)
{
    ForEachActiveWithTag(tag, [&gameObjects](GameObject& gameObject) {
        gameObjects.push_back(&gameObject);
        return true;
    });
}

Camera* FindMainCamera()
{
    Camera* found = nullptr;
    ForEachActiveWithTag(kMainCameraTag, [&found](GameObject& gameObject) {
        auto* camera = static_cast<Camera*>(gameObject.QueryComponent(Camera::kClassID));
        if (camera != nullptr && camera->GetEnabled())
            found = camera;
        // Keeps walking past tagged game objects whose camera is absent or disabled, and stops at
        // the first enabled one.
        return found == nullptr;
    });
    return found;
}

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, false);
    // Holding IDs rather than pointers means a destroyed object is never dereferenced. The set
    // also fixes the order: IDs 12, -4 and 8 get the message as -4, 8, 12. Game objects created or
    // activated by a handler are not in the set and miss this message.
    std::set<int> activeIDs;
    for (Object* object : gameObjects)
    {
        if (static_cast<GameObject*>(object)->IsActive())
            activeIDs.insert(object->GetInstanceID());
    }
    // Looked up again for each, since earlier handlers may destroy or
    // deactivate game objects further on.
    for (int instanceID : activeIDs)
    {
        auto* gameObject = DynamicCast<GameObject>(LookUpLoadedObject(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageToComponents(message, data);
    }
}

Component* GetComponentOfClassOrScript(GameObject& gameObject, int classID, Object* script)
{
    // For every other class the ID decides alone and script is ignored. MonoBehaviour's ID is
    // shared by all scripts, so that case needs the script's class as well.
    if (classID != MonoBehaviour::kClassID)
        return gameObject.QueryComponent(classID);
    ScriptingClass* scriptClass = script != nullptr ? GetComponentScriptingHooks().GetScriptClass(*script) : nullptr;
    // A null script, or one whose class cannot be had, finds nothing rather than matching any
    // behaviour.
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Filters by class ID first, so the script instance check sees only behaviours. The first
        // match in component order wins.
        if (!IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), MonoBehaviour::kClassID))
            continue;
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && IsScriptInstanceOf(*component, *scriptClass))
            return component;
    }
    return nullptr;
}

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    // Scripts show their managed full class name, other objects their native class name behind a
    // fixed prefix. The cast is sound because it is reached only for objects derived from
    // MonoBehaviour.
    const std::string typeName = object->IsDerivedFromClassID(MonoBehaviour::kClassID)
                                     ? GetManagedRuntimeAccess().GetScriptFullClassName(*static_cast<Component*>(object))
                                     : "MirunEngine." + object->GetClassName();
    return std::string(object->GetName()) + " (" + typeName + ")";
}

// Returns an existing object to its defaults, then finishes it as if loaded. FinishLoad comes last
// so that it works on the values both resets leave behind.
void ResetAndAwake(Object& object)
{
    object.Reset();
    object.ContextReset();
    object.FinishLoad(kDefaultAwakeFromLoad);
}
