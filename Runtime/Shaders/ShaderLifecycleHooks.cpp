/*
 * Forwards the engine's start-up, shutdown and reload steps to the static functions of Shader,
 * holding no state itself.
 */
#include "Runtime/Shaders/ShaderLifecycleHooks.h"

#include "Runtime/Shaders/Shader.h"

void ShaderLifecycleHooks::InitializeGlazierGlobals()
{
    Shader::InitializeGlobals();
}

void ShaderLifecycleHooks::CreateDefaultShader()
{
    Shader::GetDefault();
}

void ShaderLifecycleHooks::CleanupShaders()
{
    Shader::Cleanup();
}

void ShaderReloadHooks::ReloadAllShaders()
{
    Shader::ReloadAll();
}
