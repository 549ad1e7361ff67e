/*
 * Resolves curve identities to the places their values live: an address for native fields, an
 * offset for script fields, a property and component for materials. BindCurve finds the target
 * object below the root, then LookupAttribute tries transform fields, material properties or the
 * type tree. BindCurves does this for a whole list, drops identities that fail and compacts the
 * channels afterwards. It uses marks on the transforms as scratch state, cleared first, set while
 * binding and collected last.
 */
#include "Runtime/Animation/CurveBinder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
constexpr int kMaterialClassID = 21;
constexpr int kRendererClassID = 25;
constexpr std::uint32_t kBoolByteMetaFlag = 0x100;

// Covers the root and its whole hierarchy. Marks left by an earlier binding would otherwise turn
// up among the affected transforms.
void ClearAnimationMarks(Transform& transform)
{
    transform.SetUnusedAssetMark(0);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            ClearAnimationMarks(*child);
}

// The topmost marked transforms, in child order.
void CollectAffectedTransforms(Transform& transform, CurveBinder::Transforms& affected)
{
    // The walk stops at a marked transform because its subtree is covered by it: with marks on an
    // arm and on the hand below it, only the arm is listed.
    if (transform.GetUnusedAssetMark() != 0)
    {
        affected.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectAffectedTransforms(*child, affected);
}

// Matches by prefix, so a path to a single component such as m_LocalPosition.x sets the same bit
// as the whole vector.
int ChangeMaskOf(const std::string& attribute)
{
    int mask = 0;
    if (attribute.starts_with("m_LocalRotation"))
        mask |= CurveBinder::kRotationChanged;
    if (attribute.starts_with("m_LocalPosition"))
        mask |= CurveBinder::kPositionChanged;
    if (attribute.starts_with("m_LocalScale"))
        mask |= CurveBinder::kScaleChanged;
    return mask;
}

// The transform's own fields are what sampling writes: their addresses are
// taken from its const accessors, on a transform that is not const.
template <class T> void* FieldAddress(const T& field)
{
    return const_cast<T*>(&field);
}

// On success the whole record is replaced, which also resets targetObject to null. On failure
// bound is left untouched, and the caller can go on to the type tree.
bool BindTransformField(Transform& transform, const std::string& attribute, BoundCurve& bound)
{
    if (attribute == "m_LocalPosition")
        bound = {FieldAddress(transform.GetLocalPosition()), 0, kBindLocalPosition};
    else if (attribute == "m_LocalScale")
        bound = {FieldAddress(transform.GetLocalScale()), 0, kBindLocalScale};
    else if (attribute == "m_LocalRotation")
        bound = {FieldAddress(transform.GetLocalRotation()), 0, kBindLocalRotation};
    else
        return false;
    return true;
}

// "[index].property.suffix", the index and suffix optional; the suffix's
// first letter picks the part of the property.
bool BindMaterialProperty(const std::string& attribute, BoundCurve& bound)
{
    std::int64_t materialIndex = 0;
    std::size_t textStart = 0;
    if (attribute.starts_with("["))
    {
        const std::size_t dot = attribute.find('.', 1);
        if (dot == std::string::npos)
            return false;
        // For "[1]._Color.g" the digits give index 1 and stop at the bracket, and the text after
        // the first dot is "_Color.g". The sum is kept in 64 bits and checked after each digit, so
        // an index above the 32-bit maximum is refused before anything can overflow. Brackets
        // without digits mean index 0.
        for (std::size_t i = 1; i < attribute.size() && attribute[i] >= '0' && attribute[i] <= '9'; ++i)
        {
            materialIndex = materialIndex * 10 + (attribute[i] - '0');
            if (materialIndex > std::numeric_limits<std::int32_t>::max())
                return false;
        }
        textStart = dot + 1;
    }
    const std::string text = attribute.substr(textStart);
    const std::size_t dot = text.find('.');
    int kind = kBindMaterialFloat;
    int component = 0;
    std::string name = text;
    if (dot != std::string::npos)
    {
        name = text.substr(0, dot);
        // A name ending in a dot has no selector; the zero character then falls to the default
        // case and the binding fails.
        const char selector = dot + 1 < text.size() ? text[dot + 1] : '\0';
        const bool selectorIsLast = dot + 2 == text.size();
        const char last = attribute.back();
        switch (selector)
        {
        case 'r':
            // A lone r is the red component, while a longer suffix starting with r, as in
            // "_MainTex.rotation", drives the texture's rotation.
            kind = selectorIsLast ? kBindMaterialColorComponent : kBindMaterialTextureFloat;
            break;
        case 'x':
            kind = kBindMaterialColorComponent;
            break;
        case 'g':
        case 'y':
            kind = kBindMaterialColorComponent;
            component = 1;
            break;
        case 'b':
        case 'z':
            kind = kBindMaterialColorComponent;
            component = 2;
            break;
        case 'a':
        case 'w':
            kind = kBindMaterialColorComponent;
            component = 3;
            break;
        case 's':
            // Scale and offset share one run of four components: scale takes 0 and 1, offset 2 and
            // 3. The last letter picks the axis, so "_MainTex.offset.y" gives 3; a last letter
            // other than x counts as y.
            kind = kBindMaterialScaleOffset;
            component = last == 'x' ? 0 : 1;
            break;
        case 'o':
            kind = kBindMaterialScaleOffset;
            component = last == 'x' ? 2 : 3;
            break;
        default:
            bound.targetIndex = 0;
            bound.bindType = kUnbound;
            return false;
        }
    }
    FastPropertyName property;
    property.Init(name.c_str());
    bound.targetPtr = nullptr;
    bound.targetIndex = static_cast<std::int32_t>(materialIndex);
    // Property index 5, component 1 and the color kind 7 pack to 0x10000057.
    bound.bindType = static_cast<std::int32_t>((static_cast<std::uint32_t>(property.index) << 4) |
                                               (static_cast<std::uint32_t>(component) << 28) |
                                               static_cast<std::uint32_t>(kind));
    bound.propertyID = property.index;
    return true;
}

// A UInt8 counts as a bool only when its meta flag says so; a plain byte, like other types, cannot
// be animated.
int FieldKind(const TypeTree& node)
{
    if (node.m_Type == "float")
        return kBindFloat;
    if (node.m_Type == "bool" || (node.m_Type == "UInt8" && (node.m_MetaFlag & kBoolByteMetaFlag) != 0))
        return kBindBool;
    return kUnbound;
}

// The first script behaviour whose instance is of the script's class.
Object* FindScriptBehaviour(const GameObject& gameObject, MonoScript* script)
{
    ManagedRuntimeAccess& managed = GetManagedRuntimeAccess();
    ScriptingClass* scriptClass = script != nullptr ? managed.GetScriptClass(*script) : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentAtIndex(i);
        if (component != nullptr && component->IsDerivedFromClassID(MonoBehaviour::kClassID) &&
            managed.IsManagedSubclassOf(managed.WrapNativeObject(component), *scriptClass))
            return component;
    }
    return nullptr;
}
} // namespace

bool BoundCurve::IsScriptField() const
{
    // A null address alone is not enough, since material bindings have none either. A script
    // behaviour's native fields do have an address and are written directly.
    return targetPtr == nullptr && (GetKind() == kBindFloat || GetKind() == kBindBool);
}

CurveBinder::CurveBinder() = default;
CurveBinder::~CurveBinder() = default;

CurveBinder& GetCurveBinder()
{
    static CurveBinder binder;
    return binder;
}

Object* CurveBinder::FindTarget(const CurveID& id, Transform& root) const
{
    Transform* transform = id.path.empty() ? &root : root.FindChildByPath(id.path.c_str());
    GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
    if (gameObject == nullptr)
        return nullptr;
    // Materials are not components, so the renderer that holds them stands in as the target. The
    // float writer's cast to Renderer relies on this.
    if (id.classID == kMaterialClassID)
        return gameObject->QueryComponent(kRendererClassID);
    if (id.classID == MonoBehaviour::kClassID)
        return FindScriptBehaviour(*gameObject, id.script);
    return gameObject->QueryComponent(id.classID);
}

const TypeTree& CurveBinder::CachedTypeTree(Object& target)
{
    // Keyed by the object's own class: a tree of one derived class holds
    // offsets that mean nothing in another.
    std::unique_ptr<TypeTree>& tree = m_TypeTrees[target.GetClassID()];
    // Built from the first object of the class that is looked up; its offsets then serve later
    // objects of that class.
    if (tree == nullptr)
    {
        tree = std::make_unique<TypeTree>();
        BuildTypeTree(target, *tree, 0);
    }
    return *tree;
}

bool CurveBinder::LookupField(Object& target, const std::string& attribute, BoundCurve& bound)
{
    bound.targetPtr = nullptr;
    bound.targetIndex = 0;
    bound.bindType = kUnbound;
    // Script fields change with the script, so their trees are never kept.
    const bool script = target.GetClassID() == MonoBehaviour::kClassID;
    // Declared outside the branch because node points into this tree until the end of the
    // function.
    TypeTree scriptTree;
    if (script)
        BuildTypeTree(target, scriptTree, 0);
    const TypeTree* node = FindFieldByPath(script ? scriptTree : CachedTypeTree(target), attribute.c_str());
    const int kind = node != nullptr ? FieldKind(*node) : kUnbound;
    if (kind == kUnbound)
        return false;
    // An offset of -1 means the field does not lie in the native object, which is accepted only
    // for scripts.
    if (node->m_ByteOffset != -1)
    {
        bound.targetPtr = reinterpret_cast<std::uint8_t*>(&target) + node->m_ByteOffset;
    }
    else
    {
        if (!script)
            return false;
        // The collector moves script instances: the field is kept by its
        // place inside the instance, found afresh at every write.
        Component& behaviour = static_cast<Component&>(target);
        ManagedRuntimeAccess& managed = GetManagedRuntimeAccess();
        const std::ptrdiff_t offset = managed.GetScriptFieldOffset(behaviour, attribute.c_str());
        // Without a live instance the field cannot be bound. Returning here leaves bindType at
        // kUnbound.
        if (managed.GetScriptInstanceAddress(behaviour) == nullptr || offset < 0 ||
            static_cast<std::size_t>(offset) >= managed.GetScriptInstanceSize(behaviour))
            return false;
        bound.targetIndex = static_cast<std::int32_t>(offset);
    }
    bound.bindType = kind;
    return true;
}

bool CurveBinder::LookupAttribute(int classID, Object& target, const std::string& attribute, BoundCurve& bound)
{
    // Only the three whole fields are matched directly. Other transform attributes, such as one
    // component of a vector, fall through to the type tree lookup.
    if (classID == Transform::kClassID)
    {
        auto* transform = DynamicCast<Transform>(&target);
        if (transform != nullptr && BindTransformField(*transform, attribute, bound))
            return true;
    }
    if (classID == kMaterialClassID)
        return BindMaterialProperty(attribute, bound);
    return LookupField(target, attribute, bound);
}

bool CurveBinder::BindCurve(const CurveID& id, BoundCurve& bound, Transform& root)
{
    Object* target = FindTarget(id, root);
    if (target == nullptr || !LookupAttribute(id.classID, *target, id.attribute, bound))
        return false;
    // Must come after LookupAttribute, because binding a transform field overwrites the whole
    // record and would clear the target again.
    bound.targetObject = target;
    return true;
}

void CurveBinder::BindCurves(CurveIDs& ids, Transform& root, BoundCurves& channels, MaterialTargets& materials,
                             Transforms& affected, int& changeMask)
{
    // One slot per identity, all unbound at first; slots still unbound at the end are what the
    // compaction removes. A channelIndex outside this range counts as a failed binding.
    channels.assign(ids.size(), BoundCurve());
    affected.clear();
    changeMask = 0;
    ClearAnimationMarks(root);

    bool removed = false;
    for (auto id = ids.begin(); id != ids.end();)
    {
        const bool placed = id->channelIndex >= 0 && static_cast<std::size_t>(id->channelIndex) < channels.size();
        BoundCurve bound;
        if (!placed || !BindCurve(*id, bound, root))
        {
            id = ids.erase(id);
            removed = true;
            continue;
        }
        if (id->classID == Transform::kClassID)
        {
            auto& transform = static_cast<Transform&>(*bound.targetObject);
            transform.SetUnusedAssetMark(1);
            changeMask |= ChangeMaskOf(id->attribute);
        }
        // Relies on the order of CurveBindKind: the material kinds are the ones above kBindBool. A
        // new kind that is not a material must not be placed above it.
        if (bound.GetKind() > kBindBool)
        {
            // One target per (material, renderer): curves of one material share it.
            auto* renderer = static_cast<Component*>(bound.targetObject);
            // The list is not cleared on entry, so targets already in it are reused and keep their
            // places.
            const auto shared = std::find_if(materials.begin(), materials.end(), [&](const MaterialTarget& target) {
                return target.materialIndex == bound.targetIndex && target.renderer == renderer;
            });
            // Taken before push_back, which may invalidate the iterator. When nothing matched, the
            // distance equals the old size, which is the new entry's place.
            const auto place = static_cast<std::int32_t>(shared - materials.begin());
            if (shared == materials.end())
                materials.push_back({bound.targetIndex, renderer});
            // From here on targetIndex is a place in materials, no longer a material index. Red
            // and green curves of one renderer's material 0 thus end up with the same place.
            bound.targetIndex = place;
        }
        channels[static_cast<std::size_t>(id->channelIndex)] = bound;
        ++id;
    }

    if (removed)
    {
        // With no identity left nothing was marked either, so affected stays empty.
        if (ids.empty())
        {
            channels.clear();
            return;
        }
        // Dense again: the bound records keep their order.
        BoundCurves bound(channels.get_allocator());
        std::vector<std::int32_t> newIndex(channels.size(), -1);
        for (std::size_t i = 0; i < channels.size(); ++i)
        {
            if (channels[i].bindType == kUnbound)
                continue;
            newIndex[i] = static_cast<std::int32_t>(bound.size());
            bound.push_back(channels[i]);
        }
        // With channels 0, 1 and 2 and channel 1 unbound, newIndex is {0, -1, 1} and the identity
        // at 2 moves to 1. A remaining identity cannot meet the -1, since its own binding filled
        // its slot.
        for (CurveID& id : ids)
            id.channelIndex = newIndex[static_cast<std::size_t>(id.channelIndex)];
        channels.swap(bound);
    }
    // Runs after the loop, when all marks are set; collecting earlier could list a child whose
    // parent is marked later.
    CollectAffectedTransforms(root, affected);
}
