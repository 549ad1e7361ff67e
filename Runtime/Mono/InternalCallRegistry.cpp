/*
 * Keeps a fixed table of managed classes, one slot of registration functions for each, and a
 * record of the names registered. Binding units first fill their slots by class name; the driver
 * then walks the slots in table order and runs each function, which comes back into
 * RegisterInternalCall to hand a name and address to the runtime. A flag shared by those two tells
 * the driver's calls from others. Nothing here is locked, so filling slots, running the driver and
 * reading the names must not overlap between threads.
 */
#include "Runtime/Mono/InternalCallRegistry.h"

#include <array>
#include <cstring>

#include "Runtime/Mono/ScriptingRuntimeCalls.h"

namespace
{
// A row's position is also the index of its slot in gRegistrations: MirunEngine.WWW is row 1, so
// its calls follow those of row 0. The size must match the rows. A row too many does not compile,
// while a size too large leaves entries with a null name, which the strcmp in
// SetInternalCallRegistrations cannot take. The driver does not compare the counts with what was
// registered.
constexpr std::array<InternalCallClass, 159> kInternalCallClasses = {{
    {"MirunEngine.SocialPlatforms.GameCenter.GameCenterPlatform", 17},
    {"MirunEngine.WWW", 20},
    {"MirunEngine.AnimationEvent", 19},
    {"MirunEngine.AnimationClip", 11},
    {"MirunEngine.AnimationCurve", 16},
    {"MirunEngine.Animation", 35},
    {"MirunEngine.AnimationState", 24},
    {"MirunEngine.LayerMask", 2},
    {"MirunEngine.AudioSettings", 7},
    {"MirunEngine.AudioClip", 9},
    {"MirunEngine.AudioListener", 8},
    {"MirunEngine.Microphone", 6},
    {"MirunEngine.AudioSource", 51},
    {"MirunEngine.AudioReverbZone", 34},
    {"MirunEngine.AudioLowPassFilter", 4},
    {"MirunEngine.AudioHighPassFilter", 4},
    {"MirunEngine.AudioDistortionFilter", 2},
    {"MirunEngine.AudioEchoFilter", 8},
    {"MirunEngine.AudioChorusFilter", 16},
    {"MirunEngine.AudioReverbFilter", 32},
    {"MirunEngine.PlayerPrefs", 10},
    {"MirunEngine.SystemInfo", 26},
    {"MirunEngine.Coroutine", 1},
    {"MirunEngine.ScriptableObject", 4},
    {"MirunEngine.Resources", 7},
    {"MirunEngine.AssetBundleCreateRequest", 1},
    {"MirunEngine.AssetBundle", 8},
    {"MirunEngine.Profiler", 13},
    {"MirunEngineInternal.Reproduction", 1},
    {"MirunEngine.SocialPlatforms.GameCenter.GcLeaderboard", 4},
    {"MirunEngine.OcclusionArea", 4},
    {"MirunEngine.OcclusionPortal", 2},
    {"MirunEngine.RenderSettings", 20},
    {"MirunEngine.QualitySettings", 35},
    {"MirunEngine.Shader", 18},
    {"MirunEngine.Texture", 16},
    {"MirunEngine.Texture2D", 18},
    {"MirunEngine.Cubemap", 7},
    {"MirunEngine.MeshFilter", 4},
    {"MirunEngine.Mesh", 36},
    {"MirunEngine.SkinnedMeshRenderer", 10},
    {"MirunEngine.Material", 26},
    {"MirunEngine.LensFlare", 6},
    {"MirunEngine.Renderer", 33},
    {"MirunEngine.Projector", 16},
    {"MirunEngine.Skybox", 2},
    {"MirunEngine.TextMesh", 20},
    {"MirunEngine.ParticleEmitter", 39},
    {"MirunEngine.ParticleAnimator", 18},
    {"MirunEngine.TrailRenderer", 8},
    {"MirunEngine.ParticleRenderer", 18},
    {"MirunEngine.LineRenderer", 6},
    {"MirunEngine.MaterialPropertyBlock", 7},
    {"MirunEngine.Graphics", 14},
    {"MirunEngine.LightProbes", 6},
    {"MirunEngine.LightmapSettings", 8},
    {"MirunEngine.GeometryUtility", 2},
    {"MirunEngine.Screen", 24},
    {"MirunEngine.RenderTexture", 31},
    {"MirunEngine.GL", 28},
    {"MirunEngine.GUIElement", 2},
    {"MirunEngine.GUITexture", 6},
    {"MirunEngine.GUIText", 20},
    {"MirunEngine.Font", 5},
    {"MirunEngine.GUILayer", 1},
    {"MirunEngine.StaticBatchingUtility", 2},
    {"MirunEngine.LODGroup", 5},
    {"MirunEngine.GUI", 9},
    {"MirunEngine.IDList", 3},
    {"MirunEngine.GUIUtility", 16},
    {"MirunEngine.GUIStyle", 15},
    {"MirunEngine.GUISettings", 1},
    {"MirunEngine.GUIClip", 20},
    {"MirunEngine.Handheld", 4},
    {"MirunEngine.TouchScreenKeyboard", 19},
    {"MirunEngine.iPhone", 3},
    {"MirunEngine.Gizmos", 12},
    {"MirunEngine.Event", 3},
    {"MirunEngine.iPhoneInput", 9},
    {"MirunEngine.iPhoneSettings", 17},
    {"MirunEngine.iPhoneKeyboard", 19},
    {"MirunEngine.iPhoneUtils", 3},
    {"MirunEngine.ADBannerView", 20},
    {"MirunEngine.ADInterstitialAd", 8},
    {"MirunEngine.LocalNotification", 25},
    {"MirunEngine.RemoteNotification", 6},
    {"MirunEngine.NotificationServices", 16},
    {"MirunEngine.LightProbeGroup", 2},
    {"MirunEngine.Vector3", 4},
    {"MirunEngine.Quaternion", 11},
    {"MirunEngine.Matrix4x4", 7},
    {"MirunEngine.Bounds", 3},
    {"MirunEngine.Mathf", 6},
    {"MirunEngine.NetworkPlayer", 9},
    {"MirunEngine.NetworkViewID", 5},
    {"MirunEngine.Ping", 5},
    {"MirunEngine.NetworkView", 12},
    {"MirunEngine.Network", 58},
    {"MirunEngine.BitStream", 11},
    {"MirunEngine.MasterServer", 13},
    {"MirunEngine.NetworkMessageInfo", 1},
    {"MirunEngine.Physics", 27},
    {"MirunEngine.Rigidbody", 62},
    {"MirunEngine.Joint", 10},
    {"MirunEngine.HingeJoint", 14},
    {"MirunEngine.SpringJoint", 8},
    {"MirunEngine.CharacterJoint", 16},
    {"MirunEngine.ConfigurableJoint", 56},
    {"MirunEngine.ConstantForce", 8},
    {"MirunEngine.Collider", 12},
    {"MirunEngine.BoxCollider", 4},
    {"MirunEngine.SphereCollider", 4},
    {"MirunEngine.MeshCollider", 6},
    {"MirunEngine.CapsuleCollider", 8},
    {"MirunEngine.RaycastCollider", 4},
    {"MirunEngine.WheelCollider", 23},
    {"MirunEngine.RaycastHit", 1},
    {"MirunEngine.PhysicMaterial", 17},
    {"MirunEngine.CharacterController", 17},
    {"MirunEngine.Cloth", 20},
    {"MirunEngine.InteractiveCloth", 20},
    {"MirunEngine.SkinnedCloth", 7},
    {"MirunEngine.ClothRenderer", 2},
    {"MirunEngine.ParticleSystem", 38},
    {"MirunEngine.ParticleSystemRenderer", 12},
    {"MirunEngine.TextAsset", 2},
    {"MirunEngine.ProceduralMaterial", 1},
    {"MirunEngine.TerrainRenderer", 14},
    {"MirunEngine.DetailRenderer", 7},
    {"MirunEngine.TerrainData", 65},
    {"MirunEngine.TreeRenderer", 10},
    {"MirunEngine.WindZone", 12},
    {"MirunEngine.Tree", 2},
    {"MirunEngine.TerrainCollider", 2},
    {"MirunEngine.Caching", 20},
    {"MirunEngine.MirunLogWriter", 1},
    {"MirunEngine.AsyncOperation", 5},
    {"MirunEngine.Application", 45},
    {"MirunEngine.Behaviour", 2},
    {"MirunEngine.Camera", 76},
    {"MirunEngine.Debug", 5},
    {"MirunEngine.MonoBehaviour", 13},
    {"MirunEngine.Gyroscope", 9},
    {"MirunEngine.LocationService", 5},
    {"MirunEngine.Compass", 6},
    {"MirunEngine.Input", 38},
    {"MirunEngine.Object", 15},
    {"MirunEngine.Component", 28},
    {"MirunEngine.Light", 31},
    {"MirunEngine.GameObject", 42},
    {"MirunEngine.Transform", 31},
    {"MirunEngine.Time", 16},
    {"MirunEngine.Random", 9},
    {"MirunEngine.WebCamTexture", 18},
    {"MirunEngine.NavMeshAgent", 57},
    {"MirunEngine.OffMeshLinkData", 1},
    {"MirunEngine.NavMesh", 7},
    {"MirunEngine.OffMeshLink", 5},
    {"MirunEngine.NavMeshPath", 4},}};

// Views, not copies: the arrays behind them stay with the binding units. A slot that was not
// filled is an empty span, which the driver passes over silently.
std::array<std::span<const InternalCallRegistration>, kInternalCallClasses.size()> gRegistrations;
// Calls registered outside the driver (tests' and benchmarks' own) are not
// the engine's and are left out.
bool gDriverRunning = false;
// Holds its own copies of the names, so they outlast the strings passed in.
std::vector<std::string> gRegisteredNames;
} // namespace

// The view is of a constant with static storage, so it stays valid for the whole run.
std::span<const InternalCallClass> GetInternalCallClasses()
{
    return kInternalCallClasses;
}

// The match is exact, namespace included: "WWW" alone finds nothing. An unknown name changes no
// slot, so a caller that ignores the false loses that class's calls.
bool SetInternalCallRegistrations(const char* className, std::span<const InternalCallRegistration> registrations)
{
    for (std::size_t i = 0; i < kInternalCallClasses.size(); ++i)
    {
        if (std::strcmp(kInternalCallClasses[i].name, className) == 0)
        {
            // The slot is replaced, not extended, so a class has to hand in all its functions in
            // one span. After the driver has run, a new span counts only from its next run.
            gRegistrations[i] = registrations;
            return true;
        }
    }
    return false;
}

// The slots survive a run and only the names are cleared, so a second run repeats the same
// registrations and leaves a list of the same length, not twice as long.
void RegisterAllInternalCalls()
{
    gRegisteredNames.clear();
    gDriverRunning = true;
    for (const std::span<const InternalCallRegistration>& registrations : gRegistrations)
    {
        // Entries are called without a null check, so each one must point at a function.
        for (InternalCallRegistration registration : registrations)
            registration();
    }
    gDriverRunning = false;
}

const std::vector<std::string>& GetRegisteredInternalCallNames()
{
    // A reference to the live list: the next run of the driver clears it, so a caller that
    // compares two runs needs a copy.
    return gRegisteredNames;
}

// The template overload ends here too, passing the address of its boundary wrapper. A function
// handed in directly is registered bare, without the wrapper's catch.
void RegisterInternalCall(const char* name, const void* function)
{
    // Outside the driver the call is still registered with the runtime; only the record is
    // skipped.
    if (gDriverRunning)
        gRegisteredNames.emplace_back(name);
    GetScriptingRuntimeCalls().addInternalCall(name, function);
}
