#pragma once

#include "Runtime/BaseClasses/BaseObject.h"

// The base of scene nodes, components and named assets (managers derive from
// Object directly). It carries no data in the player.
class EditorExtension : public Object
{
public:
    using Super = Object;
    static constexpr int kClassID = 18;
    static constexpr const char* kClassName = "EditorExtension";
    static constexpr bool kIsAbstract = false;

    EditorExtension(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    // Always false in the player, where no object exists only for editing.
    virtual bool IsEditorOnly() const;
};
