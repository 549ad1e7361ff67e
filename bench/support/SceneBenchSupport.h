#pragma once

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Misc/EngineInitialization.h"

// A renderer with fixed local bounds, as a mesh renderer has its mesh's.
class BoxRenderer final : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 219;
    static constexpr const char* kClassName = "BoxRenderer";
    static constexpr bool kIsAbstract = false;
    static inline const AABB kLocalBounds {Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f)};

    BoxRenderer(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, kRendererMesh) {}
    int GetClassID() const override { return kClassID; }
    void Render(int, const ChannelBindings&) override {}

protected:
    void UpdateLocalAABB() override { transformInfo.localAABB = kLocalBounds; }
};

// The engine started once per program, with BoxRenderer registered and a
// level scene in its slot.
inline Mirun::Scene& StartEngineWithScene()
{
    static Mirun::Scene* const scene = [] {
        AddClassRegistrationHook([] { RegisterClassStub<BoxRenderer>(); });
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        Object* made = CreateObjectOfClass<Mirun::Scene>(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateInstanceID(made);
        SetGlobalManager(kSceneSlot, made);
        return static_cast<Mirun::Scene*>(made);
    }();
    return *scene;
}
