/*
 * Maps a file name and class to an object of the default resource file. A constant list of file
 * IDs, names and class names becomes rows with class IDs and instance IDs; the rows are sorted,
 * and a lookup binary searches them and resolves the instance ID it finds to an object. The file
 * path must be set before rows are registered, since each instance ID is derived from it. Sorting
 * must follow the last registration, because the search relies on the order. One shared manager
 * holds the table and its ready flag.
 */
#include "Runtime/Misc/BuiltinResourceManager.h"

#include <algorithm>
#include <tuple>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The class is kept as a name because its numeric ID comes from the class registry, which is asked
// only when the row is registered.
struct DefaultResource
{
    std::int32_t fileID;
    const char* name;
    const char* className;
};

constexpr const char* kShader = "Shader";
constexpr const char* kTexture2D = "Texture2D";
constexpr const char* kMaterial = "Material";
constexpr const char* kMesh = "Mesh";
constexpr const char* kMonoScript = "MonoScript";

// The order here does not matter, since the rows are sorted after registration. A name alone does
// not identify a row: "Arial.ttf" stands for texture 10103, material 10100 and font 10102. Two
// names may also share an object, as "Arial.ttf" and "Font.mat" both lead to material 10100. A
// pair of name and class must stay unique, or the lookup could return either row.
constexpr DefaultResource kDefaultResources[] = {
    {1, "Normal-DiffuseFast.shader", kShader},
    {2, "Normal-Bumped.shader", kShader},
    {3, "Normal-Glossy.shader", kShader},
    {4, "Normal-BumpSpec.shader", kShader},
    {5, "Normal-DiffuseDetail.shader", kShader},
    {6, "Normal-VertexLit.shader", kShader},
    {7, "Normal-Diffuse.shader", kShader},
    {8, "Normal-Parallax.shader", kShader},
    {9, "Normal-ParallaxSpec.shader", kShader},
    {10, "Illumin-Diffuse.shader", kShader},
    {11, "Illumin-Bumped.shader", kShader},
    {12, "Illumin-Glossy.shader", kShader},
    {13, "Illumin-BumpSpec.shader", kShader},
    {14, "Illumin-VertexLit.shader", kShader},
    {15, "Illumin-Parallax.shader", kShader},
    {16, "Illumin-ParallaxSpec.shader", kShader},
    {20, "Reflect-Diffuse.shader", kShader},
    {21, "Reflect-Bumped.shader", kShader},
    {22, "Reflect-Glossy.shader", kShader},
    {23, "Reflect-BumpSpec.shader", kShader},
    {24, "Reflect-VertexLit.shader", kShader},
    {25, "Reflect-BumpNolight.shader", kShader},
    {26, "Reflect-BumpVertexLit.shader", kShader},
    {27, "Reflect-Parallax.shader", kShader},
    {28, "Reflect-ParallaxSpec.shader", kShader},
    {30, "Alpha-Diffuse.shader", kShader},
    {31, "Alpha-Bumped.shader", kShader},
    {32, "Alpha-Glossy.shader", kShader},
    {33, "Alpha-BumpSpec.shader", kShader},
    {34, "Alpha-VertexLit.shader", kShader},
    {35, "Alpha-Parallax.shader", kShader},
    {36, "Alpha-ParallaxSpec.shader", kShader},
    {50, "AlphaTest-VertexLit.shader", kShader},
    {51, "AlphaTest-Diffuse.shader", kShader},
    {52, "AlphaTest-Bumped.shader", kShader},
    {53, "AlphaTest-Glossy.shader", kShader},
    {54, "AlphaTest-BumpSpec.shader", kShader},
    {60, "Shadow-ScreenBlur.shader", kShader},
    {61, "Camera-DepthTexture.shader", kShader},
    {62, "Camera-DepthNormalTexture.shader", kShader},
    {63, "Internal-PrePassLighting.shader", kShader},
    {64, "Internal-PrePassCollectShadows.shader", kShader},
    {65, "Internal-CombineDepthNormals.shader", kShader},
    {66, "Internal-BlitCopy.shader", kShader},
    {67, "Shadow-ScreenBlurRotated.shader", kShader},
    {100, "Decal.shader", kShader},
    {101, "Flare.shader", kShader},
    {102, "Internal-Flare.shader", kShader},
    {103, "skybox cubed.shader", kShader},
    {104, "skybox.shader", kShader},
    {105, "Internal-Halo.shader", kShader},
    {200, "Particle Add.shader", kShader},
    {201, "Particle AddMultiply.shader", kShader},
    {202, "Particle AddSmooth.shader", kShader},
    {203, "Particle Alpha Blend.shader", kShader},
    {205, "Particle Multiply.shader", kShader},
    {206, "Particle MultiplyDouble.shader", kShader},
    {207, "Particle Premultiply Blend.shader", kShader},
    {208, "Particle VertexLit Blended.shader", kShader},
    {9000, "Internal-GUITextureClip.shader", kShader},
    {9001, "Internal-GUITextureClipText.shader", kShader},
    {9002, "Internal-GUITexture.shader", kShader},
    {9003, "Internal-GUITextureBlit.shader", kShader},
    {10101, "Font.shader", kShader},
    {10001, "Soft.psd", kTexture2D},
    {10103, "Arial.ttf", kTexture2D},
    {10300, "Default-Particle.psd", kTexture2D},
    {10401, "EscToExit_back.png", kTexture2D},
    {10402, "EscToExit_text.png", kTexture2D},
    {10411, "WarningSign.psd", kTexture2D},
    {10100, "Arial.ttf", kMaterial},
    // The GUI text's fallback material is the built-in font's own.
    {10100, "Font.mat", kMaterial},
    {10301, "Default-Particle.mat", kMaterial},
    {10302, "Default-Diffuse.mat", kMaterial},
    {10102, "Arial.ttf", "Font"},
    {10200, "Sphere.fbx", kMesh},
    {10202, "Cube.fbx", kMesh},
    {10203, "Cylinder.fbx", kMesh},
    {10204, "Plane.fbx", kMesh},
    {10205, "Capsule.fbx", kMesh},
    {10206, "New-Cylinder.fbx", kMesh},
    {10207, "New-Sphere.fbx", kMesh},
    {10208, "New-Capsule.fbx", kMesh},
    {10209, "New-Plane.fbx", kMesh},
    {11000, "GameSkin/GameSkin.guiskin", "MonoBehaviour"},
    {11001, "GameSkin/box.png", kTexture2D},
    {11002, "GameSkin/button active.png", kTexture2D},
    {11003, "GameSkin/button hover.png", kTexture2D},
    {11004, "GameSkin/button on hover.png", kTexture2D},
    {11005, "GameSkin/button on.png", kTexture2D},
    {11006, "GameSkin/button.png", kTexture2D},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2D},
    {11008, "GameSkin/horizontal scrollbar.png", kTexture2D},
    {11009, "GameSkin/horizontalslider.png", kTexture2D},
    {11010, "GameSkin/slider thumb active.png", kTexture2D},
    {11011, "GameSkin/slider thumb.png", kTexture2D},
    {11012, "GameSkin/slidert humb hover.png", kTexture2D},
    {11013, "GameSkin/toggle active.png", kTexture2D},
    {11014, "GameSkin/toggle hover.png", kTexture2D},
    {11015, "GameSkin/toggle on hover.png", kTexture2D},
    {11016, "GameSkin/toggle on.png", kTexture2D},
    {11017, "GameSkin/toggle on active.png", kTexture2D},
    {11018, "GameSkin/toggle.png", kTexture2D},
    {11019, "GameSkin/vertical scrollbar thumb.png", kTexture2D},
    {11020, "GameSkin/vertical scrollbar.png", kTexture2D},
    {11021, "GameSkin/verticalslider.png", kTexture2D},
    {11022, "GameSkin/window on.png", kTexture2D},
    {11023, "GameSkin/window.png", kTexture2D},
    {11024, "GameSkin/textfield.png", kTexture2D},
    {11025, "GameSkin/textfield on.png", kTexture2D},
    {11026, "GameSkin/textfield hover.png", kTexture2D},
    {11999, "UserAuthorizationDialog", kMonoScript},
    {12000, "Terrain", kMonoScript},
    {12001, "GUISkin", kMonoScript},
};

// Name decides first and class ID breaks ties, so the three "Arial.ttf" rows end up adjacent and
// the class picks among them. Sorting and searching must both use this order.
bool ResourceLess(const BuiltinResourceManager::Resource& a, const BuiltinResourceManager::Resource& b)
{
    return std::tie(a.name, a.classID) < std::tie(b.name, b.classID);
}

// What engine code asks for while the table is not ready yet.
bool IsAvailableBeforeReady(const std::string& name)
{
    // The class is not looked at here. A match only permits the search: the row must still have
    // been registered and sorted for the lookup to succeed.
    return name == "Internal-Halo.shader" || name == "Internal-GUITexture.shader";
}
} // namespace

// Can be called again: the old rows are dropped first, so the table is rebuilt and does not grow
// duplicates.
void BuiltinResourceManager::InitializeDefaultResources()
{
    // Comes before the loop because RegisterResource reads the path for each row.
    m_ResourceFile = kDefaultResourcesPath;
    m_Ready = true;
    m_Resources.clear();
    for (const DefaultResource& resource : kDefaultResources)
        RegisterResource(resource.fileID, resource.name, resource.className);
    SortResources();
}

// Appends without sorting and without looking for duplicates, so SortResources has to run before
// the next lookup.
void BuiltinResourceManager::RegisterResource(std::int32_t fileID, const char* name, const char* className)
{
    PersistentManager* persistent = GetPersistentManager();
    // The instance ID is fixed at this moment. Without a persistent manager the row is still
    // added, with ID 0, and neither a manager that appears later nor a changed file name updates
    // rows already present.
    const int instanceID =
        persistent != nullptr ? persistent->GetInstanceIDFromPathAndFileID(m_ResourceFile, fileID) : 0;
    m_Resources.push_back({name, StringToClassID(className), fileID, instanceID});
}

void BuiltinResourceManager::SortResources()
{
    // Rows equal in both name and class may land in any order, as std::sort is not stable.
    std::sort(m_Resources.begin(), m_Resources.end(), ResourceLess);
}

// The class plays two parts: it must equal the row's class ID exactly for the row to be found,
// while the loaded object may also be of a derived class. Asking for a base class of the listed
// one therefore finds no row.
Object* BuiltinResourceManager::GetResource(int classID, const std::string& name)
{
    if (!m_Ready && !IsAvailableBeforeReady(name))
        return nullptr;
    // The two zeros are fillers; ResourceLess compares only name and class ID.
    const Resource key{name, classID, 0, 0};
    // The search yields the first row not ordered before the key, which can be the end or some
    // other resource. Asking for "Arial.ttf" with a class it is not listed under stops at a
    // neighbouring row, so name and class are compared again.
    const auto row = std::lower_bound(m_Resources.begin(), m_Resources.end(), key, ResourceLess);
    if (row == m_Resources.end() || row->name != name || row->classID != classID)
        return nullptr;
    Object* object = ResolveObjectReference(row->instanceID);
    if (object != nullptr && object->IsDerivedFromClassID(classID))
        return object;
    // Reached both when the instance ID resolves to nothing and when it resolves to an object of
    // another class; the message does not tell the two apart.
    LogConsoleMessageString("The resource " + name + " could not be loaded from the resource file!", 0,
                            "Runtime/Misc/ResourceManager", __LINE__, kLogError);
    return nullptr;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Construction on the first call is thread-safe by the language's rules, and the manager
    // starts empty and not ready.
    static BuiltinResourceManager manager;
    return manager;
}
