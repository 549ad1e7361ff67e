#pragma once

#include "Runtime/BaseClasses/Component.h"

// Put on an ordinary tree object: just before its mesh renderer is drawn it
// hands the wind on the renderer's bounds to the shader as "_Wind".
class Tree final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 193;
    static constexpr const char* kClassName = "Tree";
    static constexpr bool kIsAbstract = false;

    Tree(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

    int GetClassID() const override { return kClassID; }
    int GetSupportedMessages() override;

    void OnWillRenderObject();

    static void InitializeClass();
};
