/*
 * Builds the name table by expanding the label list twice around the separator, so 0 gives
 * "Default", 73 the separator and 74 "DefaultTemp".
 */
#include "Runtime/Allocator/MemoryLabels.h"

namespace
{
const char* const kMemoryLabelNames[kMemLabelCount] = {
#define QUORVA_MAIN_LABEL_NAME(name) #name,
    QUORVA_MAIN_MEMORY_LABELS(QUORVA_MAIN_LABEL_NAME)
#undef QUORVA_MAIN_LABEL_NAME
    "MemLabelSeperator",
#define QUORVA_TEMP_LABEL_NAME(name) #name "Temp",
    QUORVA_MAIN_MEMORY_LABELS(QUORVA_TEMP_LABEL_NAME)
#undef QUORVA_TEMP_LABEL_NAME
};
}

const char* GetMemoryLabelName(MemLabelId label)
{
    return IsValidMemoryLabel(label) ? kMemoryLabelNames[label] : "Invalid";
}
