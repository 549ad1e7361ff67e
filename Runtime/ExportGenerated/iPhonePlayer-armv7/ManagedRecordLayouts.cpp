/*
 * Compares the field offsets that native code assumes for managed classes with the offsets the
 * loaded runtime really uses. A constant table holds one row per assumed field, and the checker
 * walks the rows, asks a finder for each class, asks Mono for the field and compares the two
 * positions. Differences are logged and counted, and nothing is corrected or stopped, so the
 * returned count is the caller's one signal to act on. The classes must already be loaded when the
 * check runs, because both the class and its field are looked up by name. The checker takes its
 * rows and its finder as parameters and so is not tied to this table or to a MonoManager.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ManagedRecordLayouts.h"

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetBundleBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/CachingBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/DeviceBindingRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GUIStyleBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMeshRecords.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderBuffer.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/MirunEngineWebCamTexture.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Offsets count from the start of the object, as mono_field_get_offset reports them, even for
// value types. A native struct that mirrors just the fields therefore needs sizeof(MonoObject), 16
// bytes, added: m_Collider of RaycastHit is 16 + 40 = 56. Mirrors that begin with the header
// themselves, such as ManagedObjectMirror, use offsetof alone, and adding 16 there would count the
// header twice. Rows built with offsetof follow a change of the native struct by themselves, while
// rows with a literal number, such as those of ContactPoint or WheelHit, must be edited by hand.
constexpr MirroredField kMirroredFields[] = {
    {"Object", "instanceID", offsetof(ManagedObjectMirror, instanceID)},
    {"Object", "nativePointer", offsetof(ManagedObjectMirror, nativePointer)},
    // Value types: their fields sit after an object header when boxed.
    {"RaycastHit", "m_Point", sizeof(MonoObject) + 0},
    {"RaycastHit", "m_Normal", sizeof(MonoObject) + 12},
    {"RaycastHit", "m_FaceID", sizeof(MonoObject) + 24},
    {"RaycastHit", "m_Distance", sizeof(MonoObject) + 28},
    {"RaycastHit", "m_UV", sizeof(MonoObject) + 32},
    {"RaycastHit", "m_Collider", sizeof(MonoObject) + 40},
    {"ContactPoint", "m_Point", sizeof(MonoObject) + 0},
    {"ContactPoint", "m_Normal", sizeof(MonoObject) + 12},
    {"ContactPoint", "m_ThisCollider", sizeof(MonoObject) + 24},
    {"ContactPoint", "m_OtherCollider", sizeof(MonoObject) + 32},
    {"JointMotor", "m_FreeSpin", sizeof(MonoObject) + 8},
    {"WheelHit", "m_Collider", sizeof(MonoObject) + 64},
    {"JointLimits", "m_Max", sizeof(MonoObject) + 12},
    {"NativePointerReference", "nativePointer", sizeof(MonoObject)},
    {"AnimationCurve", "nativeCurve", sizeof(MonoObject)},
    {"AnimationEvent", "nativeEvent", sizeof(MonoObject)},
    {"AnimationEvent", "source", sizeof(MonoObject) + 8},
    {"Keyframe", "m_Time", sizeof(MonoObject) + 0},
    {"Keyframe", "m_Value", sizeof(MonoObject) + 4},
    {"Keyframe", "m_InSlope", sizeof(MonoObject) + 8},
    {"Keyframe", "m_OutSlope", sizeof(MonoObject) + 12},
    {"Touch", "m_FingerId", sizeof(MonoObject) + offsetof(ScriptTouch, touchId)},
    {"Touch", "m_Position", sizeof(MonoObject) + offsetof(ScriptTouch, position)},
    {"Touch", "m_PositionDelta", sizeof(MonoObject) + offsetof(ScriptTouch, deltaPosition)},
    {"Touch", "m_TimeDelta", sizeof(MonoObject) + offsetof(ScriptTouch, deltaTime)},
    {"Touch", "m_TapCount", sizeof(MonoObject) + offsetof(ScriptTouch, tapCount)},
    {"Touch", "m_Phase", sizeof(MonoObject) + offsetof(ScriptTouch, phase)},
    {"AccelerationEvent", "m_TimeDelta", sizeof(MonoObject) + offsetof(ScriptAccelerationEvent, deltaTime)},
    {"LocationInfo", "m_Latitude", sizeof(MonoObject) + offsetof(ScriptLocationInfo, latitude)},
    {"LocationInfo", "m_VerticalAccuracy", sizeof(MonoObject) + offsetof(ScriptLocationInfo, verticalAccuracy)},
    {"iPhoneTouch", "m_Phase", sizeof(MonoObject) + offsetof(ScriptTouch, phase)},
    {"iPhoneAccelerationEvent", "m_TimeDelta", sizeof(MonoObject) + offsetof(ScriptAccelerationEvent, deltaTime)},
    {"TouchScreenKeyboard_InternalConstructorHelperArguments", "textPlaceholder",
     sizeof(MonoObject) + offsetof(KeyboardConstructorArguments, textPlaceholder)},
    {"TouchScreenKeyboard_InternalConstructorHelperArguments", "keyboardType",
     sizeof(MonoObject) + offsetof(KeyboardConstructorArguments, keyboardType)},
    {"TouchScreenKeyboard_InternalConstructorHelperArguments", "alert",
     sizeof(MonoObject) + offsetof(KeyboardConstructorArguments, alert)},
    {"iPhoneKeyboard_InternalConstructorHelperArguments", "alert",
     sizeof(MonoObject) + offsetof(KeyboardConstructorArguments, alert)},
    {"NetworkViewID", "levelPrefix", sizeof(MonoObject) + offsetof(NetworkViewID, m_LevelPrefix)},
    {"NetworkViewID", "id", sizeof(MonoObject) + offsetof(NetworkViewID, m_ID)},
    {"NetworkViewID", "type", sizeof(MonoObject) + offsetof(NetworkViewID, m_Type)},
    {"BitStream", "packer", sizeof(MonoObject)},
    {"TouchScreenKeyboard", "keyboardWrapper", sizeof(MonoObject)},
    {"iPhoneKeyboard", "keyboardWrapper", sizeof(MonoObject)},
    {"NavMeshHit", "m_Position", sizeof(MonoObject) + offsetof(NavMeshHit, position)},
    {"NavMeshHit", "m_Normal", sizeof(MonoObject) + offsetof(NavMeshHit, normal)},
    {"NavMeshHit", "m_Distance", sizeof(MonoObject) + offsetof(NavMeshHit, distance)},
    {"NavMeshHit", "m_Mask", sizeof(MonoObject) + offsetof(NavMeshHit, mask)},
    {"NavMeshHit", "m_Hit", sizeof(MonoObject) + offsetof(NavMeshHit, hit)},
    {"NavMeshPath", "m_Ptr", offsetof(ManagedNavMeshPathMirror, nativePath)},
    {"OffMeshLinkData", "m_StartPos", sizeof(MonoObject) + offsetof(OffMeshLinkData, startPosition)},
    {"TerrainRenderer", "m_Ptr", sizeof(MonoObject)},
    {"DetailRenderer", "m_Ptr", sizeof(MonoObject)},
    {"TreeRenderer", "m_Ptr", sizeof(MonoObject)},
    {"RenderArguments", "camera", sizeof(MonoObject) + offsetof(ScriptRenderArguments, camera)},
    {"RenderArguments", "lights", sizeof(MonoObject) + offsetof(ScriptRenderArguments, lights)},
    {"RenderArguments", "treeMeshDistance", sizeof(MonoObject) + offsetof(ScriptRenderArguments, treeMeshDistance)},
    {"RenderArguments", "treeDrawDistance", sizeof(MonoObject) + offsetof(ScriptRenderArguments, treeDrawDistance)},
    {"RenderArguments", "treeFadeLength", sizeof(MonoObject) + offsetof(ScriptRenderArguments, treeFadeLength)},
    {"RenderArguments", "maxMeshTrees", sizeof(MonoObject) + offsetof(ScriptRenderArguments, maxMeshTrees)},
    {"RenderArguments", "layer", sizeof(MonoObject) + offsetof(ScriptRenderArguments, layer)},
    {"TreeInstance", "m_Position", sizeof(MonoObject) + offsetof(TreeInstance, position)},
    {"TreeInstance", "m_WidthScale", sizeof(MonoObject) + offsetof(TreeInstance, widthScale)},
    {"TreeInstance", "m_HeightScale", sizeof(MonoObject) + offsetof(TreeInstance, heightScale)},
    {"TreeInstance", "m_Color", sizeof(MonoObject) + offsetof(TreeInstance, color)},
    {"TreeInstance", "m_LightmapColor", sizeof(MonoObject) + offsetof(TreeInstance, lightmapColor)},
    {"TreeInstance", "m_Index", sizeof(MonoObject) + offsetof(TreeInstance, index)},
    {"TreeInstance", "m_Scratch", sizeof(MonoObject) + offsetof(TreeInstance, renderData)},
    {"OffMeshLinkData", "m_EndPos", sizeof(MonoObject) + offsetof(OffMeshLinkData, endPosition)},
    {"NavMeshPath", "m_corners", offsetof(ManagedNavMeshPathMirror, corners)},
    {"WebCamDevice", "m_Name", sizeof(MonoObject) + offsetof(ScriptWebCamDevice, name)},
    {"WebCamDevice", "m_Flags", sizeof(MonoObject) + offsetof(ScriptWebCamDevice, flags)},
    {"ADBannerView", "m_Ptr", sizeof(MonoObject)},
    {"ADInterstitialAd", "m_Ptr", sizeof(MonoObject)},
    {"LocalNotification", "notificationWrapper", sizeof(MonoObject)},
    {"RemoteNotification", "notificationWrapper", sizeof(MonoObject)},
    // The managed Event is a class whose fields are the native event's, in place.
    {"Event", "m_Type", sizeof(MonoObject) + offsetof(GUIEvent, type)},
    {"Event", "m_MousePosition", sizeof(MonoObject) + offsetof(GUIEvent, mousePosition)},
    {"Event", "m_Delta", sizeof(MonoObject) + offsetof(GUIEvent, delta)},
    {"Event", "m_Button", sizeof(MonoObject) + offsetof(GUIEvent, button)},
    {"Event", "m_Modifiers", sizeof(MonoObject) + offsetof(GUIEvent, modifiers)},
    {"Event", "m_Pressure", sizeof(MonoObject) + offsetof(GUIEvent, pressure)},
    {"Event", "m_ClickCount", sizeof(MonoObject) + offsetof(GUIEvent, clickCount)},
    {"Event", "m_Character", sizeof(MonoObject) + offsetof(GUIEvent, character)},
    {"Event", "m_KeyCode", sizeof(MonoObject) + offsetof(GUIEvent, keyCode)},
    {"Event", "m_CommandName", sizeof(MonoObject) + offsetof(GUIEvent, commandName)},
    {"Internal_DrawArguments", "image", sizeof(MonoObject) + offsetof(ScriptDrawArguments, image)},
    {"Internal_DrawArguments", "style", sizeof(MonoObject) + offsetof(ScriptDrawArguments, style)},
    {"Internal_DrawArguments", "position", sizeof(MonoObject) + offsetof(ScriptDrawArguments, position)},
    {"Internal_DrawWithTextSelectionArguments", "style",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, style)},
    {"Internal_DrawWithTextSelectionArguments", "image",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, image)},
    {"Internal_DrawWithTextSelectionArguments", "position",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, position)},
    {"Internal_DrawWithTextSelectionArguments", "firstPos",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, first)},
    {"Internal_DrawWithTextSelectionArguments", "lastPos",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, last)},
    {"Internal_DrawWithTextSelectionArguments", "cursorColor",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, cursorColor)},
    {"Internal_DrawWithTextSelectionArguments", "selectionColor",
     sizeof(MonoObject) + offsetof(ScriptDrawWithTextSelectionArguments, selectionColor)},
    {"AssetBundleRequest", "m_AssetBundle", offsetof(ManagedAssetBundleRequestMirror, assetBundle)},
    {"AssetBundleRequest", "m_Path", offsetof(ManagedAssetBundleRequestMirror, path)},
    {"AssetBundleRequest", "m_Type", offsetof(ManagedAssetBundleRequestMirror, type)},
    {"CacheIndex", "cacheName", sizeof(MonoObject) + offsetof(ScriptCacheIndex, cacheName)},
    {"CacheIndex", "usedBytes", sizeof(MonoObject) + offsetof(ScriptCacheIndex, usedBytes)},
    {"CacheIndex", "expirationTime", sizeof(MonoObject) + offsetof(ScriptCacheIndex, expirationTime)},
    {"CombineInstance", "m_Mesh", sizeof(MonoObject) + offsetof(ManagedCombineInstance, mesh)},
    {"CombineInstance", "m_SubMeshIndex", sizeof(MonoObject) + offsetof(ManagedCombineInstance, subMeshIndex)},
    {"CombineInstance", "m_Transform", sizeof(MonoObject) + offsetof(ManagedCombineInstance, transform)},
    {"MeshSubsetCombineUtility/MeshInstance", "renderer", sizeof(MonoObject) + offsetof(ManagedMeshInstance, renderer)},
    {"MeshSubsetCombineUtility/MeshInstance", "transform",
     sizeof(MonoObject) + offsetof(ManagedMeshInstance, transform)},
    {"MeshSubsetCombineUtility/MeshInstance", "lightmapTilingOffset",
     sizeof(MonoObject) + offsetof(ManagedMeshInstance, lightmapTilingOffset)},
    {"MeshSubsetCombineUtility/SubMeshInstance", "vertexOffset",
     sizeof(MonoObject) + offsetof(ManagedSubMeshInstance, vertexOffset)},
    {"MeshSubsetCombineUtility/SubMeshInstance", "gameObject",
     sizeof(MonoObject) + offsetof(ManagedSubMeshInstance, gameObject)},
    {"ParticleSystem/Particle", "m_Position", sizeof(MonoObject) + offsetof(ParticleSystemParticle, position)},
    {"ParticleSystem/Particle", "m_AxisOfRotation", sizeof(MonoObject) + offsetof(ParticleSystemParticle, axisOfRotation)},
    {"ParticleSystem/Particle", "m_Rotation", sizeof(MonoObject) + offsetof(ParticleSystemParticle, rotation)},
    {"ParticleSystem/Particle", "m_Color", sizeof(MonoObject) + offsetof(ParticleSystemParticle, color)},
    {"ParticleSystem/Particle", "m_Lifetime", sizeof(MonoObject) + offsetof(ParticleSystemParticle, lifetime)},
    {"ParticleSystem/Particle", "m_SubEmitterValue", sizeof(MonoObject) + offsetof(ParticleSystemParticle, emitAccumulator)},
    {"Particle", "m_Position", sizeof(MonoObject) + offsetof(ScriptParticle, position)},
    {"Particle", "m_Size", sizeof(MonoObject) + offsetof(ScriptParticle, size)},
    {"Particle", "m_Rotation", sizeof(MonoObject) + offsetof(ScriptParticle, rotation)},
    {"Particle", "m_Energy", sizeof(MonoObject) + offsetof(ScriptParticle, energy)},
    {"Particle", "m_StartEnergy", sizeof(MonoObject) + offsetof(ScriptParticle, startEnergy)},
    {"Particle", "m_Color", sizeof(MonoObject) + offsetof(ScriptParticle, color)},
    {"InternalEmitParticleArguments", "position", sizeof(MonoObject) + offsetof(EmitParticleArguments, position)},
    {"InternalEmitParticleArguments", "energy", sizeof(MonoObject) + offsetof(EmitParticleArguments, energy)},
    {"InternalEmitParticleArguments", "color", sizeof(MonoObject) + offsetof(EmitParticleArguments, color)},
    {"InternalEmitParticleArguments", "rotation", sizeof(MonoObject) + offsetof(EmitParticleArguments, rotation)},
    {"InternalEmitParticleArguments", "angularVelocity", sizeof(MonoObject) + offsetof(EmitParticleArguments, angularVelocity)},
    {"MeshSubsetCombineUtility/SubMeshInstance", "subMeshIndex",
     sizeof(MonoObject) + offsetof(ManagedSubMeshInstance, subMeshIndex)},
    {"MeshSubsetCombineUtility/SubMeshInstance", "mirrored",
     sizeof(MonoObject) + offsetof(ManagedSubMeshInstance, mirrored)},
    {"InternalDrawTextureArguments", "texture", sizeof(MonoObject) + offsetof(ManagedDrawTextureArguments, texture)},
    {"InternalDrawTextureArguments", "sourceRect",
     sizeof(MonoObject) + offsetof(ManagedDrawTextureArguments, sourceRect)},
    {"InternalDrawTextureArguments", "bottomBorder",
     sizeof(MonoObject) + offsetof(ManagedDrawTextureArguments, bottomBorder)},
    {"InternalDrawTextureArguments", "color", sizeof(MonoObject) + offsetof(ManagedDrawTextureArguments, color)},
    {"InternalDrawTextureArguments", "mat", sizeof(MonoObject) + offsetof(ManagedDrawTextureArguments, material)},
    {"Internal_DrawMeshMatrixArguments", "camera",
     sizeof(MonoObject) + offsetof(ManagedDrawMeshMatrixArguments, head.camera)},
    {"Internal_DrawMeshMatrixArguments", "layer",
     sizeof(MonoObject) + offsetof(ManagedDrawMeshMatrixArguments, head.layer)},
    {"Internal_DrawMeshMatrixArguments", "submeshIndex",
     sizeof(MonoObject) + offsetof(ManagedDrawMeshMatrixArguments, head.submeshIndex)},
    {"Internal_DrawMeshMatrixArguments", "matrix",
     sizeof(MonoObject) + offsetof(ManagedDrawMeshMatrixArguments, matrix)},
    {"Internal_DrawMeshTRArguments", "submeshIndex",
     sizeof(MonoObject) + offsetof(ManagedDrawMeshTRArguments, head.submeshIndex)},
    {"Internal_DrawMeshTRArguments", "rotation", sizeof(MonoObject) + offsetof(ManagedDrawMeshTRArguments, rotation)},
    {"Internal_DrawMeshTRArguments", "position", sizeof(MonoObject) + offsetof(ManagedDrawMeshTRArguments, position)},
    {"RenderBuffer", "m_RenderTexture", sizeof(MonoObject) + offsetof(ManagedRenderBuffer, renderTexture)},
    {"RenderBuffer", "m_NativeSurface", sizeof(MonoObject) + offsetof(ManagedRenderBuffer, nativeSurface)},
    {"Plane", "m_Distance", sizeof(MonoObject) + offsetof(Plane, distance)},
    {"Resolution", "m_RefreshRate", sizeof(MonoObject) + 8},
};
} // namespace

// The table is a constant with static storage, so the span stays valid for the whole run and
// callers may keep it. A field is checked only if it has a row: JointMotor has one, for m_FreeSpin
// at 16 + 8 = 24, and its other fields are not compared. When a binding starts to read another
// managed field in place, add a row for it here.
std::span<const MirroredField> GetMirroredFields()
{
    return kMirroredFields;
}

// Each row is judged alone, so the order of the rows and the gaps between rows of one class, as
// with OffMeshLinkData, do not change the result. An empty span returns 0 without calling
// findClass. The finder must be a callable one, since an empty std::function throws when it is
// called. If the runtime had m_Collider of RaycastHit at 52, the row expecting 56 would log both
// numbers and add 1, and the loop would go on to the next row.
int CheckMirroredFields(std::span<const MirroredField> fields, const EngineClassFinder& findClass)
{
    // Counts rows, not classes: if TreeInstance could not be found, its seven rows would give
    // seven messages and add 7.
    int mismatches = 0;
    // The loop has no early exit, so one run reports all the differences together. That matters
    // when a managed class gains a field near its start, because the fields behind it can move as
    // well and each of their rows then shows its own new position.
    for (const MirroredField& mirrored : fields)
    {
        // The finder is asked again for each row, even when the row before names the same class,
        // and nothing is cached. The name is passed on exactly as the table spells it, so
        // "Particle" and "ParticleSystem/Particle" are two different classes with two different
        // native mirrors, and mixing them up would compare the wrong records.
        MonoClass* klass = findClass(mirrored.className);
        // A class that was not found skips the Mono lookup, because mono_class_get_field_from_name
        // needs a real class. The lookup goes by the managed field name, which need not match the
        // native member: "m_Scratch" of TreeInstance is checked against renderData, and "mat" of
        // InternalDrawTextureArguments against material. Renaming the managed field therefore
        // breaks the row even if its position stays the same.
        MonoClassField* field = klass != nullptr ? mono_class_get_field_from_name(klass, mirrored.fieldName) : nullptr;
        // A missing class and a missing field both end up as -1, so the rest of the loop needs a
        // single comparison for all three kinds of failure. The message then reads "is at -1",
        // which tells a reader that the name was not found, rather than that the field has moved.
        const int offset = field != nullptr ? mono_field_get_offset(field) : -1;
        // The cast keeps the comparison signed on both sides. Only an expected offset of
        // 0xFFFFFFFF would turn into -1 and pass for a field that was not found, and no real field
        // position comes near that value.
        if (offset == static_cast<int>(mirrored.offset))
            continue;
        // Reached only for a row that failed, since a match has already gone on to the next one.
        ++mismatches;
        // The text carries both positions, so the size of the shift can be read off directly: "is
        // at 52, native code expects 56" means that the managed field lies four bytes earlier than
        // the mirror. The file and line passed along are those of this call, the same for each
        // row, so the class and field names in the text are what tell one mismatch from another.
        LogConsoleMessageString(FormatString("Managed layout mismatch: MirunEngine.%s.%s is at %d, native code "
                                             "expects %u.",
                                             mirrored.className, mirrored.fieldName, offset, mirrored.offset),
                                0, __FILE__, __LINE__, kLogError);
    }
    // Zero means that each row given was found at its expected place. It says nothing of fields
    // that have no row.
    return mismatches;
}

// Joins the built-in table to the classes of one manager. Bindings read and write these records in
// place at fixed positions, so after a mismatch they would touch whatever field lies there
// instead. The count is passed back unchanged and the decision whether to go on is left to the
// caller.
int CheckManagedRecordLayouts(const MonoManager& manager)
{
    // The lambda holds the manager by reference. That is enough because CheckMirroredFields calls
    // the finder only while it runs and does not store it, so the reference cannot outlive the
    // manager. Should the check ever be deferred or moved to another thread, the manager would
    // have to be kept alive until it ends.
    return CheckMirroredFields(GetMirroredFields(),
                               [&manager](const char* className) { return manager.GetEngineClass(className, true); });
}
