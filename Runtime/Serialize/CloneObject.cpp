#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/CloneObject.h"

#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/RemapFunctorTempRemapTable.h"
#include "Runtime/Serialize/SerializeUtility.h"

namespace
{
constexpr std::size_t kInitialCloneTableRoom = 64;
constexpr const char* kCloneNameSuffix = "(Clone)";
// Runs at the per-frame point of the delayed calls.
constexpr int kDelayedDestroyModeMask = 3;

Object* FindClone(const CloneTable& table, int sourceID)
{
    return ContainsCloneSource(table, sourceID) ? LookUpLoadedObject(LookUpCloneID(table, sourceID)) : nullptr;
}

// The target gets the fields of the source that the transfer flags let
// through, written to the writer's blocks from position 0 and read back.
void CopyThroughWriter(Object& source, Object& target, std::uint32_t flags, BlockMemoryCacheWriter& writer)
{
    StreamedWriteTransfer write(flags);
    write.GetCachedWriter().InitWrite(writer);
    source.VirtualTransfer(write);
    // What a writer that ran out of memory holds is not the source's state.
    if (!write.GetCachedWriter().FinishWriting())
        return;
    MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.GetDataLength(), writer.GetBlockSize());
    StreamedReadTransfer read(flags);
    read.GetCachedReader().InitRead(blocks, 0, writer.GetDataLength());
    target.VirtualTransfer(read);
    read.GetCachedReader().End();
}

Object* CloneSingleObject(Object& source)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObject, kCreateObjectDefault);
    // The script decides which fields the behaviour has, so it must be in
    // place before the fields are read.
    if (clone != nullptr && clone->IsDerivedFromClassID(MonoBehaviour::kClassID))
    {
        ComponentScriptingHooks& hooks = GetComponentScriptingHooks();
        hooks.SetBehaviourScript(*static_cast<Component*>(clone),
                                 hooks.GetBehaviourScript(static_cast<Component&>(source)));
    }
    return clone;
}

void AddClone(CloneTable& table, Object& source, Object* clone)
{
    if (clone != nullptr)
        AddClonePair(table, source.GetInstanceID(), clone->GetInstanceID());
}

// A component listed twice shares one copy, as it shares one source; the
// copy belongs to the game object copy that listed it first.
Component* CloneComponentOnce(Component& component, GameObject& owner, CloneTable& table)
{
    if (ContainsCloneSource(table, component.GetInstanceID()))
        return static_cast<Component*>(FindClone(table, component.GetInstanceID()));
    auto* clone = static_cast<Component*>(CloneSingleObject(component));
    if (clone == nullptr)
        return nullptr;
    clone->SetGameObjectInternal(&owner);
    AddClone(table, component, clone);
    return clone;
}

// Builds the copies' hierarchy links, which the state copy leaves out. An
// entry whose source cannot be resolved or copied stays in the copy, empty, so
// the copy's lists line up with its source's. A child whose game object is
// copied already (listed twice, or leading back up a broken hierarchy) is not
// linked again: a transform has one parent, and a loop would never end.
// Returns the copy of the transform.
Transform* CloneHierarchy(GameObject& gameObject, Transform* transform, CloneTable& table)
{
    auto* clone = static_cast<GameObject*>(
        Object::Produce(GameObject::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clone == nullptr)
        return nullptr;
    AddClone(table, gameObject, clone);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        Component* componentClone = component != nullptr ? CloneComponentOnce(*component, *clone, table) : nullptr;
        clone->AppendComponentEntryForClone(gameObject.GetComponentClassIDAtIndex(i), componentClone);
    }
    if (transform == nullptr)
        return nullptr;
    auto* transformClone = static_cast<Transform*>(FindClone(table, transform->GetInstanceID()));
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform* child = transform->GetChild(i);
        GameObject* childGameObject = child != nullptr ? child->GetGameObject() : nullptr;
        Transform* childClone = nullptr;
        if (childGameObject != nullptr && !ContainsCloneSource(table, childGameObject->GetInstanceID()))
            childClone = CloneHierarchy(*childGameObject, child, table);
        if (transformClone != nullptr)
            transformClone->AppendChildForClone(childClone);
    }
    return transformClone;
}

void ProduceClones(Object& source, CloneTable& table)
{
    table.Reserve(kInitialCloneTableRoom);
    GameObject* gameObject = DynamicCast<GameObject>(&source);
    if (Component* component = DynamicCast<Component>(&source))
        gameObject = component->GetGameObject();
    if (gameObject == nullptr)
        AddClone(table, source, CloneSingleObject(source));
    else
        CloneHierarchy(*gameObject, static_cast<Transform*>(gameObject->GetComponentExact(Transform::kClassID)), table);
}

Object* CopyClonedStates(Object& source, CloneTable& table)
{
    ProduceClones(source, table);
    BlockMemoryCacheWriter writer(kMemIOTemp);
    RemapFunctorTempRemapTable functor(table);
    PPtrRemapTransfer remap(kSkipHierarchyLinks, true);
    remap.SetGenerateIDFunctor(&functor);
    for (const ClonePair& pair : table)
    {
        Object* original = ResolveObjectReference(pair.sourceID);
        Object* clone = LookUpLoadedObject(pair.cloneID);
        if (original == nullptr || clone == nullptr)
            continue;
        CopyThroughWriter(*original, *clone, kSkipHierarchyLinks, writer);
        // Activating the clone now would wake its components before the
        // clone is complete; its awake takes it into the active lists.
        if (auto* gameObject = DynamicCast<GameObject>(clone))
            gameObject->SetActiveFlagForClone(true);
        clone->VirtualTransfer(remap);
    }
    return FindClone(table, source.GetInstanceID());
}

void AppendCloneSuffix(Object& clone)
{
    const std::string name = std::string(clone.GetName()) + kCloneNameSuffix;
    clone.SetName(name.c_str());
}

// Clones are finished in table order within each class group.
void QueueClones(const CloneTable& table, AwakeQueue& queue)
{
    queue.Reserve(table.size());
    for (const ClonePair& pair : table)
    {
        if (Object* clone = LookUpLoadedObject(pair.cloneID))
        {
            clone->SetHideFlags(kHideFlagsNone);
            queue.Add(clone);
        }
    }
}

void AwakeClones(const CloneTable& table)
{
    AwakeQueue queue;
    QueueClones(table, queue);
    queue.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// The copy of source placed at the position and rotation; null when it could
// not be made.
Object* PlaceClone(Object& source, const Vector3f& position, const Quaternionf& rotation, CloneTable& table)
{
    Object* clone = CopyClonedStates(source, table);
    if (clone == nullptr)
        return nullptr;
    AppendCloneSuffix(*clone);
    GameObject* gameObject = DynamicCast<GameObject>(clone);
    if (auto* component = DynamicCast<Component>(clone))
        gameObject = component->GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    if (transform != nullptr)
    {
        transform->SetPosition(position);
        transform->SetRotation(rotation);
    }
    return clone;
}

// Awake code may destroy the clone, so it is looked up again afterwards.
Object* AwakeClonesAndFind(const CloneTable& table, int cloneID)
{
    AwakeClones(table);
    return cloneID != 0 ? LookUpLoadedObject(cloneID) : nullptr;
}

void DestroyDelayed(Object* object, void*)
{
    DestroyObjectImmediately(object, false);
}
} // namespace

Object* CloneObject(Object& source)
{
    CloneTable table(kMemSerializationTemp);
    Object* clone = CopyClonedStates(source, table);
    if (clone != nullptr)
        AppendCloneSuffix(*clone);
    return AwakeClonesAndFind(table, clone != nullptr ? clone->GetInstanceID() : 0);
}

Object* Instantiate(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneTable table(kMemSerializationTemp);
    Object* clone = PlaceClone(source, position, rotation, table);
    return AwakeClonesAndFind(table, clone != nullptr ? clone->GetInstanceID() : 0);
}

Object* InstantiateWithoutAwake(Object& source, const Vector3f& position, const Quaternionf& rotation,
                                AwakeQueue& awake)
{
    CloneTable table(kMemSerializationTemp);
    Object* clone = PlaceClone(source, position, rotation, table);
    QueueClones(table, awake);
    return clone;
}

void ScheduleDelayedDestroy(Object* object, float delay)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CallDelayed(&DestroyDelayed, PPtr<Object>(object), delay, nullptr, 0.0f, nullptr,
                             kDelayedDestroyModeMask);
}
