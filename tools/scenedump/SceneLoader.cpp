/*
 * Loads the scene file on a second thread, integrates its objects on the calling thread, then
 * prints the tree under each root. The steps depend on each other: the thread must have ended
 * before its result is read, and integration comes before the search for roots. Printing walks the
 * transforms recursively, and the line about the shared file comes after that walk because the
 * walk can open it.
 */
#include "tools/scenedump/SceneLoader.h"

#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "tools/scenedump/SceneFileNames.h"

namespace
{
constexpr int kMaximumCachedBlocks = 2;

struct SceneLoad
{
    PersistentManager* manager = nullptr;
    PersistentManager::LoadProgress progress;
    // Starts as a failure, so only a value of 0 from LoadFileObjects counts as loaded.
    int result = 1;
};

void* LoadSceneOnLoadingThread(void* data)
{
    auto* load = static_cast<SceneLoad*>(data);
    load->result = load->manager->LoadFileObjects(kSceneFileName, nullptr, nullptr, -1, false, &load->progress);
    return nullptr;
}

std::string ComponentNames(const GameObject& gameObject)
{
    std::string names;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (i > 0)
            names += ", ";
        names += ClassIDToString(gameObject.GetComponentClassIDAtIndex(i));
    }
    return names;
}

// Children are resolved as they are printed, which loads the ones stored in
// other files on demand.
void PrintHierarchy(PersistentManager& manager, Transform& transform, int depth, std::FILE* output)
{
    GameObject* gameObject = transform.GetGameObject();
    const Vector3f& position = transform.GetLocalPosition();
    // The width pads an empty string, so depth 2 indents by 4 spaces and depth 0 by none. The
    // temporary string from ComponentNames lives until the call ends, which keeps its c_str valid.
    std::fprintf(output, "%*s%s [%s] at (%g, %g, %g) from %s\n", depth * 2, "",
                 gameObject != nullptr ? gameObject->GetName() : "(no game object)",
                 gameObject != nullptr ? ComponentNames(*gameObject).c_str() : "",
                 static_cast<double>(position.x), static_cast<double>(position.y), static_cast<double>(position.z),
                 manager.GetPathNameOfInstanceID(transform.GetInstanceID()).c_str());
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        // A child that resolves to null is skipped together with everything below it.
        if (Transform* child = transform.GetChild(i))
            PrintHierarchy(manager, *child, depth + 1, output);
    }
}

std::vector<GameObject*> FindRoots()
{
    std::vector<Object*> gameObjects;
    FindObjectsOfType(GameObject::kClassID, &gameObjects, true);
    std::vector<GameObject*> roots;
    for (Object* object : gameObjects)
    {
        auto* gameObject = static_cast<GameObject*>(object);
        Transform* transform = gameObject->QueryComponent<Transform>();
        // Objects without a Transform are left out, so callers can dereference the Transform of
        // each root returned.
        if (transform != nullptr && transform->GetParent() == nullptr)
            roots.push_back(gameObject);
    }
    return roots;
}
} // namespace

bool LoadAndPrintScene(const std::string& folder, std::FILE* output)
{
    SetCurrentDirectory(folder);
    PathNamePersistentManager manager(kMaximumCachedBlocks);

    SceneLoad load;
    load.manager = &manager;
    Thread loadingThread;
    loadingThread.SetName("Loading");
    loadingThread.Run(&LoadSceneOnLoadingThread, &load);
    // The thread uses load and manager, which live on this stack frame, so it has to end before
    // they are read or go out of scope.
    loadingThread.WaitForExit();
    if (load.result != 0)
    {
        std::fprintf(output, "Cannot open the scene file %s in %s\n", kSceneFileName, folder.c_str());
        return false;
    }
    std::fprintf(output, "%s: %d objects read on the loading thread\n", kSceneFileName, load.progress.done);
    manager.IntegrateAllThreadedObjects();

    const std::vector<GameObject*> roots = FindRoots();
    for (GameObject* root : roots)
        PrintHierarchy(manager, *root->QueryComponent<Transform>(), 0, output);
    std::fprintf(output, "%s opened on demand: %s\n", kSharedAssetsFileName,
                 manager.IsFileLoaded(kSharedAssetsFileName) ? "yes" : "no");

    // Runs after the last print and while the manager still exists.
    for (GameObject* root : roots)
        DestroyGameObjectHierarchy(*root);
    return true;
}
