/*
 * Builds four linked game objects and splits them over two files that refer to each other. An
 * object's place in its FileContents list decides its path ID, both when its own file stores it
 * and when the other file points to it. Both lists must therefore be complete before the first
 * WriteFile call and stay unchanged until the second.
 */
#include "tools/scenedump/SceneWriter.h"

#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "tools/scenedump/SceneFileNames.h"
#include "tools/serialize/SerializedFileWriter.h"

namespace
{
// The objects one file holds; an object's path ID is its place in the list
// plus one.
struct FileContents
{
    const char* pathName;
    std::vector<Object*> objects;
};

GameObject& MakeNode(const char* name, std::initializer_list<const char*> componentNames, const Vector3f& position,
                     Transform* parent)
{
    GameObject& gameObject = CreateGameObject(name, componentNames);
    Transform* transform = gameObject.QueryComponent<Transform>();
    transform->SetLocalPosition(position);
    if (parent != nullptr)
        transform->SetParent(parent, 0);
    return gameObject;
}

// Adds the game object and then its components, but no children, so each game object has to be
// passed in itself.
void AddWithComponents(FileContents& file, GameObject& gameObject)
{
    file.objects.push_back(&gameObject);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        file.objects.push_back(gameObject.GetComponentAtIndex(i));
}

// References into the other file are written through its external reference,
// with the path IDs that file gives its objects.
bool WriteFile(const FileContents& file, const FileContents& other, const std::string& folder)
{
    // Both loops only register objects; the fields are serialized inside WriteToFile, when each
    // reference can already be looked up.
    SerializedFileWriter writer;
    for (std::size_t i = 0; i < other.objects.size(); ++i)
        writer.MapExternalObject(other.objects[i]->GetInstanceID(), other.pathName, static_cast<std::int32_t>(i + 1));
    for (std::size_t i = 0; i < file.objects.size(); ++i)
        writer.AddObject(*file.objects[i], static_cast<std::int32_t>(i + 1));
    return writer.WriteToFile(AppendPathName(folder, file.pathName));
}
} // namespace

bool WriteSceneFiles(const std::string& folder)
{
    GameObject& root = MakeNode("Root", {"Transform", "MeshFilter", "MeshRenderer"}, Vector3f(0, 0, 0), nullptr);
    Transform* rootTransform = root.QueryComponent<Transform>();
    GameObject& body = MakeNode("Body", {"Transform", "MeshFilter", "MeshRenderer"}, Vector3f(0, 1, 0), rootTransform);
    GameObject& head = MakeNode("Head", {"Transform", "Light"}, Vector3f(0, 2, 0), body.QueryComponent<Transform>());
    GameObject& lamp = MakeNode("Lamp", {"Transform", "Light"}, Vector3f(1, 3, 0), rootTransform);

    FileContents scene{kSceneFileName, {}};
    FileContents sharedAssets{kSharedAssetsFileName, {}};
    // If Root has just its three listed components, it gets path ID 1, they get 2 to 4, and Body
    // gets 5.
    for (GameObject* gameObject : {&root, &body, &head})
        AddWithComponents(scene, *gameObject);
    AddWithComponents(sharedAssets, lamp);
    // When the scene file fails, the shared file is not attempted, but the clean-up below still
    // runs.
    const bool written = WriteFile(scene, sharedAssets, folder) && WriteFile(sharedAssets, scene, folder);

    // The other three objects are parented below root, so one call covers them.
    DestroyGameObjectHierarchy(root);
    return written;
}
