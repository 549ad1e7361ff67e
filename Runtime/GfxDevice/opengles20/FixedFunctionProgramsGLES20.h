#pragma once

#include <cstddef>

// Draws of passes without a GPU program use a GLSL program written for the
// device's fixed-function state. Programs and the two shader stages are cached
// for the whole process, apart, so that states differing in one stage share
// the other's shader; only a context reload or the device's end empties them.
// A program that failed to link stays cached (name 0) and draws nothing.
void InstallFixedFunctionProgramsGLES20();
void UninstallFixedFunctionProgramsGLES20();

struct FixedFunctionCacheSizes
{
    std::size_t programs = 0;
    std::size_t vertexShaders = 0;
    std::size_t fragmentShaders = 0;
};
FixedFunctionCacheSizes GetFixedFunctionCacheSizes();
