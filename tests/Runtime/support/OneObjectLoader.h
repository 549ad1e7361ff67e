#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"

// Stands in for a file holding one object: installed while it lives, it
// makes an object of classID under instanceID the first time that ID is asked
// for, and nothing else. The previous loader comes back afterwards, and what
// was loaded and is still alive is destroyed.
class OneObjectLoader final : public PersistentObjectLoader
{
public:
    // prepare, when given, sets what the file would have on the made object.
    OneObjectLoader(int instanceID, int classID, void (*prepare)(Object&) = nullptr)
        : m_InstanceID(instanceID), m_ClassID(classID), m_Prepare(prepare), m_Previous(GetPersistentObjectLoader())
    {
        SetPersistentObjectLoader(this);
    }
    ~OneObjectLoader() override
    {
        SetPersistentObjectLoader(m_Previous);
        if (Object* loaded = Loaded())
            DestroyObjectLocked(loaded);
    }
    OneObjectLoader(const OneObjectLoader&) = delete;
    OneObjectLoader& operator=(const OneObjectLoader&) = delete;

    Object* LoadObjectOnMainThread(int instanceID) override { return Load(instanceID); }
    Object* LoadObjectOnLoadingThread(int instanceID) override { return Load(instanceID); }
    bool IsObjectAvailable(int instanceID) override { return instanceID == m_InstanceID; }
    void MakeObjectUnpersistent(int, int) override {}
    FileIdentifier InstanceIDToLocalIdentifier(int) override { return {}; }
    int LocalIdentifierToInstanceID(int, int) override { return 0; }

    // The loaded object while it lives; null before the first load.
    Object* Loaded() const
    {
        ObjectRegistryLock lock;
        return LookUpLoadedObjectLocked(m_InstanceID);
    }

private:
    Object* Load(int instanceID)
    {
        if (instanceID != m_InstanceID)
            return nullptr;
        if (Object* loaded = Loaded())
            return loaded;
        Object* made = Object::Produce(m_ClassID, m_InstanceID, kMemBaseObject, kCreateObjectDefault);
        if (m_Prepare != nullptr)
            m_Prepare(*made);
        return made;
    }

    int m_InstanceID;
    int m_ClassID;
    void (*m_Prepare)(Object&);
    PersistentObjectLoader* m_Previous;
};
