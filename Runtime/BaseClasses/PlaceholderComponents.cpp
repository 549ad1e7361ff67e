/*
 * Registers the placeholder components by expanding the header's class list a second time, with
 * macros that use only each name.
 */
#include "Runtime/BaseClasses/PlaceholderComponents.h"

#define QUORVA_REGISTER_PLACEHOLDER(Name, ID, Base, Abstract) RegisterClassStub<Name>();
#define QUORVA_REGISTER_PLACEHOLDER_RENDERER(Name, ID, Kind) RegisterClassStub<Name>();

void RegisterPlaceholderComponents()
{
    QUORVA_PLACEHOLDER_COMPONENT_CLASSES(QUORVA_REGISTER_PLACEHOLDER, QUORVA_REGISTER_PLACEHOLDER,
                                          QUORVA_REGISTER_PLACEHOLDER_RENDERER)
}
