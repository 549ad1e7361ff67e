/*
 * Fills a fixed table of managed classes and methods from a parallel table of names. Build walks
 * kEntries once, and the entry at position i says how slot i of m_Entries is found, so the order
 * of the rows must match CommonScriptingClassIndex exactly. The free functions at the end read the
 * slots through the current MonoManager. Slots are untyped pointers: whether one holds a class or
 * a method follows only from its row.
 */
#include "Runtime/Mono/CommonScriptingClasses.h"

#include "Runtime/Mono/MonoManager.h"

namespace
{
// Picks the lookup Build runs for a row, and with it what the row's other fields mean and whether
// a failure is logged.
enum class LookupKind
{
    // Keeps a slot that has no lookup, so the rows after it hold their indices. As the zero value
    // it is also what a row left out at the end of the table would get.
    kNone,
    kEngineClass,      // in "MirunEngine"; logs when missing unless optional
    kCorlibClass,      // in the class library; silent
    kEngineMethod,     // logs when missing
    kOptionalMethod,   // silent
    kGameCenterClass,  // in "MirunEngine.SocialPlatforms.GameCenter"; silent
    kEnumClass,        // System.Enum
    kSingleArrayClass  // float[]
};

// For a method row, name is the class and member the method; for a class library row, name is the
// class and member its namespace.
struct CommonEntry
{
    LookupKind kind;
    const char* name;
    const char* member; // the method, or the class library namespace
    // Read for kEngineClass rows only; the method kinds express the same choice through
    // kEngineMethod and kOptionalMethod.
    bool optional;
};

constexpr LookupKind E = LookupKind::kEngineClass;
constexpr LookupKind S = LookupKind::kCorlibClass;
constexpr LookupKind M = LookupKind::kEngineMethod;
constexpr LookupKind Q = LookupKind::kOptionalMethod;
constexpr LookupKind G = LookupKind::kGameCenterClass;

// Position is the only link to the enum: "WaitForSeconds" is the row at 31 because
// kCommonWaitForSeconds is 31. Inserting or removing a row shifts every later one and gives
// callers the wrong class, or a method where they expect a class. The compiler rejects too many
// rows but accepts too few. "Event" stands twice on purpose of the indices, at 42 and 76.
constexpr CommonEntry kEntries[kCommonScriptingClassCount] = {
    {E, "MonoBehaviour", nullptr, false},
    {E, "Component", nullptr, false},
    {E, "ScriptableObject", nullptr, false},
    {E, "Vector2", nullptr, false},
    {E, "Vector3", nullptr, false},
    {E, "Vector4", nullptr, false},
    {E, "Rect", nullptr, false},
    {E, "Quaternion", nullptr, false},
    {E, "Matrix4x4", nullptr, false},
    {E, "Bounds", nullptr, false},
    {E, "Resolution", nullptr, false},
    {E, "Particle", nullptr, false},
    {E, "Color", nullptr, false},
    {E, "Color32", nullptr, false},
    {E, "RaycastHit", nullptr, true},
    {E, "AnimationState", nullptr, true},
    {E, "Collider", nullptr, true},
    {E, "Camera", nullptr, false},
    {E, "RenderTexture", nullptr, false},
    {E, "LayerMask", nullptr, false},
    {E, "SerializeField", nullptr, false},
    {LookupKind::kEnumClass, "Enum", "System", false},
    {S, "IEnumerator", "System.Collections", false},
    {S, "UInt16", "System", false},
    {S, "UInt32", "System", false},
    {S, "Int16", "System", false},
    {S, "Int32", "System", false},
    {S, "Byte", "System", false},
    {S, "String", "System", false},
    {S, "Single", "System", false},
    {S, "Double", "System", false},
    {E, "WaitForSeconds", nullptr, false},
    {E, "WaitForFixedUpdate", nullptr, false},
    {E, "WaitForEndOfFrame", nullptr, false},
    {E, "AssetBundleCreateRequest", nullptr, false},
    {E, "WWW", nullptr, true},
    {LookupKind::kNone, nullptr, nullptr, false},
    {E, "Mesh", nullptr, true},
    {E, "Coroutine", nullptr, false},
    {E, "Collision", nullptr, true},
    {E, "ContactPoint", nullptr, true},
    {E, "ControllerColliderHit", nullptr, true},
    {E, "Event", nullptr, false},
    {E, "Object", nullptr, false},
    {E, "HideInInspector", nullptr, false},
    {E, "SerializePrivateVariables", nullptr, false},
    {E, "RPC", nullptr, true},
    {E, "HostData", nullptr, true},
    {E, "BitStream", nullptr, true},
    {E, "NetworkPlayer", nullptr, true},
    {E, "NetworkViewID", nullptr, true},
    {E, "NetworkMessageInfo", nullptr, true},
    {E, "GUIStyle", nullptr, false},
    {E, "AnimationCurve", nullptr, false},
    {E, "Keyframe", nullptr, false},
    {E, "BoneWeight", nullptr, false},
    {M, "SetupCoroutine", "InvokeMember", false},
    {M, "SetupCoroutine", "InvokeStatic", false},
    {M, "AttributeHelperEngine", "GetRequiredComponents", false},
    {M, "AttributeHelperEngine", "CheckIsEditorScript", false},
    {M, "StackTraceUtility", "ExtractStackTrace", false},
    {M, "StackTraceUtility", "ExtractStringFromExceptionInternal", false},
    {M, "StackTraceUtility", "PostprocessStacktrace", false},
    {M, "Application", "CallLogCallback", false},
    {Q, "Terrain", "CullAllTerrains", false},
    {Q, "Terrain", "CullAllTerrainsShadowCaster", false},
    {E, "DetailPrototype", nullptr, true},
    {E, "TreePrototype", nullptr, true},
    {E, "TreeInstance", nullptr, true},
    {E, "SplatPrototype", nullptr, true},
    {E, "AnimationEvent", nullptr, false},
    {E, "AssetBundleRequest", nullptr, false},
    {E, "AsyncOperation", nullptr, false},
    {E, "CacheIndex", nullptr, false},
    {E, "CachedFile", nullptr, true},
    {E, "IDList", nullptr, false},
    {E, "Event", nullptr, false},
    {E, "ImageEffectOpaque", nullptr, false},
    {E, "ImageEffectTransformsToLDR", nullptr, false},
    {Q, "GUIUtility", "SetBeginGUIArguments", false},
    {Q, "GUIUtility", "BeginGUI", false},
    {Q, "GUIUtility", "EndGUI", false},
    {Q, "GUIUtility", "BeginTabControlSearch", false},
    {Q, "GUIUtility", "EndTabControlSearch", false},
    {M, "GUIUtility", "Internal_GetKeyboardControl", false},
    {M, "GUIUtility", "Internal_SetKeyboardControl", false},
    {Q, "GUI", "BeginWindows", false},
    {Q, "GUI", "EndWindows", false},
    {Q, "GUILayoutUtility", "ClearCachedLayouts", false},
    {LookupKind::kSingleArrayClass, nullptr, nullptr, false},
    {G, "GameCenterPlatform", nullptr, false},
    {G, "GcScoreData", nullptr, false},
    {G, "GcAchievementData", nullptr, false},
    {G, "GcAchievementDescriptionData", nullptr, false},
    {G, "GcUserProfileData", nullptr, false},
};

constexpr const char* kGameCenterNamespace = "MirunEngine.SocialPlatforms.GameCenter";
} // namespace

void CommonScriptingClasses::Build(MonoManager& manager)
{
    // Runs in ascending order, which the array row relies on, and overwrites every slot, so a
    // later Build leaves no pointer from an earlier one.
    for (std::size_t i = 0; i < kCommonScriptingClassCount; ++i)
    {
        const CommonEntry& entry = kEntries[i];
        void*& slot = m_Entries[i];
        switch (entry.kind)
        {
        case LookupKind::kNone:
            slot = nullptr;
            break;
        case LookupKind::kEngineClass:
            slot = manager.GetEngineClass(entry.name, entry.optional);
            break;
        case LookupKind::kCorlibClass:
            // The arguments are namespace first, then class, the reverse of the order in the row.
            slot = FindClassInCorlib(entry.member, entry.name);
            break;
        case LookupKind::kEngineMethod:
            slot = manager.GetEngineMethod(entry.name, entry.member);
            break;
        case LookupKind::kOptionalMethod:
            slot = manager.FindEngineMethod(entry.name, entry.member);
            break;
        case LookupKind::kGameCenterClass:
            // Here the class comes first and the namespace second, unlike the class library
            // lookup.
            slot = manager.FindClassInAssemblies(entry.name, kGameCenterNamespace);
            break;
        case LookupKind::kEnumClass:
            slot = mono_get_enum_class();
            break;
        case LookupKind::kSingleArrayClass:
            // Derived from a slot filled earlier in this same loop: kCommonSingle is 29 and this
            // row is 89. Moving the array row ahead of it would use a null or outdated element
            // class. The 1 is the array's rank, giving float[].
            slot = GetClass(kCommonSingle) != nullptr ? mono_array_class_get(GetClass(kCommonSingle), 1) : nullptr;
            break;
        }
    }
}

// The index is not checked against the table's size, so it must be below
// kCommonScriptingClassCount, and it must name a class row, since the slot is cast without a test.
MonoClass* GetCommonScriptingClass(std::size_t index)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetCommonClasses().GetClass(index) : nullptr;
}

// Same rules as for classes, but the index must name a method row, such as kCommonInvokeMember.
MonoMethod* GetCommonScriptingMethod(std::size_t index)
{
    MonoManager* manager = GetMonoManager();
    return manager != nullptr ? manager->GetCommonClasses().GetMethod(index) : nullptr;
}
