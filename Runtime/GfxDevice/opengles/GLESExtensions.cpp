/*
 * Answers extension queries from one copy of the context's extension string, kept from the first
 * successful read until ForgetGLExtensions drops it.
 */
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"

#include <optional>
#include <string>

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::optional<std::string>& KeptExtensions()
{
    // An empty optional means not read yet, which is distinct from a context whose string is
    // empty.
    static std::optional<std::string> extensions;
    return extensions;
}
} // namespace

bool HasGLExtension(const char* name)
{
    std::optional<std::string>& kept = KeptExtensions();
    if (!kept)
    {
        const GLubyte* text = GLES1().GetString(GL_EXTENSIONS);
        if (text == nullptr)
            return false;
        kept = reinterpret_cast<const char*>(text);
    }
    return FindWordInList(kept->c_str(), name);
}

void ForgetGLExtensions()
{
    KeptExtensions().reset();
}
