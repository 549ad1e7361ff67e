#pragma once

#include <array>
#include <cstddef>

#include "Runtime/Mono/MonoIncludes.h"

class MonoManager;

// Well-known managed classes and methods, looked up once per load so native
// code never searches for them by name again. A missing one stays null and
// its users skip their work.
enum CommonScriptingClassIndex : std::size_t
{
    kCommonMonoBehaviour = 0,
    kCommonScriptableObject = 2,
    kCommonVector2 = 3,
    kCommonVector3 = 4,
    kCommonVector4 = 5,
    kCommonRect = 6,
    kCommonQuaternion = 7,
    kCommonMatrix4x4 = 8,
    kCommonBounds = 9,
    kCommonParticle = 11,
    kCommonColor = 12,
    kCommonColor32 = 13,
    kCommonRaycastHit = 14,
    kCommonAnimationState = 15,
    kCommonCamera = 17,
    kCommonRenderTexture = 18,
    kCommonLayerMask = 19,
    kCommonSerializeField = 20,
    kCommonIEnumerator = 22,
    kCommonInt32 = 26,
    kCommonByte = 27,
    kCommonSingle = 29,
    kCommonWaitForSeconds = 31,
    kCommonWaitForFixedUpdate = 32,
    kCommonWaitForEndOfFrame = 33,
    kCommonWWW = 35,
    kCommonCoroutine = 38,
    kCommonCollision = 39,
    kCommonContactPoint = 40,
    kCommonControllerColliderHit = 41,
    kCommonEvent = 42,
    kCommonObject = 43,
    kCommonSerializePrivateVariables = 45,
    kCommonRPC = 46,
    kCommonBitStream = 48,
    kCommonNetworkPlayer = 49,
    kCommonNetworkViewID = 50,
    kCommonNetworkMessageInfo = 51,
    kCommonGUIStyle = 52,
    kCommonAnimationCurve = 53,
    kCommonKeyframe = 54,
    kCommonInvokeMember = 56,
    kCommonInvokeStatic = 57,
    kCommonGetRequiredComponents = 58,
    kCommonExtractStringFromExceptionInternal = 61,
    kCommonPostprocessStacktrace = 62,
    kCommonCallLogCallback = 63,
    kCommonCullAllTerrains = 64,
    kCommonAnimationEvent = 70,
    kCommonAssetBundleRequest = 71,
    kCommonAsyncOperation = 72,
    kCommonCacheIndex = 73,
    kCommonIDList = 75,
    kCommonEventSecond = 76,
    kCommonImageEffectOpaque = 77,
    kCommonImageEffectTransformsToLDR = 78,
    kCommonSetBeginGUIArguments = 79,
    kCommonBeginGUI = 80,
    kCommonEndGUI = 81,
    kCommonBeginTabControlSearch = 82,
    kCommonEndTabControlSearch = 83,
    kCommonInternalSetKeyboardControl = 85,
    kCommonBeginWindows = 86,
    kCommonClearCachedLayouts = 88,
    kCommonSingleArray = 89,
    kCommonGameCenterPlatform = 90,
    kCommonGcScoreData = 91,
    kCommonGcAchievementData = 92,
    kCommonGcAchievementDescriptionData = 93,
    kCommonGcUserProfileData = 94,
    kCommonScriptingClassCount = 95
};

class CommonScriptingClasses
{
public:
    void Clear() { m_Entries.fill(nullptr); }
    MonoClass* GetClass(std::size_t index) const { return static_cast<MonoClass*>(m_Entries[index]); }
    MonoMethod* GetMethod(std::size_t index) const { return static_cast<MonoMethod*>(m_Entries[index]); }

    // Fills every entry with its lookup; a lookup that fails leaves null.
    void Build(MonoManager& manager);

private:
    std::array<void*, kCommonScriptingClassCount> m_Entries{};
};

// The common class or method of the scripting manager; null without a manager or
// before its assemblies are loaded.
MonoClass* GetCommonScriptingClass(std::size_t index);
// Whether klass is the common class in slot index.
inline bool IsCommonScriptingClass(MonoClass* klass, std::size_t index)
{
    return klass == GetCommonScriptingClass(index);
}
MonoMethod* GetCommonScriptingMethod(std::size_t index);
