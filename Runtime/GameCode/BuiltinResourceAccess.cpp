/*
 * Sends built-in resource lookups to the installed provider, or to a fallback that finds nothing.
 */
#include "Runtime/GameCode/BuiltinResourceAccess.h"

namespace
{
class NoBuiltinResources final : public BuiltinResourceAccess
{
public:
    Object* GetBuiltinResource(const char*, int) override { return nullptr; }
};

NoBuiltinResources gNoBuiltinResources;
BuiltinResourceAccess* gBuiltinResourceAccess = &gNoBuiltinResources;
} // namespace

void SetBuiltinResourceAccess(BuiltinResourceAccess* access)
{
    // The provider is not owned here and must stay alive while installed.
    gBuiltinResourceAccess = access != nullptr ? access : &gNoBuiltinResources;
}

BuiltinResourceAccess& GetBuiltinResourceAccess()
{
    return *gBuiltinResourceAccess;
}
