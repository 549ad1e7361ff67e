#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Managed objects that stand for native records (coroutines, curves, styles,
// keyboards, requests ...) give them back from their finalizers, on the
// collector's thread, while the main thread uses the same records without
// locks. So a release only queues the record; the main thread frees it at its
// next delayed-call pass, or sooner where an owner drains the queue first.

using ManagedRecordRelease = void (*)(void* record);

// Any thread. A null record is ignored.
void QueueManagedRecordRelease(void* record, ManagedRecordRelease release);
// Main thread only: runs every queued release, in queue order.
void RunQueuedManagedRecordReleases();

// The record address the managed object keeps in its first field, taken out:
// the field is cleared at once, so a second release finds nothing to give
// back. Null for a null object or a cleared field.
void* TakeManagedRecord(MonoObject* managed);
