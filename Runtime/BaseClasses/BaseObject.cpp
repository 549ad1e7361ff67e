/*
 * Carries an engine object from creation to release: its ID and registry entry, its flag bits, its
 * link to a managed twin and its memory. Produce builds the object through its class's factory and
 * settles its ID. The destroy functions funnel into DeleteObject, which runs under the registry
 * lock because the destructor unregisters without taking it. In between, the object holds at most
 * one collector handle, strong or weak, and the destructor frees it.
 */
#include "Runtime/BaseClasses/BaseObject.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
// Forgetting tells the object's file that the object is gone for good.
constexpr int kUnpersistForgetOnly = 0;
constexpr int kUnpersistDestroyed = 1;

void ForgetPersistentObject(int instanceID, int mode)
{
    if (PersistentObjectLoader* loader = GetPersistentObjectLoader())
        loader->MakeObjectUnpersistent(instanceID, mode);
}
} // namespace

Object::Object(MemLabelId label, ObjectCreationMode) : m_MemLabel(label)
{
}

Object::~Object()
{
    UnregisterObjectInstanceIDNoLock(this);
    ReleaseScriptingHandle();
    m_InstanceID = 0;
}

void Object::FinishLoad(int)
{
}

void Object::ThreadAwake()
{
}

void Object::CheckConsistency()
{
}

void Object::Reset()
{
}

void Object::ContextReset()
{
}

const char* Object::GetName() const
{
    return "";
}

void Object::SetName(const char*)
{
}

// Of the state kept in Object, just the hide flags are reset; the other flag bits, the ID and the
// twin stay.
void Object::ClearCopiedLinks()
{
    SetHideFlags(kHideFlagsNone);
}

bool Object::SkipsReferenceScan() const
{
    return false;
}

int Object::GetClassID() const
{
    return kClassID;
}

void Object::SetHideFlags(int flags)
{
    // Replaces bits 0 to 3 and leaves the unused-asset mark and the level-load bit alone. Flags of
    // 0x14 are stored as 4.
    m_FlagWord = static_cast<std::uint16_t>((m_FlagWord & ~kHideFlagsMask) | (flags & kHideFlagsMask));
}

std::size_t Object::GetMemorySize() const
{
    return 0;
}

bool Object::IsScriptInstance() const
{
    return false;
}

// One overload per transfer kind, since a virtual function cannot be a template.
void Object::VirtualTransfer(StreamedWriteTransfer& transfer)
{
    TransferObjectRoot(*this, transfer);
}

void Object::VirtualTransfer(StreamedReadTransfer& transfer)
{
    TransferObjectRoot(*this, transfer);
}

void Object::VirtualTransfer(PPtrRemapTransfer& transfer)
{
    TransferObjectRoot(*this, transfer);
}

void Object::VirtualTransfer(TypeTreeTransfer& transfer)
{
    TransferObjectRoot(*this, transfer);
}

void Object::SetIsPersistent(bool persistent)
{
    m_PersistentFlags = persistent ? (m_PersistentFlags | kPersistentBit) : (m_PersistentFlags & ~kPersistentBit);
}

void Object::SetUnusedAssetMark(int mark)
{
    // The mark sits in bits 4 to 11, between the hide flags and the level-load bit at 12. Mark 5
    // is stored as 0x50, and a mark above 255 loses its higher bits.
    constexpr std::uint16_t kMarkMask = 0xFF << kUnusedAssetMarkShift;
    m_FlagWord = static_cast<std::uint16_t>((m_FlagWord & ~kMarkMask) | ((mark & 0xFF) << kUnusedAssetMarkShift));
}

void Object::SetCachedScriptingObject(ScriptingObject* twin)
{
    if (twin == nullptr)
    {
        ReleaseScriptingHandle();
        return;
    }
    ScriptingObjectHandles& handles = GetScriptingObjectHandles();
    // Taken before the old handle is freed, so setting the same twin again never leaves it without
    // a handle.
    const std::uint32_t handle = handles.NewStrongHandle(twin);
    // A replaced handle would keep (or watch) its old target for the rest of
    // the run, and a replaced twin would still point at this object.
    if (m_ScriptingHandle != 0)
        handles.FreeHandle(m_ScriptingHandle);
    // The same twin is skipped, because clearing its pointer would cut a link that nothing here
    // restores.
    if (m_ScriptingObject != nullptr && m_ScriptingObject != twin)
        handles.ClearCachedNativePointer(m_ScriptingObject);
    m_ScriptingHandle = handle;
    m_ScriptingObject = twin;
}

// Also frees a weak handle left without a twin, which would otherwise outlive
// the object.
void Object::ReleaseScriptingHandle()
{
    ScriptingObjectHandles& handles = GetScriptingObjectHandles();
    if (m_ScriptingObject != nullptr)
        handles.ClearCachedNativePointer(m_ScriptingObject);
    if (m_ScriptingHandle != 0)
        handles.FreeHandle(m_ScriptingHandle);
    m_ScriptingHandle = 0;
    m_ScriptingObject = nullptr;
}

void Object::WeakenScriptingObject()
{
    if (m_ScriptingHandle == 0)
        return;
    ScriptingObjectHandles& handles = GetScriptingObjectHandles();
    ScriptingObject* target = handles.GetHandleTarget(m_ScriptingHandle);
    // Made while the old handle still exists. The release then clears both pointers between object
    // and twin, so the new handle can be stored only afterwards.
    const std::uint32_t weakHandle = handles.NewWeakHandle(target);
    ReleaseScriptingHandle();
    m_ScriptingHandle = weakHandle;
}

bool Object::StrengthenScriptingObject()
{
    if (m_ScriptingHandle == 0)
        return false;
    ScriptingObjectHandles& handles = GetScriptingObjectHandles();
    ScriptingObject* target = handles.GetHandleTarget(m_ScriptingHandle);
    handles.FreeHandle(m_ScriptingHandle);
    // Zeroed so that SetCachedScriptingObject does not free the same handle a second time. If the
    // twin is gone, the object is left with no handle at all.
    m_ScriptingHandle = 0;
    if (target == nullptr)
        return false;
    SetCachedScriptingObject(target);
    return true;
}

Object* Object::Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode)
{
    const ClassInfo* info = GetClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // A given ID is registered under the lock in default mode and without it in the no-lock mode,
    // where the caller must hold it; other modes just store the ID. With ID 0 the object is
    // registered in any mode.
    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        if (mode == kCreateObjectDefault)
            RegisterObjectInstanceID(object);
        else if (mode == kCreateObjectDefaultNoLock)
            RegisterObjectInstanceIDNoLock(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
    {
        AllocateInstanceIDNoLock(object);
    }
    else
    {
        AllocateInstanceID(object);
    }
    return object;
}

void Object::AllocateInstanceID(Object* object)
{
    // One lock spans both taking the ID and registering it, so no other holder of the lock sees
    // the ID taken but not yet registered.
    ObjectRegistryLock lock;
    AllocateInstanceIDNoLock(object);
}

void Object::AllocateInstanceIDNoLock(Object* object)
{
    object->m_InstanceID = TakeRuntimeInstanceIDNoLock();
    RegisterObjectInstanceIDNoLock(object);
}

void RegisterObjectClass()
{
    // The null factory makes Produce return null for this class.
    RegisterClassInfo(Object::kClassID, -1, Object::kClassName, sizeof(Object), nullptr, Object::kIsAbstract);
}

void DeleteObject(Object* object)
{
    if (object == nullptr)
        return;
    // Read first, because the label is a member and must not be touched once the destructor has
    // run.
    const MemLabelId label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroyObjectLocked(Object* object)
{
    if (object == nullptr)
        return;
    ObjectRegistryLock lock;
    DeleteObject(object);
}

void DestroySingleObject(Object* object)
{
    if (object == nullptr)
        return;
    // The file is told while the object still exists to supply its ID, and before the registry
    // lock is taken.
    if (object->IsPersistent())
        ForgetPersistentObject(object->GetInstanceID(), kUnpersistDestroyed);
    DestroyObjectLocked(object);
}

void UnloadObject(int instanceID)
{
    // Works from the ID, so the file entry is handled even when the lookup gives null, which
    // DestroyObjectLocked ignores.
    ForgetPersistentObject(instanceID, kUnpersistForgetOnly);
    DestroyObjectLocked(LookUpLoadedObject(instanceID));
}
