/*
 * Forwards construction to Object and reports no object as editor-only.
 */
#include "Runtime/BaseClasses/EditorExtension.h"

EditorExtension::EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode)
{
}

bool EditorExtension::IsEditorOnly() const
{
    return false;
}
