/*
 * Hands the class registry one stub for each class in the list, after telling it the highest class
 * ID. Each call names the class as a template argument and may add two functions, the first for
 * class set-up and the second for clean-up; either can be left out. The functions are passed by
 * address and not called here, so this list only records what belongs to which class. The long run
 * of includes is needed because the template arguments and the function addresses come from those
 * class headers.
 */
#include "Runtime/BaseClasses/RegisterAllClasses.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/CharacterController.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/Cloth.h"
#include "Runtime/Dynamics/ConstantForce.h"
#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/Heightmap/TerrainCollider.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Graphics/LightProbeGroup.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/FlareLayer.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/HaloLayer.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/PVSVolume.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/LightProbeForwardHooks.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Pipeline.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Misc/ClothRenderer.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Filters/Particles/WorldParticleCollider.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TextMesh.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ProceduralMaterial.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/TextAsset.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/Tree.h"
#include "Runtime/Terrain/WindZone.h"

void RegisterAllClasses()
{
    // The limit goes in ahead of the first stub, so the registry has it before any class ID
    // arrives. Keep this call at the top.
    RegisterMaximumClassID(kPlayerMaxClassID);
    RegisterClassStub<Object>();
    RegisterClassStub<LevelGameManager>();
    RegisterClassStub<GlobalGameManager>();
    RegisterClassStub<GameManager>();
    RegisterClassStub<EditorExtension>();
    // Abstract classes get a line as well. NamedObject can't be produced itself (kIsAbstract is
    // true), but the registry has to know its ID, 130, as the base of other classes.
    RegisterClassStub<NamedObject>();
    RegisterClassStub<TagManager>();
    RegisterClassStub<NotificationManager>();
    RegisterClassStub<DelayedCallManager>();
    // Both hooks are static member functions, since they belong to the class as a whole and no
    // object is given here to call them on.
    RegisterClassStub<Behaviour>(&Behaviour::InitializeClass, &Behaviour::CleanupClass);
    RegisterClassStub<GameObject>();
    RegisterClassStub<Component>();
    RegisterClassStub<Transform>();
    RegisterClassStub<TimeManager>();
    RegisterClassStub<InputManager>();
    // With one argument only set-up is registered, and the class has no clean-up hook.
    RegisterClassStub<PlayerSettings>(&PlayerSettings::InitializeClass);
    RegisterClassStub<BuildSettings>();
    RegisterClassStub<MasterServerInterface>();
    RegisterClassStub<NetworkManager>();
    RegisterClassStub<NetworkView>(&NetworkView::InitializeClass);
    // What set-up acquires for a whole class has its place for release in the second function, so
    // a change to one hook usually calls for a look at the other.
    RegisterClassStub<QualitySettings>(&QualitySettings::InitializeClass, &QualitySettings::CleanupClass);
    RegisterClassStub<NavMeshLayers>();
    RegisterClassStub<NavMesh>();
    RegisterClassStub<NavMeshAgent>(&NavMeshAgent::InitializeClass);
    RegisterClassStub<OffMeshLink>();
    // The hooks come from another class: CrowdManager has no stub of its own in this list, and its
    // creation and destruction are tied to the registration of NavMeshSettings. Dropping this line
    // would therefore also drop the crowd manager's hooks.
    RegisterClassStub<NavMeshSettings>(&CrowdManager::Create, &CrowdManager::Destroy);
    RegisterClassStub<AudioManager>();
    RegisterClassStub<AudioClip>();
    // Among the audio classes only the listener and the source have set-up hooks; the filters, the
    // reverb zone, the clip and the manager are registered without any.
    RegisterClassStub<AudioListener>(&AudioListener::InitializeClass);
    RegisterClassStub<AudioSource>(&AudioSource::InitializeClass);
    RegisterClassStub<AudioChorusFilter>();
    RegisterClassStub<AudioDistortionFilter>();
    RegisterClassStub<AudioEchoFilter>();
    RegisterClassStub<AudioHighPassFilter>();
    RegisterClassStub<AudioLowPassFilter>();
    RegisterClassStub<AudioReverbFilter>();
    RegisterClassStub<AudioReverbZone>();
    RegisterClassStub<PhysicsManager>(&PhysicsManager::InitializeClass, &PhysicsManager::CleanupClass);
    RegisterClassStub<PhysicMaterial>(&PhysicMaterial::InitializeClass);
    RegisterClassStub<MonoManager>();
    // Set-up shared by colliders belongs on this line. Box, sphere and capsule colliders pass no
    // hook. Static members are inherited in C++, so naming InitializeClass through a derived class
    // that declares none would still compile and would register the base's function a second time.
    RegisterClassStub<Collider>(&Collider::InitializeClass);
    RegisterClassStub<BoxCollider>();
    RegisterClassStub<SphereCollider>();
    RegisterClassStub<CapsuleCollider>();
    RegisterClassStub<Rigidbody>(&Rigidbody::InitializeClass, &Rigidbody::CleanupClass);
    RegisterClassStub<CharacterController>();
    RegisterClassStub<RaycastCollider>();
    // The mesh collider passes a set-up function under its own name, separate from the one on the
    // Collider line; TerrainCollider further down does the same.
    RegisterClassStub<MeshCollider>(&MeshCollider::InitializeClass);
    // The joint classes, from this base to ConfigurableJoint, have no class-wide hooks.
    RegisterClassStub<Joint>();
    RegisterClassStub<HingeJoint>();
    RegisterClassStub<FixedJoint>();
    RegisterClassStub<SpringJoint>();
    RegisterClassStub<CharacterJoint>();
    RegisterClassStub<ConfigurableJoint>();
    RegisterClassStub<ConstantForce>();
    RegisterClassStub<Cloth>();
    RegisterClassStub<InteractiveCloth>();
    RegisterClassStub<SkinnedCloth>();
    RegisterClassStub<WheelCollider>();
    RegisterClassStub<TerrainCollider>(&TerrainCollider::InitializeClass);
    RegisterClassStub<ParticleSystem>(&ParticleSystem::InitializeClass, &ParticleSystem::CleanupClass);
    // The emitter base carries the set-up and clean-up pair, while the ellipsoid and mesh emitters
    // below pass nothing, for the same reason as the simple colliders.
    RegisterClassStub<ParticleEmitter>(&ParticleEmitter::InitializeClass, &ParticleEmitter::CleanupClass);
    RegisterClassStub<EllipsoidParticleEmitter>();
    RegisterClassStub<MeshParticleEmitter>();
    RegisterClassStub<ParticleAnimator>();
    RegisterClassStub<WorldParticleCollider>();
    RegisterClassStub<PreloadData>();
    RegisterClassStub<TerrainData>(&TerrainData::InitializeClass, &TerrainData::CleanupClass);
    RegisterClassStub<WindZone>();
    RegisterClassStub<Tree>(&Tree::InitializeClass);
    RegisterClassStub<ResourceManager>();
    RegisterClassStub<AssetBundle>(&AssetBundle::InitializeClass, &AssetBundle::CleanupClass);
    RegisterClassStub<TextAsset>();
    RegisterClassStub<CGProgram>();
    RegisterClassStub<MonoScript>();
    // MonoBehaviour has a set-up hook only, whereas MonoScript and MonoManager are registered with
    // none.
    RegisterClassStub<MonoBehaviour>(&MonoBehaviour::InitializeClass);
    RegisterClassStub<Shader>();
    RegisterClassStub<Material>();
    RegisterClassStub<ProceduralMaterial>(&ProceduralMaterial::InitializeClass, &ProceduralMaterial::CleanupClass);
    RegisterClassStub<SubstanceArchive>();
    RegisterClassStub<ScriptMapper>();
    // Texture and Texture2D each pass a pair under their own name, so a change to the hooks of one
    // leaves the other's line untouched. Cubemap, Texture3D, WebCamTexture and ProceduralTexture
    // pass none.
    RegisterClassStub<Texture>(&Texture::InitializeClass, &Texture::CleanupClass);
    RegisterClassStub<Texture2D>(&Texture2D::InitializeClass, &Texture2D::CleanupClass);
    // No include above is named after this class, nor after Cubemap, MeshFilter,
    // SkinnedMeshRenderer or OcclusionArea, so search for these by class name and not by file
    // name.
    RegisterClassStub<Mesh>(&Mesh::InitializeClass, &Mesh::CleanupClass);
    RegisterClassStub<Pipeline>();
    RegisterClassStub<AnimationClip>(&AnimationClip::InitializeClass);
    RegisterClassStub<Animation>(&Animation::InitializeClass, &Animation::CleanupClass);
    RegisterClassStub<AnimationManager>();
    RegisterClassStub<Font>(&Font::InitializeClass, &Font::CleanupClass);
    RegisterClassStub<TextMesh>(&TextMesh::InitializeClass);
    RegisterClassStub<Cubemap>();
    RegisterClassStub<Texture3D>();
    RegisterClassStub<WebCamTexture>();
    RegisterClassStub<ProceduralTexture>();
    RegisterClassStub<LightmapSettings>();
    RegisterClassStub<RenderTexture>(&RenderTexture::InitializeClass, &RenderTexture::CleanupClass);
    RegisterClassStub<LightProbeGroup>();
    // Hooks for renderers as a whole sit here. The mesh, skinned mesh, line and trail renderers
    // add set-up functions on their own lines; the cloth and particle renderers add none.
    RegisterClassStub<Renderer>(&Renderer::InitializeClass, &Renderer::CleanupClass);
    RegisterClassStub<MeshFilter>(&MeshFilter::InitializeClass);
    RegisterClassStub<MeshRenderer>(&MeshRenderer::InitializeClass);
    RegisterClassStub<SkinnedMeshRenderer>(&SkinnedMeshRenderer::InitializeClass);
    RegisterClassStub<ClothRenderer>();
    RegisterClassStub<ParticleSystemRenderer>();
    RegisterClassStub<ParticleRenderer>();
    RegisterClassStub<LineRenderer>(&LineRenderer::InitializeClass);
    RegisterClassStub<TrailRenderer>(&TrailRenderer::InitializeClass);
    // The only class in the list that needs a namespace in front of its name, both as template
    // argument and in its hooks.
    RegisterClassStub<Mirun::Scene>(&Mirun::Scene::InitializeClass, &Mirun::Scene::CleanupClass);
    RegisterClassStub<LODGroup>(&LODGroup::InitializeClass, &LODGroup::CleanupClass);
    RegisterClassStub<Camera>(&Camera::InitializeClass, &Camera::CleanupClass);
    RegisterClassStub<RenderManager>();
    RegisterClassStub<OcclusionPortal>();
    RegisterClassStub<OcclusionArea>(&OcclusionArea::InitializeClass);
    RegisterClassStub<Skybox>();
    RegisterClassStub<GUILayer>(&GUILayer::InitializeClass, &GUILayer::CleanupClass);
    RegisterClassStub<GUIElement>();
    // The arguments go by position, so the null pointer is needed to reach the second one. With
    // CleanupClass as the sole argument, the clean-up function would be registered as set-up.
    RegisterClassStub<GUITexture>(nullptr, &GUITexture::CleanupClass);
    RegisterClassStub<GUIText>();
    // Free functions serve as hooks just as well as static members. This pair installs and
    // uninstalls the light probe forward hooks, so their lifetime follows the class registration
    // and no call to them is needed in this function.
    RegisterClassStub<LightProbes>(&InstallLightProbeForwardHooks, &UninstallLightProbeForwardHooks);
    RegisterClassStub<Light>(&Light::InitializeClass);
    RegisterClassStub<Flare>();
    RegisterClassStub<LensFlare>(&LensFlare::InitializeClass);
    RegisterClassStub<FlareLayer>();
    // Another full pair, unlike the halo classes that follow, of which only Halo has a hook and
    // that for set-up alone.
    RegisterClassStub<RenderSettings>(&RenderSettings::InitializeClass, &RenderSettings::CleanupClass);
    RegisterClassStub<Halo>(&Halo::InitializeClass);
    RegisterClassStub<HaloLayer>();
    RegisterClassStub<HaloManager>();
    // A new class is added as one more such line, with its header among the includes. A forgotten
    // line gives no compile error here: the class simply isn't registered by this function.
    RegisterClassStub<Projector>(&Projector::InitializeClass);
}
