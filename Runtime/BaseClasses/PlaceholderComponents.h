/*
 * Generates ten small component classes from a single list of rows. The list macro takes three
 * other macros as arguments and applies one of them to each row, according to whether the row is a
 * plain component, a behaviour or a renderer. Here it is expanded with macros that define the
 * classes; the source file expands it again with macros that register them, so a row added or
 * removed changes both together. Each class gets its ID, name and abstract flag as constants and a
 * constructor that forwards to its base.
 */
#pragma once

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Filters/Renderer.h"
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

// The row for TextMesh (102, Component, false) becomes a class derived from Component with
// kClassID 102, kClassName "TextMesh" and kIsAbstract false. The name string is made from the
// class token by #Name, so the two can't drift apart. The base must have a constructor taking just
// label and mode. The abstract flag is only data: true adds no pure virtual function. Renderers
// have a macro of their own because their base constructor also needs a kind code.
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

// A placeholder renderer has nothing to draw.
#define QUORVA_PLACEHOLDER_RENDERER(Name, ID, Kind)                                                                   \
    class Name : public Renderer                                                                                       \
    {                                                                                                                  \
    public:                                                                                                            \
        using Super = Renderer;                                                                                        \
        static constexpr int kClassID = ID;                                                                            \
        static constexpr const char* kClassName = #Name;                                                               \
        static constexpr bool kIsAbstract = false;                                                                     \
        Name(MemLabelId label, ObjectCreationMode mode) : Renderer(label, mode, Kind) {}                               \
        int GetClassID() const override { return kClassID; }                                                           \
        void Render(int, const ChannelBindings&) override {}                                                           \
    };

// Name, class ID, base class, abstract; renderers: name, class ID, kind code.
#define QUORVA_PLACEHOLDER_COMPONENT_CLASSES(COMPONENT, BEHAVIOUR, RENDERER) \
    RENDERER(TrailRenderer, 96, kRendererTrail) \
    RENDERER(LineRenderer, 120, kRendererLine) \
    COMPONENT(TextMesh, 102, Component, false) \
    BEHAVIOUR(GUILayer, 92, Behaviour, false) \
    BEHAVIOUR(Halo, 122, Behaviour, false) \
    BEHAVIOUR(LensFlare, 123, Behaviour, false) \
    BEHAVIOUR(FlareLayer, 124, Behaviour, false) \
    BEHAVIOUR(GUIElement, 133, Behaviour, true) \
    BEHAVIOUR(GUITexture, 131, GUIElement, false) \
    BEHAVIOUR(GUIText, 132, GUIElement, false)

// The classes are defined here in row order, so a base must stand above the rows that derive from
// it: GUIElement comes before GUITexture and GUIText, which would not compile the other way round.
// The row for TrailRenderer (96, kRendererTrail) becomes a class derived from Renderer that passes
// kRendererTrail to the base constructor and overrides Render with an empty body. No semicolon is
// needed between rows, as each class macro ends with its own.
QUORVA_PLACEHOLDER_COMPONENT_CLASSES(QUORVA_PLACEHOLDER_COMPONENT, QUORVA_PLACEHOLDER_BEHAVIOUR,
                                      QUORVA_PLACEHOLDER_RENDERER)


// Registration stubs for every class above.
void RegisterPlaceholderComponents();
