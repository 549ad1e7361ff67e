/*
 * Generates the serialization code of a component that stores only its base class's data.
 */
#include "Runtime/Filters/Pipeline.h"

#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Serialize/StreamedWriteTransfer.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

IMPLEMENT_OBJECT_SERIALIZE(Pipeline)
