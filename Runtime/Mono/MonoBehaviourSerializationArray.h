#pragma once

#include "Runtime/Mono/MonoBehaviourSerialization.h"

// Array and List<T> fields of scripts. A list is stored exactly like an
// array of its live elements; the list object leaves no trace in the data.
// A read replaces the managed array with a new one of the stored length.

// Stores or loads one field whose type is a single-dimension array or a
// generic instance; other generic types and unsupported element types are
// skipped by every kind alike.
template <class TransferFunction>
void TransferScriptArrayField(const ScriptFieldWalker& walker, MonoClassField* field, TransferFunction& transfer);
