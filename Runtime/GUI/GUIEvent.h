#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/Vector2.h"

// Event types the native GUI tells apart; the others pass through unchanged.
enum GUIEventType
{
    kGUIMouseDown = 0,
    kGUIMouseUp = 1,
    kGUIMouseMove = 2,
    kGUIMouseDrag = 3,
    kGUIKeyDown = 4,
    kGUIScrollWheel = 6,
    kGUIRepaint = 7,
    kGUILayout = 8,
    kGUIIgnore = 11,
    kGUIUsed = 12
};

enum GUIEventModifiers
{
    kGUIModifierShift = 1
};

// One GUI event. The managed Event carries these fields in this order and
// these widths right after its object header, so native code reads and
// writes a managed event in place; the offsets below are that contract.
class GUIEvent
{
public:
    GUIEvent() = default;
    GUIEvent(const GUIEvent& other) { Assign(other); }
    GUIEvent& operator=(const GUIEvent& other)
    {
        Assign(other);
        return *this;
    }
    ~GUIEvent() { SetCommandName(nullptr); }

    // Copies every field, the command name as a copy of its own. Inline, so
    // queuing the common command-less event is a plain copy.
    void Assign(const GUIEvent& other)
    {
        if (&other == this)
            return;
        type = other.type;
        mousePosition = other.mousePosition;
        delta = other.delta;
        button = other.button;
        modifiers = other.modifiers;
        pressure = other.pressure;
        clickCount = other.clickCount;
        character = other.character;
        keyCode = other.keyCode;
        SetCommandName(other.commandName);
    }
    // Null clears it.
    void SetCommandName(const char* name)
    {
        // Most events carry no command: copying and destroying them stays off the heap.
        if (name != nullptr || commandName != nullptr)
            ReplaceCommandName(name);
    }

    int type = kGUIIgnore;
    Vector2f mousePosition;
    Vector2f delta;
    int button = 0;
    int modifiers = 0;
    float pressure = 0.0f;
    int clickCount = 0;
    std::uint16_t character = 0;
    std::uint16_t keyCode = 0;
    // Owned; null for none.
    char* commandName = nullptr;

private:
    void ReplaceCommandName(const char* name);
};

static_assert(offsetof(GUIEvent, type) == 0 && offsetof(GUIEvent, mousePosition) == 4 &&
                  offsetof(GUIEvent, delta) == 12 && offsetof(GUIEvent, button) == 20 &&
                  offsetof(GUIEvent, modifiers) == 24 && offsetof(GUIEvent, pressure) == 28 &&
                  offsetof(GUIEvent, clickCount) == 32 && offsetof(GUIEvent, character) == 36 &&
                  offsetof(GUIEvent, keyCode) == 38 && offsetof(GUIEvent, commandName) == 40,
              "the managed Event lays out the same fields at the same offsets");
static_assert(sizeof(GUIEvent) == 48, "the managed Event's payload is 48 bytes on 64 bits");
