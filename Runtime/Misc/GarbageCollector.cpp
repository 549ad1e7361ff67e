/*
 * Marks reachable objects with a work queue in place of deep recursion. MarkFromRoots hands each
 * root to MarkRoot, and DrainQueue then transfers each queued object through m_Scan, which calls
 * back into MapInstanceID for its references and so fills the queue again. The queued mark stays
 * set after the scan, so cycles end and no object is scanned twice. The marks must have been
 * cleared before a new pass begins.
 */
#include "Runtime/Misc/GarbageCollector.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/Console.h"

namespace
{
// The transfer flags the scan runs with: hierarchy links included.
constexpr std::uint32_t kReferenceScanFlags = 0x2002000;
constexpr int kQueuedAndReachable = kMarkQueued | kMarkReachable;

void PrintVisit(const char* kind, const Object& object)
{
    ConsolePrintf("%s %s %s\n", kind, object.GetClassName().c_str(), object.GetName());
}
} // namespace

void AddUnusedAssetMark(Object& object, int mark)
{
    object.SetUnusedAssetMark(object.GetUnusedAssetMark() | mark);
}

bool HasUnusedAssetMark(const Object& object, int mark)
{
    // For a combined mask, one matching bit is enough.
    return (object.GetUnusedAssetMark() & mark) != 0;
}

GarbageCollector::GarbageCollector(int verbosity) : m_Scan(kReferenceScanFlags, false), m_Verbosity(verbosity)
{
    m_Scan.SetGenerateIDFunctor(this);
}

int GarbageCollector::MapInstanceID(int instanceID, std::uint32_t)
{
    Object* object = LookUpLoadedObject(instanceID);
    if (object != nullptr && !HasUnusedAssetMark(*object, kMarkQueued))
        MarkObject(*object);
    return instanceID;
}

void GarbageCollector::MarkObject(Object& object)
{
    // A leaf has no references worth following, so it gets both marks and skips the queue.
    if (object.SkipsReferenceScan())
    {
        AddUnusedAssetMark(object, kQueuedAndReachable);
        return;
    }
    AddUnusedAssetMark(object, kMarkQueued);
    m_Queue.push_back(object.GetInstanceID());
}

void GarbageCollector::MarkFromRoots(const std::vector<Object*>& roots, bool expandSceneObjects)
{
    for (Object* root : roots)
        MarkRoot(*root, expandSceneObjects);
    DrainQueue();
}

void GarbageCollector::MarkRoot(Object& root, bool expandSceneObjects)
{
    if (m_Verbosity > 1)
        PrintVisit("Root", root);
    auto* gameObject = DynamicCast<GameObject>(&root);
    // A persistent game object is treated like any other object: its references, transform
    // included, are followed by the scan.
    if (gameObject == nullptr || !expandSceneObjects || gameObject->IsPersistent())
    {
        if (!HasUnusedAssetMark(root, kMarkQueued))
            MarkObject(root);
        return;
    }
    // Both marks are set without queuing, so the game object itself is never scanned; its
    // components are taken from the list below instead.
    AddUnusedAssetMark(root, kQueuedAndReachable);
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        if (component == nullptr || HasUnusedAssetMark(*component, kMarkQueued))
            continue;
        // Parent and children are scene objects, so roots of their own.
        if (component->GetClassID() == Transform::kClassID)
            AddUnusedAssetMark(*component, kQueuedAndReachable);
        else
            MarkObject(*component);
    }
}

void GarbageCollector::DrainQueue()
{
    while (!m_Queue.empty())
    {
        Object* object = LookUpLoadedObject(m_Queue.back());
        m_Queue.pop_back();
        if (object == nullptr)
            continue;
        if (m_Verbosity > 1)
            PrintVisit("Dependency", *object);
        object->VirtualTransfer(m_Scan);
        // Set after the transfer; a reference back to this object is already stopped by its queued
        // mark.
        AddUnusedAssetMark(*object, kQueuedAndReachable);
    }
}
