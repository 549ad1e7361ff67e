/*
 * Ties the archive's Transfer template in the header to object serialization.
 */
#include "Runtime/Graphics/SubstanceArchive.h"

IMPLEMENT_OBJECT_SERIALIZE(SubstanceArchive)
