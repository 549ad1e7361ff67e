/*
 * Supplies the serialization code that the PreloadData class declares in its header.
 */
#include "Runtime/Misc/PreloadData.h"

IMPLEMENT_OBJECT_SERIALIZE(PreloadData)
