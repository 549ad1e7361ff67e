#include "tools/characterscene/CharacterScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <utility>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tools/datafolder/DataFolderWriter.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kVertexLitPath = 0;
// The stored default orientation that lets the engine turn automatically.
constexpr int kAutoRotation = 4;
// The overlay's character page shows this colour where nothing is drawn.
const ColorRGBAf kBackdrop(0.35f, 0.45f, 0.55f, 1.0f);
// Lit by the vertex-lit path on both GL ES levels; the boxes' faces are not
// wound alike, so both sides are drawn.
const char* const kDiffuseShader = "Shader \"Character Diffuse\" { Properties { _Color (\"Main Color\", Color) = "
                                   "(1,1,1,1) } SubShader { Pass { Cull Off Lighting On Material { Ambient [_Color] "
                                   "Diffuse [_Color] } } } }";
constexpr float kClipLength = 1.0f;
constexpr int kKeysPerClip = 13;
// What the head's turn and the body's lean add to the arms' reach.
constexpr float kReachMargin = 0.3f;

struct Vector
{
    float x, y, z;
};

// A box on a bone: its centre and size in the bone's space, and its colour.
struct BoxPart
{
    const char* name;
    const char* parent;
    Vector bonePosition;
    Vector center;
    Vector size;
    ColorRGBAf color;
};

// The bones stand in one hierarchy under "Arvie": the body at the feet, head
// and arms at the neck and shoulders, the arms hanging down.
const BoxPart kParts[] = {
    {"Body", nullptr, {0.0f, 0.0f, 0.0f}, {0.0f, 0.75f, 0.0f}, {1.0f, 1.5f, 0.6f}, ColorRGBAf(0.95f, 0.6f, 0.2f, 1.0f)},
    {"Head", "Body", {0.0f, 1.5f, 0.0f}, {0.0f, 0.38f, 0.0f}, {0.7f, 0.7f, 0.7f}, ColorRGBAf(0.95f, 0.85f, 0.7f, 1.0f)},
    {"LeftArm", "Body", {-0.65f, 1.35f, 0.0f}, {0.0f, -0.55f, 0.0f}, {0.25f, 1.1f, 0.25f},
     ColorRGBAf(0.3f, 0.75f, 0.35f, 1.0f)},
    {"RightArm", "Body", {0.65f, 1.35f, 0.0f}, {0.0f, -0.55f, 0.0f}, {0.25f, 1.1f, 0.25f},
     ColorRGBAf(0.3f, 0.75f, 0.35f, 1.0f)},
};

Vector3f ToVector3f(const Vector& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The character's one mesh: a box of 24 vertices (every face with its own
// normal) per part, placed where the part rests, all of it following the
// part's bone; a submesh per part, so each keeps its material.
Mesh& MakeCharacterMesh(const std::vector<Vector3f>& restBonePositions)
{
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->FinishLoad(Mesh::kAwakeCreated);
    mesh->SetName("Arvie");
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<BoneInfluence> influences;
    std::vector<std::vector<std::uint16_t>> submeshes;
    std::vector<Matrix4x4f> bindPoses;
    const Vector3f faces[6][3] = {{{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                  {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    for (std::size_t bone = 0; bone < std::size(kParts); ++bone)
    {
        const BoxPart& part = kParts[bone];
        const Vector3f half = ToVector3f(part.size) * 0.5f;
        const Vector3f center = restBonePositions[bone] + ToVector3f(part.center);
        const auto scaled = [&half](const Vector3f& v) { return Vector3f(v.x * half.x, v.y * half.y, v.z * half.z); };
        std::vector<std::uint16_t>& indices = submeshes.emplace_back();
        for (const auto& [normal, u, v] : faces)
        {
            const auto first = static_cast<std::uint16_t>(positions.size());
            for (const auto& [a, b] : {std::pair {-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}})
            {
                positions.push_back(center + scaled(normal + u * a + v * b));
                normals.push_back(normal);
                BoneInfluence& influence = influences.emplace_back();
                influence.weight[0] = 1.0f;
                influence.boneIndex[0] = static_cast<std::int32_t>(bone);
            }
            for (int index : {0, 1, 2, 0, 2, 3})
                indices.push_back(static_cast<std::uint16_t>(first + index));
        }
        // The bones rest unturned: their bind pose undoes their place alone.
        bindPoses.emplace_back().SetTranslate(restBonePositions[bone] * -1.0f);
    }
    const auto count = static_cast<std::uint32_t>(positions.size());
    mesh->SetVertices(positions.data(), count);
    mesh->SetNormals(normals.data(), count);
    mesh->SetSubMeshCount(static_cast<std::uint32_t>(submeshes.size()));
    for (std::size_t submesh = 0; submesh < submeshes.size(); ++submesh)
        mesh->SetTriangles(submeshes[submesh].data(), static_cast<std::uint32_t>(submeshes[submesh].size()),
                           static_cast<std::uint32_t>(submesh), kTriangles16Bit);
    mesh->SetBoneWeights(influences.data(), count);
    mesh->SetBindPoses(bindPoses.data(), static_cast<std::uint32_t>(bindPoses.size()));
    return *mesh;
}

// What is made, in the order it is written; destroyed afterwards.
struct MadeScene
{
    std::vector<Object*> assets;
    std::vector<GameObject*> gameObjects;
    std::vector<Object*> InWriteOrder() const
    {
        std::vector<Object*> objects = assets;
        for (GameObject* gameObject : gameObjects)
        {
            objects.push_back(gameObject);
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                objects.push_back(gameObject->GetComponentAtIndex(i));
        }
        return objects;
    }
    void Destroy()
    {
        for (auto gameObject = gameObjects.rbegin(); gameObject != gameObjects.rend(); ++gameObject)
            if ((*gameObject)->QueryComponent<Transform>()->GetParent() == nullptr)
                DestroyObjectImmediately(*gameObject);
        for (Object* asset : assets)
            DestroyObjectLocked(asset);
    }
};

GameObject& Make(MadeScene& made, const char* name, std::initializer_list<const char*> components)
{
    GameObject& gameObject = CreateGameObject(name, components);
    made.gameObjects.push_back(&gameObject);
    return gameObject;
}

void AddCamera(MadeScene& made, const CharacterSceneLayout& layout)
{
    GameObject& gameObject = Make(made, "Main Camera", {"Transform", "Camera"});
    const float* at = layout.cameraPosition;
    gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(at[0], at[1], at[2]));
    Camera& camera = *gameObject.QueryComponent<Camera>();
    camera.SetClearFlags(Camera::kClearSolidColor);
    camera.SetBackgroundColor(kBackdrop);
    camera.SetFieldOfView(layout.fieldOfView);
    camera.SetRenderingPath(kVertexLitPath);
}

void AddLight(MadeScene& made)
{
    GameObject& gameObject = Make(made, "Light", {"Transform", "Light"});
    // From over the viewer's left shoulder, so front and sides differ.
    gameObject.QueryComponent<Transform>()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5f) *
                                                     AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.45f));
    Light& light = *gameObject.QueryComponent<Light>();
    light.SetType(Light::kDirectional);
    light.SetIntensity(0.6f);
}

// A curve of keys sampled over the clip from value(t), t from 0 to 1.
template <class Value> AnimationCurve Sampled(Value value)
{
    std::vector<Keyframe> keys;
    for (int key = 0; key < kKeysPerClip; ++key)
    {
        const float t = static_cast<float>(key) / (kKeysPerClip - 1);
        keys.emplace_back(t * kClipLength, value(t));
    }
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

void SetRotationCurves(AnimationClip& clip, const std::string& path, const Vector3f& axis, float degrees,
                       float cycles, float phase)
{
    const auto rotation = [&](float t) {
        const float angle = degrees * kPi / 180.0f * std::sin(2.0f * kPi * (cycles * t + phase));
        return AxisAngleToQuaternion(axis, angle);
    };
    const char* const components[] = {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z",
                                      "m_LocalRotation.w"};
    for (int i = 0; i < 4; ++i)
    {
        const AnimationCurve curve = Sampled([&](float t) {
            const Quaternionf q = rotation(t);
            const float values[] = {q.x, q.y, q.z, q.w};
            return values[i];
        });
        clip.SetCurve(path, Transform::kClassID, 0, components[i], &curve);
    }
}

// Clip number index: a motion of its own, told apart by its amplitudes, the
// arms' directions and the head's speed.
AnimationClip& MakeClip(const std::string& name, int index)
{
    auto* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    clip->SetName(name.c_str());
    clip->FinishLoad(0);
    const float cycles = static_cast<float>(1 + index % 2);
    SetRotationCurves(*clip, "Body/Head", Vector3f(0, 1, 0), 15.0f + static_cast<float>(index * 7 % 30), cycles, 0.0f);
    SetRotationCurves(*clip, "Body/LeftArm", Vector3f(0, 0, 1), -(25.0f + static_cast<float>(index * 13 % 60)), 1.0f,
                      index % 3 == 0 ? 0.0f : 0.25f);
    SetRotationCurves(*clip, "Body/RightArm", Vector3f(0, 0, 1), 25.0f + static_cast<float>(index * 29 % 60), 1.0f,
                      index % 4 < 2 ? 0.0f : 0.5f);
    SetRotationCurves(*clip, "Body", Vector3f(0, 0, 1), static_cast<float>(2 + index % 5), 1.0f, 0.0f);
    return *clip;
}

// The character's boxes, bones and clips; widens the layout's box by each part.
void AddCharacter(MadeScene& made, const std::vector<std::string>& clipNames, CharacterSceneLayout& layout)
{
    GameObject& arvie = Make(made, "Arvie", {"Transform", "Animation"});
    MonoScript& script = MakeDataFolderScript("CharacterAnimationScript");
    made.assets.push_back(&script);
    auto* behaviour =
        static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    behaviour->SetScript(&script);
    arvie.AddComponentInternal(behaviour);

    // The bones stand in one hierarchy under "Arvie": the body at the feet,
    // head and arms at the neck and shoulders.
    SkinnedMeshRenderer::BoneArray bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
    std::vector<Vector3f> restBonePositions;
    for (const BoxPart& part : kParts)
    {
        GameObject& bone = Make(made, part.name, {"Transform"});
        Transform& transform = *bone.QueryComponent<Transform>();
        const GameObject* parent = &arvie;
        for (GameObject* earlier : made.gameObjects)
            if (part.parent != nullptr && earlier->GetName() == std::string(part.parent))
                parent = earlier;
        transform.SetParent(parent->QueryComponent<Transform>(), 0);
        transform.SetLocalPosition(ToVector3f(part.bonePosition));
        bones.push_back(PPtr<Transform>(&transform));
        // At rest every bone's world position is the sum of its chain's offsets.
        const Vector3f rest = transform.GetPosition();
        restBonePositions.push_back(rest);
        for (int axis = 0; axis < 3; ++axis)
        {
            const float center = (&rest.x)[axis] + (&part.center.x)[axis];
            const float half = (&part.size.x)[axis] * 0.5f;
            layout.characterMin[axis] = std::min(layout.characterMin[axis], center - half);
            layout.characterMax[axis] = std::max(layout.characterMax[axis], center + half);
        }
    }
    GameObject& skin = Make(made, "ArvieSkin", {"Transform", "SkinnedMeshRenderer"});
    skin.QueryComponent<Transform>()->SetParent(arvie.QueryComponent<Transform>(), 0);
    Mesh& mesh = MakeCharacterMesh(restBonePositions);
    made.assets.push_back(&mesh);
    auto& renderer = *skin.QueryComponent<SkinnedMeshRenderer>();
    renderer.SetBones(bones);
    renderer.SetQuality(1);
    renderer.SetMesh(&mesh);
    Material* material = Material::CreateWithShaderText(kDiffuseShader, 0);
    made.assets.push_back(material->GetShader());
    renderer.SetMaterialCount(static_cast<int>(std::size(kParts)));
    for (std::size_t part = 0; part < std::size(kParts); ++part)
    {
        Material* colored = Material::CreateMaterial(*material->GetShader(), 0);
        colored->SetColor(FastPropertyName("_Color").index, kParts[part].color);
        made.assets.push_back(colored);
        renderer.SetMaterial(colored, static_cast<int>(part));
    }
    DestroyObjectLocked(material);
    // The arms swing sideways by less than a right angle: never above the
    // shoulders, out by at most their length.
    const float armReach = kParts[2].size.y + kParts[2].size.x + kReachMargin;
    const float reachBy[3] = {armReach, kReachMargin, kReachMargin};
    for (int axis = 0; axis < 3; ++axis)
    {
        layout.reachMin[axis] = layout.characterMin[axis] - reachBy[axis];
        layout.reachMax[axis] = layout.characterMax[axis] + reachBy[axis];
    }
    // Culled by the box no pose leaves, in the skin's (the character's) space.
    const Vector3f reachMin(layout.reachMin[0], layout.reachMin[1], layout.reachMin[2]);
    const Vector3f reachMax(layout.reachMax[0], layout.reachMax[1], layout.reachMax[2]);
    renderer.SetLocalAABB(AABB((reachMin + reachMax) * 0.5f, (reachMax - reachMin) * 0.5f));

    Animation& animation = *arvie.QueryComponent<Animation>();
    for (std::size_t index = 0; index < clipNames.size(); ++index)
    {
        AnimationClip& clip = MakeClip(clipNames[index], static_cast<int>(index));
        made.assets.push_back(&clip);
        animation.AddClip(clip, clipNames[index]);
    }
    animation.SetWrapMode(kWrapModeLoop);
    if (!clipNames.empty())
    {
        animation.SetClip(animation.GetClips().front());
        animation.SetPlayAutomatically(true);
    }
}

void AdjustManager(Object& manager)
{
    if (auto* settings = DynamicCast<PlayerSettings>(&manager))
    {
        // The tablet turns to whichever way it is held, the engine with it.
        settings->SetDefaultScreenOrientation(kAutoRotation);
        for (int orientation = 0; orientation < 4; ++orientation)
            settings->SetAutorotationAllowed(orientation, true);
        settings->SetUse32BitDisplayBuffer(true);
        settings->SetAccelerometerFrequency(0);
    }
}
} // namespace

bool WriteCharacterDataFolder(const std::string& folder, const std::vector<std::string>& clipNames,
                              CharacterSceneLayout& layout)
{
    MadeScene made;
    AddCamera(made, layout);
    AddLight(made);
    AddCharacter(made, clipNames, layout);
    DataFolderContents contents;
    // A player never loads the second slot, the editor's assembly.
    contents.assemblyNames = {"MirunEngine.dll", "MirunEditor.dll", "Assembly-CSharp.dll"};
    contents.renderingPath = kVertexLitPath;
    contents.levelObjects = made.InWriteOrder();
    contents.adjustManager = &AdjustManager;
    const bool written = WriteDataFolder(folder, contents);
    made.Destroy();
    return written;
}

std::string DescribeLayout(const CharacterSceneLayout& layout)
{
    const auto box = [](const char* name, const float* min, const float* max) {
        char line[160];
        std::snprintf(line, sizeof line, "%s %g %g %g %g %g %g\n", name, min[0], min[1], min[2], max[0], max[1],
                      max[2]);
        return std::string(line);
    };
    char camera[128];
    std::snprintf(camera, sizeof camera, "camera %g %g %g fov %g\n", layout.cameraPosition[0],
                  layout.cameraPosition[1], layout.cameraPosition[2], layout.fieldOfView);
    return camera + box("box", layout.characterMin, layout.characterMax) +
           box("reach", layout.reachMin, layout.reachMax);
}
