#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoScript.h"

class Component;
class Object;
class Transform;
class TypeTree;

// What an animation curve drives: attribute of the component of classID (4 a
// transform, 21 a renderer's materials, 114 the fields of script's instances)
// on the transform at path below the animated root. channelIndex is the
// place of its bound channel.
struct CurveID
{
    std::string path;
    std::int32_t classID = 0;
    std::string attribute;
    PPtr<MonoScript> script;
    std::int32_t hash = 0;
    std::int32_t channelIndex = 0;
};

enum CurveBindKind
{
    kUnbound = 0,
    kBindFloat = 1,
    kBindLocalRotation = 2,
    kBindLocalPosition = 3,
    kBindLocalScale = 4,
    kBindBool = 5,
    kBindMaterialFloat = 6,
    kBindMaterialColorComponent = 7,
    kBindMaterialTextureFloat = 8,
    kBindMaterialScaleOffset = 9
};

// One bound curve, as sampling writes it. bindType holds the kind in bits
// 0-3; a material kind also holds the property identifier from bit 4 and the
// component in bits 28-31. The identifier does not fit those bits whole, so
// it is kept in full in propertyID.
struct BoundCurve
{
    // The value's address: a transform's field or a native field. Null for
    // material and script bindings.
    void* targetPtr = nullptr;
    // Material bindings: the material target's place (BindCurves) or the
    // material index (BindCurve). Script fields: the field's offset inside
    // the script instance, which the collector may move.
    std::int32_t targetIndex = 0;
    std::int32_t bindType = kUnbound;
    std::uint32_t stateMask = 0;
    // The transform, component, script behaviour or renderer holding the value.
    Object* targetObject = nullptr;
    int propertyID = -1;

    int GetKind() const { return bindType & 0xF; }
    bool IsScriptField() const;
};

// One material of one renderer that material curves write.
struct MaterialTarget
{
    std::int32_t materialIndex = 0;
    Component* renderer = nullptr;
};

// Ties curve identities to the memory they drive below an animated root.
// Type trees of the classes bound are generated once and kept; a script's
// tree is made for each lookup. Main thread only.
class CurveBinder
{
public:
    template <class T> using List = std::vector<T, STLAllocator<T>>;
    using CurveIDs = List<CurveID>;
    using BoundCurves = List<BoundCurve>;
    using MaterialTargets = List<MaterialTarget>;
    using Transforms = List<Transform*>;
    // Bits of the transform change mask.
    static constexpr int kPositionChanged = 1;
    static constexpr int kRotationChanged = 2;
    static constexpr int kScaleChanged = 8;

    CurveBinder();
    ~CurveBinder();
    CurveBinder(const CurveBinder&) = delete;
    CurveBinder& operator=(const CurveBinder&) = delete;

    // Binds every identity of ids into channels (one per remaining channel
    // index); identities that cannot be bound are removed and the rest
    // renumbered densely. affected gets the topmost transforms with transform
    // curves; changeMask which of position, rotation and scale they drive.
    void BindCurves(CurveIDs& ids, Transform& root, BoundCurves& channels, MaterialTargets& materials,
                    Transforms& affected, int& changeMask);
    // One identity, leaving marks, material targets and tables alone.
    bool BindCurve(const CurveID& id, BoundCurve& bound, Transform& root);
    // Resolves attribute on target (a component of classID) into bound's
    // target and kind; false, with nothing bound, when it names no animatable
    // value.
    bool LookupAttribute(int classID, Object& target, const std::string& attribute, BoundCurve& bound);

private:
    // The component of id on the transform at id's path; null when absent.
    Object* FindTarget(const CurveID& id, Transform& root) const;
    bool LookupField(Object& target, const std::string& attribute, BoundCurve& bound);
    const TypeTree& CachedTypeTree(Object& target);

    std::map<int, std::unique_ptr<TypeTree>> m_TypeTrees;
};

// The process's binder, made on first use.
CurveBinder& GetCurveBinder();
