#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/Serialize/TransferKinds.h"

enum HideFlags
{
    kHideFlagsNone = 0,
    kDontSave = 4
};

// The root of every engine class: scene nodes, components, assets, managers.
// An object is named by its instance ID for the whole run and knows the label
// its memory came from, since it is released under that label.
class Object
{
public:
    static constexpr int kClassID = 0;
    static constexpr const char* kClassName = "Object";
    static constexpr bool kIsAbstract = true;

    Object(MemLabelId label, ObjectCreationMode mode);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Called once the object's data is complete. Derived classes call their
    // base's FinishLoad first.
    virtual void FinishLoad(int awakeMode);
    // On the loading thread, right after the object was read there.
    virtual void ThreadAwake();
    virtual void CheckConsistency();
    virtual void Reset();
    // After Reset when a component is created: fits defaults to its game object.
    virtual void ContextReset();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    // After the object's state was overwritten by another object's.
    virtual void ClearCopiedLinks();
    virtual bool SkipsReferenceScan() const;
    virtual int GetClassID() const;
    virtual void SetHideFlags(int flags);
    virtual std::size_t GetMemorySize() const;
    virtual bool IsScriptInstance() const;
    virtual void VirtualTransfer(StreamedWriteTransfer& transfer);
    virtual void VirtualTransfer(StreamedReadTransfer& transfer);
    virtual void VirtualTransfer(PPtrRemapTransfer& transfer);
    virtual void VirtualTransfer(TypeTreeTransfer& transfer);
    // Object itself serializes nothing; derived transfer functions start by
    // calling their base's, which ends here.
    template <class TransferFunction> void Transfer(TransferFunction&) {}

    int GetInstanceID() const { return m_InstanceID; }
    // For the loaders, which hand out IDs of their own before registering.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    bool IsPersistent() const { return (m_PersistentFlags & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);

    MemLabelId GetMemoryLabel() const { return m_MemLabel; }

    int GetHideFlags() const { return m_FlagWord & kHideFlagsMask; }
    // The mark the unused-asset collector keeps on every object it visits.
    int GetUnusedAssetMark() const { return (m_FlagWord >> kUnusedAssetMarkShift) & 0xFF; }
    void SetUnusedAssetMark(int mark);
    // Objects kept across single level loads (DontDestroyOnLoad and what they reference).
    bool IsKeptOnLevelLoad() const { return (m_FlagWord & kKeptOnLevelLoadBit) != 0; }
    void SetKeptOnLevelLoad(bool kept)
    {
        const unsigned others = m_FlagWord & ~unsigned{kKeptOnLevelLoadBit};
        m_FlagWord = static_cast<std::uint16_t>(kept ? others | kKeptOnLevelLoadBit : others);
    }

    const std::string& GetClassName() const { return ClassIDToString(GetClassID()); }
    bool IsDerivedFromClassID(int baseClassID) const { return IsDerivedFrom(GetClassID(), baseClassID); }

    // The managed twin: a strong collector handle keeps it alive while set.
    // Setting a twin releases whatever handle the object held before; null
    // clears the twin's pointer back here and releases the handle.
    void SetCachedScriptingObject(ScriptingObject* twin);
    ScriptingObject* GetCachedScriptingObject() const { return m_ScriptingObject; }
    std::uint32_t GetScriptingHandle() const { return m_ScriptingHandle; }
    // Trades the strong handle for a weak one, so the collector may take the
    // twin if scripts no longer refer to it.
    void WeakenScriptingObject();
    // Restores the strong handle; false when the collector took the twin.
    bool StrengthenScriptingObject();

    // Creates an object of a registered, concrete class. Instance ID 0 takes a
    // new runtime ID; any other ID is registered as given (not at all for
    // objects made on the loading thread).
    static Object* Produce(int classID, int instanceID, MemLabelId label, ObjectCreationMode mode);
    static void AllocateInstanceID(Object* object);
    static void AllocateInstanceIDNoLock(Object* object);

private:
    static constexpr std::uint8_t kPersistentBit = 1;
    static constexpr std::uint16_t kHideFlagsMask = 0xF;
    static constexpr int kUnusedAssetMarkShift = 4;
    static constexpr std::uint16_t kKeptOnLevelLoadBit = 1u << 12;

    void ReleaseScriptingHandle();

    int m_InstanceID = 0;
    std::uint8_t m_PersistentFlags = 0;
    MemLabelId m_MemLabel;
    std::uint16_t m_FlagWord = 0;
    std::uint32_t m_ScriptingHandle = 0;
    ScriptingObject* m_ScriptingObject = nullptr;
};

template <class T> T* DynamicCast(Object* object)
{
    return object != nullptr && object->IsDerivedFromClassID(T::kClassID) ? static_cast<T*>(object) : nullptr;
}

void RegisterObjectClass();

// Runs the destructor and releases the memory under the object's own label.
// The caller holds the object-registry lock.
void DeleteObject(Object* object);
void DestroyObjectLocked(Object* object);
// Persistent objects are first forgotten by their file.
void DestroySingleObject(Object* object);
void UnloadObject(int instanceID);
