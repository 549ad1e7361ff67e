#pragma once

class Object;

// How engine code finds the resources built into the player (primitive meshes,
// default materials) by name and class. The resource manager installs itself
// here when it starts; until then no built-in resource exists.
class BuiltinResourceAccess
{
public:
    virtual ~BuiltinResourceAccess() = default;
    // Null when no resource of that name and class exists.
    virtual Object* GetBuiltinResource(const char* name, int classID) = 0;
};

// Null restores the default, which finds nothing.
void SetBuiltinResourceAccess(BuiltinResourceAccess* access);
BuiltinResourceAccess& GetBuiltinResourceAccess();
