#pragma once

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

// Script objects that own a record the shell made (ads, notifications,
// leaderboards) keep it in their first field, null before it is made and
// after it is released. Every call reaches the record through the installed
// hooks the member belongs to; without a record a call does nothing and
// reads its result type's zero.

// Right after the object header: these classes derive from the root class
// and lay their fields out in order (the managed layout check holds them to
// it), so the field's place need not be asked of the runtime on every call.
inline void*& OwnedRecordSlot(MonoObject* owner)
{
    return *reinterpret_cast<void**>(reinterpret_cast<char*>(owner) + sizeof(MonoObject));
}

template <class Member>
struct HooksOfMember;
template <class Hooks, class Function>
struct HooksOfMember<Function Hooks::*>
{
    using Type = Hooks;
};

template <auto Member>
auto& InstalledHooksOf()
{
    return InstalledHooks<typename HooksOfMember<decltype(Member)>::Type>::Get();
}

// Also from the object's finalizer: the slot is cleared first, so a second
// release finds nothing.
template <auto Destroy>
void ReleaseOwnedRecord(MonoObject* owner)
{
    void*& slot = OwnedRecordSlot(owner);
    void* record = slot;
    slot = nullptr;
    if (record != nullptr)
        (InstalledHooksOf<Destroy>().*Destroy)(record);
}

// A record made again replaces the one held, which is released.
template <auto Create, auto Destroy>
void MakeOwnedRecord(MonoObject* owner)
{
    ReleaseOwnedRecord<Destroy>(owner);
    OwnedRecordSlot(owner) = (InstalledHooksOf<Create>().*Create)();
}

template <auto Getter, class Result = decltype((InstalledHooksOf<Getter>().*Getter)(nullptr))>
Result ReadOwnedRecord(MonoObject* owner)
{
    void* record = OwnedRecordSlot(owner);
    return record != nullptr ? (InstalledHooksOf<Getter>().*Getter)(record) : Result {};
}

template <auto Operation, class... Arguments>
void ActOnOwnedRecord(MonoObject* owner, const Arguments&... arguments)
{
    if (void* record = OwnedRecordSlot(owner))
        (InstalledHooksOf<Operation>().*Operation)(record, arguments...);
}

// The forms scripts read and write through.
template <auto Getter>
MonoBoolean GetOwnedRecordFlag(MonoObject* owner)
{
    return ReadOwnedRecord<Getter>(owner);
}

template <auto Getter>
int GetOwnedRecordNumber(MonoObject* owner)
{
    return ReadOwnedRecord<Getter>(owner);
}

template <auto Operation>
void ActOnOwnedRecordOnly(MonoObject* owner)
{
    ActOnOwnedRecord<Operation>(owner);
}

template <auto Setter>
void SetOwnedRecordFlag(MonoObject* owner, MonoBoolean value)
{
    ActOnOwnedRecord<Setter>(owner, value != 0);
}

template <auto Setter>
void SetOwnedRecordNumber(MonoObject* owner, int value)
{
    ActOnOwnedRecord<Setter>(owner, value);
}
