#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AsyncOperation;
class MonoBehaviour;
class Object;

// A script method's enumerator that the engine steps: MoveNext, then what it
// yielded (Current) decides when the next step comes. The record lives while
// anything holds it: the running step, the starter until the first step
// returned, each pending resume, a wait for an operation or for another
// coroutine. A managed Coroutine object may point at it as well; the record
// then outlives the last holder until that object is finalized.
struct Coroutine
{
    MonoObject* enumerator = nullptr;
    // Pinned, so the enumerator's address above stays valid.
    std::uint32_t enumeratorHandle = 0;
    // What started it, for stopping by name; null for an enumerator object.
    MonoMethod* method = nullptr;
    MonoMethod* moveNext = nullptr;
    MonoMethod* current = nullptr;
    // Null once the owner stopped it.
    MonoBehaviour* behaviour = nullptr;
    int referenceCount = 0;
    bool referencedByManaged = false;
    bool done = false;
    Coroutine* continueWhenFinished = nullptr;
    Coroutine* waitingFor = nullptr;
    AsyncOperation* asyncOperation = nullptr;
    IntrusiveListNode<Coroutine> node{this};
};

using CoroutineList = IntrusiveList<Coroutine>;

// The managed Coroutine that stands for the record; null for null.
MonoObject* CreateManagedCoroutine(Coroutine* coroutine);

// Steps the enumerator once; the record while it still runs afterwards, else
// null. Logs and gives null for an enumerator without MoveNext or Current.
Coroutine* StartCoroutineFromEnumerator(MonoBehaviour& behaviour, MonoObject* enumerator, MonoMethod* method);
// Starts the method's result when the method is declared to return an
// enumerator; null otherwise.
Coroutine* StartCoroutineIfEnumerator(MonoBehaviour& behaviour, MonoMethod* method, MonoObject* result);
// Scripts' StartCoroutine with an enumerator or with a method name.
MonoObject* StartCoroutineChecked(MonoBehaviour& behaviour, MonoObject* enumerator);
MonoObject* StartCoroutineByName(MonoBehaviour& behaviour, const char* name, MonoObject* argument);
// Stops the named coroutines that wait for a frame or a time; those waiting
// for an operation or another coroutine go on.
void StopCoroutinesByName(MonoBehaviour& behaviour, const char* name);
void StopAllCoroutines(MonoBehaviour& behaviour);

// The resume callback of delayed calls and waits; userData is the record.
void CoroutineContinue(Object* behaviour, void* coroutine);
// Drops one holder; userData is the record.
void CoroutineRelease(void* coroutine);

// The managed Coroutine's finalizer, on the collector's thread: the record is
// queued for the main thread (ManagedRecordRelease.h), which frees or forgets
// it at its next delayed-call pass or coroutine operation.
void ReleaseCoroutineFromManaged(Coroutine* coroutine);
// Records not freed yet, for leak checks.
int GetLiveCoroutineCount();
