#pragma once

#include <string>

#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Shaders/Shader.h"

// Serves the given shader as the built-in copy shader of blits while it
// lives; the tests have no resource file to load it from.
class BlitCopyResource final : public BuiltinResourceAccess
{
public:
    explicit BlitCopyResource(Shader* copy) : m_Copy(copy) { SetBuiltinResourceAccess(this); }
    ~BlitCopyResource() override { SetBuiltinResourceAccess(nullptr); }
    BlitCopyResource(const BlitCopyResource&) = delete;
    BlitCopyResource& operator=(const BlitCopyResource&) = delete;

    Object* GetBuiltinResource(const char* name, int) override
    {
        return std::string(name) == "Internal-BlitCopy.shader" ? m_Copy : nullptr;
    }

private:
    Shader* m_Copy;
};
