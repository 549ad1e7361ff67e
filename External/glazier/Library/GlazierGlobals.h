#pragma once

namespace Glazier
{
class PropertySheet;
class TexEnv;

// The process-wide objects of the shader language: the global property sheet,
// one default texture environment per dimension (0 to 5) and the maximum LOD.
// A second InitGlazierGlobals does nothing.
void InitGlazierGlobals();
void CleanupGlazierGlobals();

// Null before InitGlazierGlobals.
PropertySheet* GetGlobalProperties();
// Dimensions outside 0-5 give the environment of "any".
TexEnv& GetDefaultTexEnv(int dimension);
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);
// The fog mode of the scene's render settings, used by passes that set none;
// 0 (no fog) until the settings give one.
int GetSceneFogMode();
void SetSceneFogMode(int mode);
} // namespace Glazier
