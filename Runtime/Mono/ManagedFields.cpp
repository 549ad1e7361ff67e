#include "Runtime/Mono/ManagedFields.h"

void* FirstInstanceFieldAddress(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    MonoClassField* first = nullptr;
    for (MonoClass* klass = mono_object_get_class(object); klass != nullptr; klass = mono_class_get_parent(klass))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            if (first == nullptr || mono_field_get_offset(field) < mono_field_get_offset(first))
                first = field;
        }
    }
    return first != nullptr ? reinterpret_cast<char*>(object) + mono_field_get_offset(first) : nullptr;
}
