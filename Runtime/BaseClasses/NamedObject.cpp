/*
 * Sets an asset's name, storing null as the empty string and assigning only when the text differs.
 */
#include "Runtime/BaseClasses/NamedObject.h"

#include <cstring>

NamedObject::NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

void NamedObject::SetName(const char* name)
{
    const char* newName = name != nullptr ? name : "";
    if (std::strcmp(m_Name.c_str(), newName) != 0)
        m_Name = newName;
}

IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
