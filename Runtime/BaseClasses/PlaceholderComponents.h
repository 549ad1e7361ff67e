#pragma once

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/GameCode/Behaviour.h"

// Component classes whose code belongs to subsystems not built yet (physics,
// rendering, audio, particles, scripting ...). They can be produced, so the
// component rules and everything that walks game objects work with them now,
// but they carry no data and do nothing. A subsystem that builds one of these
// classes replaces its line here.

#define QUORVA_PLACEHOLDER_CLASS_BODY(Name, ID, Base, Abstract)                                                       \
public:                                                                                                                \
    using Super = Base;                                                                                                \
    static constexpr int kClassID = ID;                                                                                \
    static constexpr const char* kClassName = #Name;                                                                   \
    static constexpr bool kIsAbstract = Abstract;                                                                      \
    Name(MemLabelId label, ObjectCreationMode mode) : Base(label, mode) {}                                             \
    int GetClassID() const override { return kClassID; }

#define QUORVA_PLACEHOLDER_COMPONENT(Name, ID, Base, Abstract)                                                        \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        QUORVA_PLACEHOLDER_CLASS_BODY(Name, ID, Base, Abstract)                                                        \
    };

// A placeholder behaviour joins no per-frame pass.
#define QUORVA_PLACEHOLDER_BEHAVIOUR(Name, ID, Base, Abstract)                                                        \
    class Name : public Base                                                                                           \
    {                                                                                                                  \
        QUORVA_PLACEHOLDER_CLASS_BODY(Name, ID, Base, Abstract)                                                        \
        void AddToManager() override {}                                                                                \
        void RemoveFromManager() override {}                                                                           \
    };

// Name, class ID, base class, abstract.
#define QUORVA_PLACEHOLDER_COMPONENT_CLASSES(COMPONENT, BEHAVIOUR) \
    COMPONENT(ParticleAnimator, 12, Component, false) \
    COMPONENT(ParticleEmitter, 88, Component, true) \
    COMPONENT(EllipsoidParticleEmitter, 15, ParticleEmitter, false) \
    COMPONENT(MeshParticleEmitter, 87, ParticleEmitter, false) \
    COMPONENT(Renderer, 25, Component, true) \
    COMPONENT(MeshRenderer, 23, Renderer, false) \
    COMPONENT(ParticleRenderer, 26, Renderer, false) \
    COMPONENT(TrailRenderer, 96, Renderer, false) \
    COMPONENT(LineRenderer, 120, Renderer, false) \
    COMPONENT(SkinnedMeshRenderer, 137, Renderer, false) \
    COMPONENT(ClothRenderer, 161, Renderer, false) \
    COMPONENT(ParticleSystemRenderer, 199, Renderer, false) \
    COMPONENT(MeshFilter, 33, Component, false) \
    COMPONENT(WorldParticleCollider, 76, Component, false) \
    COMPONENT(TextMesh, 102, Component, false) \
    BEHAVIOUR(Camera, 20, Behaviour, false) \
    BEHAVIOUR(Skybox, 45, Behaviour, false) \
    BEHAVIOUR(GUILayer, 92, Behaviour, false) \
    BEHAVIOUR(Light, 108, Behaviour, false) \
    BEHAVIOUR(Halo, 122, Behaviour, false) \
    BEHAVIOUR(LensFlare, 123, Behaviour, false) \
    BEHAVIOUR(FlareLayer, 124, Behaviour, false) \
    BEHAVIOUR(NetworkView, 148, Behaviour, false) \
    BEHAVIOUR(GUIElement, 133, Behaviour, true) \
    BEHAVIOUR(GUITexture, 131, GUIElement, false) \
    BEHAVIOUR(GUIText, 132, GUIElement, false)

QUORVA_PLACEHOLDER_COMPONENT_CLASSES(QUORVA_PLACEHOLDER_COMPONENT, QUORVA_PLACEHOLDER_BEHAVIOUR)


// Registration stubs for every class above.
void RegisterPlaceholderComponents();
