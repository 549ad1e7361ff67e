#pragma once

#include <algorithm>
#include <new>
#include <type_traits>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseObject.h"

// How one engine class joins the class registry. A class T declares
//   using Super = <its base class>;
//   static constexpr int kClassID; static constexpr const char* kClassName;
//   static constexpr bool kIsAbstract;
// and a constructor (MemLabelId, ObjectCreationMode). Its registration stub
// (RegisterClassStub<T>) goes into RegisterAllClasses; the order of the stubs
// does not matter, because a class registers its base before itself.

// The factory of T: the instance comes from T's memory label, since deleting an
// object releases its memory under that label. Abstract classes produce none.
template <class T> Object* CreateObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    if constexpr (T::kIsAbstract)
    {
        return nullptr;
    }
    else
    {
        void* memory = MallocWithLabel(sizeof(T), std::max<std::size_t>(alignof(T), kDefaultMemoryAlignment), label);
        return memory != nullptr ? new (memory) T(label, mode) : nullptr;
    }
}

template <class T> void RegisterClassType()
{
    if constexpr (std::is_same_v<T, Object>)
    {
        RegisterObjectClass();
    }
    else
    {
        using Base = typename T::Super;
        static_assert(std::is_base_of_v<Base, T>, "Super must name the base class");
        if (GetClassInfo(Base::kClassID) == nullptr)
            RegisterClassType<Base>();
        RegisterClassInfo(T::kClassID, Base::kClassID, T::kClassName, sizeof(T), &CreateObjectOfClass<T>,
                          T::kIsAbstract);
    }
}

template <class T>
int RegisterClassStub(ClassCallback initializeClass = nullptr, ClassCallback cleanupClass = nullptr)
{
    RegisterClassCallbacks(T::kClassID, &RegisterClassType<T>, initializeClass, cleanupClass);
    return T::kClassID;
}
